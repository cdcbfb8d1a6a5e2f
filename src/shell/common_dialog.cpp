// SPDX-License-Identifier: GPL-3.0-or-later
#include "common_dialog.h"

#include "platform/dialog_start.h"
#include "platform/services.h"

#include <QPushButton>

bool CommonDialog::ShowOpen(QWidget *parent)
{
    const auto chosen = dialogs_.openFile(parent, platform::dialogStartForLastFile(fileName_));
    if (!chosen)
        return false;
    // Reached only after a choice, so a cancelled dialog leaves the earlier name for the next
    // call.
    fileName_ = *chosen;
    return true;
}

QPushButton *makeBrowseButton(const char *objectName, const QString &purpose, QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(QString::fromLatin1(objectName));
    // Enter in the path box belongs to the dialog's default button, not to this one.
    button->setAutoDefault(false);
    // Four dots plus 16 pixels leave room around the three-dot caption.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    button->setToolTip(purpose);
    button->setAccessibleName(purpose);
    return button;
}
