// SPDX-License-Identifier: GPL-3.0-or-later
#include "control_names.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QRegularExpression>
#include <QWidget>

namespace testsupport {

QStringList unnamedIconButtons(QWidget *root)
{
    static const QRegularExpression saysNothing(QStringLiteral("^[.\\s]*$"));
    QStringList faults;
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        // Push and tool buttons of ours; Qt's own (the toolbar's and menu
        // bar's overflow arrows, a line edit's clear button) are Qt's affair.
        const QString kind = QString::fromLatin1(button->metaObject()->className());
        if ((kind != u"QPushButton" && kind != u"QToolButton") || button->objectName().startsWith(u"qt_"))
            continue;
        if (!saysNothing.match(button->text()).hasMatch())
            continue;
        QString missing;
        if (button->toolTip().isEmpty())
            missing += QStringLiteral(" tooltip");
        // Read the way assistive technology reads it, through the accessible interface.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
        if (saysNothing.match(name).hasMatch())
            missing += QStringLiteral(" accessible-name");
        if (!missing.isEmpty()) {
            const QString which = button->objectName().isEmpty() ? button->toolTip() : button->objectName();
            faults << QStringLiteral("%1 (%2 in %3):%4")
                          .arg(which, kind, button->parentWidget() ? button->parentWidget()->objectName() : QString(),
                               missing);
        }
    }
    return faults;
}

} // namespace testsupport
