// SPDX-License-Identifier: GPL-3.0-or-later
#include "session_keeper.h"

#include "app_logging.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "main_frame.h"
#include "shell/app_context.h"
#include "shell/settings_keys.h"

#include <QAction>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardPaths>

#include <utility>

namespace {

// The help window shows the program's own page: it is no window of the user's.
const QString HelpSlot = QStringLiteral("HelpQFW");

bool keptSlot(const QString &slot)
{
    return slot != HelpSlot && MainFrame::SlotNames.contains(slot);
}

} // namespace

SessionKeeper::SessionKeeper(MainFrame &frame, QString sessionFile, QObject *parent)
    : QObject(parent), frame_(frame), path_(std::move(sessionFile))
{
    setObjectName(QStringLiteral("SessionKeeper"));
    writeTimer_.setObjectName(QStringLiteral("sessionWrites"));
    writeTimer_.setSingleShot(true);
    writeTimer_.setInterval(WriteDelayMs);
    connect(&writeTimer_, &QTimer::timeout, this, [this] { writeNow(false); });
    connect(&frame_, &MainFrame::browserWindowCreated, this, &SessionKeeper::watch);
    connect(frame_.mdiArea(), &QMdiArea::subWindowActivated, this, &SessionKeeper::changed);
    // Exit and the tray's Quit go through the shutdown routine, the frame's
    // close box past it; both close every window next, which is no change
    // of the user's.
    connect(&frame_.context().shutdown(), &Shutdown::beginning, this, &SessionKeeper::endCleanly);
    connect(&frame_, &MainFrame::closingProgram, this, &SessionKeeper::endCleanly);
    if (QAction *option = frame_.menuItem(QStringLiteral("restoreWin"))) {
        option->setCheckable(true);
        option->setChecked(restoresAlways());
    }
}

QString SessionKeeper::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/session.json");
}

MenuHandlers SessionKeeper::menuHandlers()
{
    return {{QStringLiteral("restoreWin"), [this] { restoreAtStartChosen(); }}};
}

bool SessionKeeper::restoresAlways() const
{
    return settings::numberValue(frame_.context().settings().get(settings::session::restoreWindows)) == 1;
}

void SessionKeeper::restoreAtStartChosen()
{
    const QAction *option = frame_.menuItem(QStringLiteral("restoreWin"));
    // The item has ticked or cleared itself; a save that fails is told by the store.
    (void)frame_.context().settings().save(settings::session::restoreWindows,
                                           option && option->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void SessionKeeper::resumeAfterLoad()
{
    if (recording_ || ended_ || frame_.anotherCopyRunning())
        return;
    const platform::Result<platform::SessionRecord> last = platform::readSessionFile(path_);
    if (!last) {
        qCWarning(lcApp).noquote() << "The last session's windows are not restored:" << last.message();
    } else if (!last->windows.isEmpty()) {
        if (restoresAlways() || (!last->endedCleanly && askToRestore()))
            restore(*last);
    }
    // The program may have been ended while the question was open.
    if (ended_ || frame_.context().shutdown().isShuttingDown())
        return;
    recording_ = true;
    // From now on the file says this run is under way, so that a crash is
    // known for one at the next start.
    writeNow(false);
}

bool SessionKeeper::askToRestore()
{
    // A title of its own: the program's name alone is the splash's. No is
    // the default: a key pressed in passing starts afresh.
    const platform::MessageRequest request{QStringLiteral("Restore the windows of your last session?"),
                                           QStringLiteral("Restore Windows"), platform::MessageButtons::YesNo,
                                           platform::MessageIcon::Question, 1};
    return frame_.context().services().messages->show(&frame_, request) == platform::MessageAnswer::Yes;
}

void SessionKeeper::restore(const platform::SessionRecord &session)
{
    QMdiSubWindow *active = nullptr;
    for (const platform::SessionWindow &kept : session.windows) {
        BrowserWindow *window = keptSlot(kept.slot) ? frame_.slotWindow(kept.slot) : frame_.createBrowserWindow();
        QMdiSubWindow *sub = window->subWindow();
        if (!sub)
            continue;
        // The frame may be smaller now, or the file edited: every window
        // comes back wholly inside the area, its title bar in reach.
        sub->setGeometry(kept.geometry);
        frame_.fitIntoArea(sub);
        window->makeVisible();
        if (kept.maximized)
            window->maximize();
        // Every kept address is a web or file address (restorableAddress), which Navigate takes.
        (void)window->web()->Navigate(kept.address.toString());
        // A window takes its page's name when the user goes to it; these come
        // back behind one another, and would stay nameless until then.
        connect(
            window->web(), &QWebEngineView::loadFinished, window,
            [window] {
                if (const QString name = window->web()->LocationName(); !name.isEmpty())
                    window->setCaption(name);
            },
            Qt::SingleShotConnection);
        if (kept.active)
            active = sub;
    }
    if (active)
        frame_.mdiArea()->setActiveSubWindow(active);
}

void SessionKeeper::watch(BrowserWindow *window)
{
    connect(window->web(), &QWebEngineView::urlChanged, this, &SessionKeeper::changed);
    connect(window, &QObject::destroyed, this, &SessionKeeper::changed);
    if (QMdiSubWindow *sub = window->subWindow())
        sub->installEventFilter(this);
    changed();
}

bool SessionKeeper::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange: changed(); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void SessionKeeper::changed()
{
    if (!recording_ || ended_ || writeTimer_.isActive())
        return;
    writeTimer_.start();
}

void SessionKeeper::endCleanly()
{
    if (!recording_ || ended_)
        return;
    ended_ = true;
    writeTimer_.stop();
    writeNow(true);
}

void SessionKeeper::writeNow(bool endedCleanly)
{
    platform::SessionRecord session = snapshot();
    session.endedCleanly = endedCleanly;
    if (const platform::Status written = platform::writeSessionFile(path_, session); !written)
        qCWarning(lcApp).noquote() << "The session's windows were not kept:" << written.message();
}

platform::SessionRecord SessionKeeper::snapshot() const
{
    platform::SessionRecord session;
    const QMdiArea *area = frame_.mdiArea();
    for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder)) {
        const auto *window = qobject_cast<const BrowserWindow *>(sub->widget());
        if (!window || sub->isHidden())
            continue;
        const QString slot = frame_.slotOf(window);
        const QUrl address = window->web()->url();
        if (slot == HelpSlot || !platform::restorableAddress(address))
            continue;
        session.windows.append({address, slot, sub->geometry(), sub->isMaximized(), sub == area->currentSubWindow()});
    }
    return session;
}
