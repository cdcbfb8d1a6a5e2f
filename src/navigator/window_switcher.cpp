// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_switcher.h"

#include "shell/flat_toolbar.h"
#include "shell/frame_host.h"
#include "browser/address_box.h"
#include "browser/browser_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace navigator {

namespace {

constexpr std::size_t SwitcherPositions = 7;

} // namespace

// Returns a fresh vector of copies. The end is clamped to the size of the toolbar's list, so a
// list of five entries would give five buttons instead of reading past its end.
std::vector<shell::CategoryButtonInfo> switcherButtons()
{
    const auto &all = shell::categoryButtonInfos();
    return {all.begin(), all.begin() + std::min(SwitcherPositions, all.size())};
}

// Separators are passed over before the tags are compared, so an empty tag cannot match a
// separator that carries none. An empty result tells Tb_ButtonClick that there is no window to
// open.
QString switcherSlotForTag(const QString &tag)
{
    // Only the subject windows: no intranet, ICQ or Navigator button here.
    for (const shell::CategoryButtonInfo &button : switcherButtons())
        if (!button.separator && tag == QLatin1String(button.tag))
            return shell::categorySlotForTag(tag);
    return {};
}

WindowSwitcher::WindowSwitcher(FrameHost &frame, QWidget *parent) : QWidget(parent), frame_(frame)
{
    setObjectName(SwitcherFormName);
    setWindowTitle(QStringLiteral("Pathlark Diagnostics Engine (Click here first)"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/pathlark.svg")));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    label1_ = new QLabel(QStringLiteral("When switching from a Navigator window to an IE window click here first."), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setWordWrap(true);
    column->addWidget(label1_);

    line1_ = new QFrame(this);
    line1_->setObjectName(QStringLiteral("Line1"));
    line1_->setFrameShape(QFrame::HLine);
    line1_->setFrameShadow(QFrame::Sunken);
    column->addWidget(line1_);

    // The toolbar's image list ImageList1: one 32 x 32 picture per button.
    tb_ = new QToolBar(this);
    tb_->setObjectName(QStringLiteral("Tb"));
    tb_->setIconSize(QSize(32, 32));
    tb_->setMovable(false);
    tb_->setFloatable(false);
    // Separators go into buttons_ too, which keeps its indexes in step with the toolbar positions
    // that button() takes.
    for (const shell::CategoryButtonInfo &entry : switcherButtons()) {
        QAction *action =
            entry.separator ? tb_->addSeparator() : tb_->addAction(QIcon(QString::fromLatin1(entry.icon)), QString());
        // Tb_ButtonClick reads the tag back from the action's data. An entry without a tag leaves
        // the data unset, which reads back as an empty string.
        if (entry.tag)
            action->setData(QString::fromLatin1(entry.tag));
        if (entry.tooltip) {
            action->setToolTip(QString::fromLatin1(entry.tooltip));
            action->setText(QString::fromLatin1(entry.tooltip));
        }
        buttons_.push_back(action);
    }
    // One connection on the toolbar serves all its buttons, since the signal passes the action
    // that was triggered.
    connect(tb_, &QToolBar::actionTriggered, this, [this](QAction *action) { Tb_ButtonClick(action); });
    column->addWidget(tb_);

    line2_ = new QFrame(this);
    line2_->setObjectName(QStringLiteral("Line2"));
    line2_->setFrameShape(QFrame::HLine);
    line2_->setFrameShadow(QFrame::Sunken);
    column->addWidget(line2_);
    column->addStretch(1);
}

// Positions count from 1: position 1 is buttons_[0] and, with seven buttons, position 7 is
// buttons_[6], while 0 and 8 give null. The separator's position returns the separator's own
// action.
QAction *WindowSwitcher::button(int position) const
{
    if (position < 1 || position > buttonCount())
        return nullptr;
    return buttons_[static_cast<std::size_t>(position - 1)];
}

// An MDI area wraps a widget added to it in a QMdiSubWindow, which becomes its parent. The result
// is null while the switcher has another parent or none, and callers must handle that.
QMdiSubWindow *WindowSwitcher::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

void WindowSwitcher::Form_Load()
{
    FlatToolbar(tb_, 1);
}

void WindowSwitcher::Tb_ButtonClick(QAction *button)
{
    // A null action counts as an empty tag: no category window opens, but the switcher is still
    // hidden below.
    const QString tag = button ? button->data().toString() : QString();
    if (const QString slot = switcherSlotForTag(tag); !slot.isEmpty()) {
        // Each step asks the slot again: a step that found no window leaves
        // the next one to make it.
        frame_.slotWindow(slot)->showWindow();
        frame_.slotWindow(slot)->maximize();
        frame_.tb2()->setVisible(true);
        frame_.addressBox()->setVisible(true);
    }
    hideSwitcher();
}

void WindowSwitcher::showMaximizedInFrame()
{
    QMdiSubWindow *sub = subWindow();
    if (!sub) {
        showMaximized();
        return;
    }
    // A sub-window cannot be seen while the frame around it is hidden, so the frame is shown
    // first.
    if (!frame_.frameWindow()->isVisible())
        frame_.frameWindow()->show();
    sub->show();
    if (QMdiArea *area = sub->mdiArea())
        area->setActiveSubWindow(sub);
    sub->showMaximized();
    sub->raise();
}

void WindowSwitcher::hideSwitcher()
{
    // Inside an MDI area the wrapping sub-window is hidden as a whole; the widget hides itself
    // only when it stands alone.
    if (QMdiSubWindow *sub = subWindow())
        sub->hide();
    else
        hide();
}

// Only a real close emits unloaded(); hideSwitcher() merely hides and sends no close event.
void WindowSwitcher::closeEvent(QCloseEvent *event)
{
    emit unloaded();
    event->accept();
}

} // namespace navigator
