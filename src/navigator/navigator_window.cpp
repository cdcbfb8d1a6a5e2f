// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigator_window.h"

#include "shell/app_context.h"
#include "shell/counter16.h"
#include "shell/frame_host.h"
#include "shell/rebar.h"
#include "navigator/navigator_logging.h"
#include "navigator/navigator_markup.h"
#include "navigator/object_container.h"
#include "navigator/tray_mode.h"
#include "platform/guarded.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace navigator {

QString problemLoadingTitle()
{
    return QStringLiteral("Problem loading Navigator");
}

QString problemLoadingText()
{
    return QStringLiteral("Please ensure that Navigator is installed correctly ") + QLatin1Char('\n') +
           QStringLiteral("and has been executed at least once prior  ") + QLatin1Char('\n') +
           QStringLiteral("to using this feature!");
}

NavigatorWindow::NavigatorWindow(FrameHost &frame, ole::ObjectClassRegistry &registry, Counter16 &navTrayCount,
                                 QWidget *parent)
    : QWidget(parent), frame_(frame), navTrayCount_(navTrayCount), ole1_(new ole::ObjectContainer(registry, this))
{
    setObjectName(NavigatorFormName);
    setWindowTitle(QStringLiteral("Navigator Window"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/category/navigator.svg")));
    resize(640, 420);

    mnuNetscape_ = new QMenu(QStringLiteral("&Navigator"), this);
    mnuNetscape_->setObjectName(QStringLiteral("mnuNetscape"));
    newNS_ = mnuNetscape_->addAction(QStringLiteral("&New Navigator Window"));
    newNS_->setObjectName(QStringLiteral("NewNS"));
    newNS_->setEnabled(false);
    iew_ = mnuNetscape_->addAction(QStringLiteral("&Back to IE Windows"));
    iew_->setObjectName(QStringLiteral("IEW"));
    nsSysTray_ = mnuNetscape_->addAction(QStringLiteral("Place in System Tray"));
    nsSysTray_->setObjectName(QStringLiteral("NSSysTray"));
    connect(iew_, &QAction::triggered, this, &NavigatorWindow::IEW_Click);
    connect(nsSysTray_, &QAction::triggered, this, &NavigatorWindow::NSSysTray_Click);

    connect(ole1_, &ole::ObjectContainer::GotFocus, this, &NavigatorWindow::OLE1_GotFocus);
    connect(ole1_, &ole::ObjectContainer::LostFocus, this, &NavigatorWindow::OLE1_LostFocus);
    connect(ole1_, &ole::ObjectContainer::menusChanged, this, &NavigatorWindow::refreshObjectMenus);
    connect(frame_.mdiArea(), &QMdiArea::subWindowActivated, this, &NavigatorWindow::updateMenuBar);
}

NavigatorWindow::~NavigatorWindow()
{
    // The container and its object go first, while this window still stands
    // to hear from them; then the frame gets its menus back.
    disconnect(ole1_, nullptr, this, nullptr);
    delete ole1_;
    ole1_ = nullptr;
    showFrameMenus();
}

QMdiSubWindow *NavigatorWindow::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

bool NavigatorWindow::Form_Load()
{
    // The steps stop at the first failure; its own message is what the user
    // sees first.
    setBarsVisible(false);
    ole1_->setGeometry(0, 0, width(), height());
    platform::Status status = ole1_->CreateEmbed(QString(), MarkupClassName);
    if (status)
        status = ole1_->DoVerb(ole::DefaultVerb);
    if (!status)
        loadFailed(status.message());
    return status.ok();
}

void NavigatorWindow::loadFailed(const QString &description)
{
    platform::MessageBoxes &messages = *frame_.context().services().messages;
    platform::MessageRequest failure;
    failure.text = description;
    failure.icon = platform::MessageIcon::Critical;
    failure.buttons = platform::MessageButtons::Ok;
    messages.show(frame_.frameWindow(), failure);

    platform::MessageRequest advice;
    advice.text = problemLoadingText();
    advice.title = problemLoadingTitle();
    advice.icon = platform::MessageIcon::Exclamation;
    advice.buttons = platform::MessageButtons::Ok;
    messages.show(frame_.frameWindow(), advice);
    unload();
}

void NavigatorWindow::showWindow()
{
    QMdiSubWindow *sub = subWindow();
    if (!sub) {
        show();
        return;
    }
    // A child window shown brings up the frame it lives in.
    if (!frame_.frameWindow()->isVisible())
        frame_.frameWindow()->show();
    if (!sub->isVisible())
        sub->show();
    if (QMdiArea *area = sub->mdiArea())
        area->setActiveSubWindow(sub);
    sub->raise();
    updateMenuBar();
}

void NavigatorWindow::unload()
{
    if (QMdiSubWindow *sub = subWindow())
        sub->close();
    else
        close();
}

void NavigatorWindow::setBarsVisible(bool visible)
{
    // Both together: the bars drive the browser windows, not the Navigator.
    frame_.coolBar1()->setVisible(visible);
    frame_.coolBar2()->setVisible(visible);
}

void NavigatorWindow::Form_Resize()
{
    ole1_->setGeometry(0, 0, width(), height());
    update();
}

void NavigatorWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void NavigatorWindow::Form_QueryUnload()
{
    navTrayCount_.reset();
    stopWaitingForRelease();
    setBarsVisible(true);
}

void NavigatorWindow::closeEvent(QCloseEvent *event)
{
    // Never refused.
    if (!unloaded_) {
        Form_QueryUnload();
        unloaded_ = true;
        showFrameMenus();
        emit unloaded();
    }
    event->accept();
}

void NavigatorWindow::OLE1_GotFocus()
{
    stopWaitingForRelease();
    setBarsVisible(false);
}

void NavigatorWindow::OLE1_LostFocus()
{
    // A press on this window's title bar or its close box takes the focus out
    // of the object. The bars coming back then would move the MDI area down
    // under the held button, and a close box no longer under the pointer at
    // the release is not taken: the bars wait for the button to come up.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        if (!waitingForRelease_) {
            waitingForRelease_ = true;
            qApp->installEventFilter(this);
        }
        return;
    }
    setBarsVisible(true);
}

void NavigatorWindow::stopWaitingForRelease()
{
    if (!waitingForRelease_)
        return;
    waitingForRelease_ = false;
    qApp->removeEventFilter(this);
}

bool NavigatorWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (waitingForRelease_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton) {
        stopWaitingForRelease();
        // After the release has reached its widget: a close box takes it
        // where it was pressed, and the close shows the bars by itself.
        QTimer::singleShot(0, this, [this] {
            if (!unloaded_ && !ole1_->hasFocusInside())
                setBarsVisible(true);
        });
    }
    return QWidget::eventFilter(watched, event);
}

void NavigatorWindow::IEW_Click()
{
    // Deleting the object cannot fail: only an action the container lacks does.
    (void)ole1_->setAction(ole::ActionDelete);
    unload();
    if (showSwitcher)
        guarded(lcNavigator, "show the window switcher", [&] { showSwitcher(); });
}

void NavigatorWindow::NSSysTray_Click()
{
    if (placeInTray)
        guarded(lcNavigator, "place the Navigator in the tray", [&] { placeInTray(); });
}

void NavigatorWindow::updateMenuBar()
{
    QMdiSubWindow *sub = subWindow();
    // The current child, not the active one: the frame losing activation to
    // a dialog or the tip window leaves the Navigator window current.
    const bool current = !unloaded_ && sub && !sub->isHidden() && frame_.mdiArea()->currentSubWindow() == sub;
    if (current)
        showOwnMenus();
    else
        showFrameMenus();
}

void NavigatorWindow::showOwnMenus()
{
    if (ownMenusShown_)
        return;
    menuBar_ = frame_.frameWindow()->menuBar();
    hiddenFrameMenus_.clear();
    for (QAction *action : menuBar_->actions()) {
        hiddenFrameMenus_.push_back({action, action->isVisible(), action->text()});
        action->setVisible(false);
        // A menu bar keeps the Alt mnemonic of every menu, hidden or not:
        // the frame's "&Go" would take Alt+G from the object's own Go menu.
        action->setText(QString(action->text()).remove(QLatin1Char('&')));
    }
    menuBar_->addMenu(mnuNetscape_);
    mnuNetscape_->menuAction()->setVisible(true);
    ownMenusShown_ = true;
    refreshObjectMenus();
}

void NavigatorWindow::showFrameMenus()
{
    if (!ownMenusShown_)
        return;
    ownMenusShown_ = false;
    if (menuBar_) {
        for (const QPointer<QAction> &merged : std::as_const(mergedObjectMenus_))
            if (merged)
                menuBar_->removeAction(merged);
        menuBar_->removeAction(mnuNetscape_->menuAction());
        // A menu that some command brought up meanwhile stays up.
        for (const HiddenMenu &menu : hiddenFrameMenus_)
            if (menu.action) {
                menu.action->setText(menu.title);
                menu.action->setVisible(menu.wasVisible || menu.action->isVisible());
            }
    }
    mergedObjectMenus_.clear();
    hiddenFrameMenus_.clear();
}

void NavigatorWindow::refreshObjectMenus()
{
    if (!ownMenusShown_ || !menuBar_)
        return;
    for (const QPointer<QAction> &merged : std::as_const(mergedObjectMenus_))
        if (merged)
            menuBar_->removeAction(merged);
    mergedObjectMenus_.clear();
    if (!ole1_)
        return;
    // The object's menus after ours: mnuNetscape keeps the left end.
    for (QMenu *menu : ole1_->objectMenus()) {
        QAction *action = menu->menuAction();
        menuBar_->addAction(action);
        action->setVisible(true);
        mergedObjectMenus_.append(action);
    }
}

} // namespace navigator
