// SPDX-License-Identifier: GPL-3.0-or-later
#include "sites/category_toolbar.h"

#include "shell/frame_host.h"
#include "shell/palette_icon.h"
#include "browser/address_box.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "sites/default_pages.h"

#include <QAction>
#include <QToolBar>

namespace sites {

using shell::CategoryButtonInfo;
using shell::categoryButtonInfos;
using shell::categorySlotForTag;

namespace {

const QString IcqSlot = QStringLiteral("Ads");
const QString IcqTag = QStringLiteral("ICQ");
const QString IcqButtonTag = QStringLiteral("9");
const QString NavigatorButtonTag = QStringLiteral("10");

} // namespace

CategoryToolbar::CategoryToolbar(FrameHost &frame) : QObject(frame.frameWindow()), frame_(frame)
{
    setObjectName(QStringLiteral("categoryToolbar"));
    QToolBar *tb = frame_.tb();
    for (const CategoryButtonInfo &info : categoryButtonInfos()) {
        QAction *action = info.separator ? tb->addSeparator() : tb->addAction(paletteIcon(QString::fromLatin1(info.icon)), QString());
        if (info.tag)
            action->setData(QString::fromLatin1(info.tag));
        if (info.tooltip)
            action->setToolTip(QString::fromLatin1(info.tooltip));
        nameForScreenReaders(action);
        if (!info.separator)
            connect(action, &QAction::triggered, this, [this, action] { Tb_ButtonClick(action); });
        buttons_.push_back(action);
    }
}

void CategoryToolbar::nameForScreenReaders(QAction *action) const
{
    // A button with no caption shows a picture only; screen readers then read
    // its tooltip as its name, and the caption once it has one.
    if (QWidget *button = frame_.tb()->widgetForAction(action))
        button->setAccessibleName(action->text().isEmpty() ? action->toolTip() : action->text());
}

QAction *CategoryToolbar::button(int position) const
{
    if (position < 1 || position > buttonCount())
        return nullptr;
    return buttons_[static_cast<std::size_t>(position - 1)];
}

QString CategoryToolbar::tagOf(const QAction *button)
{
    return button ? button->data().toString() : QString();
}

void CategoryToolbar::setButtonText(int position, const QString &text)
{
    if (QAction *action = button(position)) {
        // The fixed tooltip was set on its own, so the new text does not
        // replace it; an ampersand in the text is shown, not a mnemonic.
        action->setText(text);
        action->setIconText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
        nameForScreenReaders(action);
    }
}

QString CategoryToolbar::buttonText(int position) const
{
    const QAction *action = button(position);
    return action ? action->text() : QString();
}

void CategoryToolbar::Tb_ButtonClick(QAction *button)
{
    const QString tag = tagOf(button);
    if (const QString slot = categorySlotForTag(tag); !slot.isEmpty())
        showCategory(slot);
    else if (tag == IcqButtonTag)
        showIcq();
    else if (tag == NavigatorButtonTag)
        emit navigatorRequested();
}

void CategoryToolbar::showCategory(const QString &slot)
{
    // Every step asks the slot again: a step that found no window leaves the
    // next one to make it.
    frame_.slotWindow(slot)->showWindow();
    frame_.slotWindow(slot)->maximize();
    frame_.tb2()->setVisible(true);
    frame_.addressBox()->setVisible(true);
    frame_.rez();
}

void CategoryToolbar::showIcq()
{
    icqPresses_.increment();
    if (icqPresses_.value() >= 2) {
        frame_.slotWindow(IcqSlot)->showWindow();
        frame_.slotWindow(IcqSlot)->maximize();
        frame_.slotWindow(IcqSlot)->makeVisible();
        frame_.rez();
        return;
    }
    // The first press since the window was last closed: the tag marks it as
    // the window whose close resets the counter, so the next life loads the
    // site again.
    frame_.slotWindow(IcqSlot)->showWindow();
    BrowserWindow *tagged = frame_.slotWindow(IcqSlot);
    tagged->setTag(IcqTag);
    connect(tagged, &BrowserWindow::unloaded, this, [this, tagged] { icqWindowUnloaded(tagged); });
    frame_.slotWindow(IcqSlot)->maximize();
    frame_.slotWindow(IcqSlot)->makeVisible();
    frame_.rez();
    frame_.slotWindow(IcqSlot)->makeVisible();
    // The program's own address, never blank: Navigate takes it.
    (void)frame_.slotWindow(IcqSlot)->web()->Navigate(icqSiteAddress());
}

void CategoryToolbar::icqWindowUnloaded(const BrowserWindow *window)
{
    // The tag exactly as it was given, letter case included.
    if (window->tag() == IcqTag)
        icqPresses_.reset();
}

} // namespace sites
