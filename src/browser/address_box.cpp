// SPDX-License-Identifier: GPL-3.0-or-later
#include "address_box.h"

#include "window_repaints.h"

#include <QKeyEvent>
#include <QLineEdit>

AddressBox::AddressBox(QWidget *parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("text1"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
    setCompleter(nullptr); // the text goes as typed, never completed
    lineEdit()->installEventFilter(this);
    // Leaving the box with a text that equals a list entry would make the combo
    // box "choose" that entry and navigate the active window again: a click into
    // the page right after Enter reloaded it. Only the list chooses.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { emit entryChosen(); });
}

void AddressBox::recordNavigation(const QString &url)
{
    if (!known_.contains(url)) {
        known_.insert(url);
        addItem(url);
    }
    // Every window's every navigation lands here, a background window's too.
    repaintWithWindow(this);
    showAddress(url);
}

void AddressBox::showAddress(const QString &text)
{
    setEditText(text);
    lineEdit()->setCursorPosition(0);
}

void AddressBox::takeKeys()
{
    setFocus(Qt::ShortcutFocusReason);
    lineEdit()->selectAll();
}

bool AddressBox::contains(const QString &url) const
{
    return known_.contains(url);
}

bool AddressBox::keyTyped(const QKeyEvent &key)
{
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        emit keyPressed(13);
        // The combo box would otherwise act on Enter a second time (choosing a
        // matching entry), which would navigate twice.
        return true;
    }
    if (!key.text().isEmpty())
        emit keyPressed(key.text().at(0).unicode());
    return false;
}

void AddressBox::keyPressEvent(QKeyEvent *event)
{
    if (keyTyped(*event)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool AddressBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress && keyTyped(*static_cast<QKeyEvent *>(event)))
        return true;
    return QComboBox::eventFilter(watched, event);
}
