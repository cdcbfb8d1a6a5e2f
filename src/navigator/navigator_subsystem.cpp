// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigator_subsystem.h"

#include "shell/app_context.h"
#include "shell/frame_downloads.h"
#include "shell/frame_host.h"
#include "shell/rebar.h"
#include "browser/browser_profile.h"
#include "browser/page_prompts.h"
#include "browser/web_view.h"
#include "navigator/navigator_markup.h"
#include "navigator/navigator_window.h"
#include "navigator/tray_mode.h"
#include "navigator/window_switcher.h"

#include <QAction>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWebEngineProfile>

namespace navigator {

// Makes the Navigator window and the window switcher on demand and keeps each in a holder that
// calls its maker function here. The menu command hides the frame's bars, loads the switcher, then
// loads and shows the window. The window's callbacks lead back here, to bring up the switcher or
// go to the tray. An unloaded signal from either window makes its holder discard it.
NavigatorSubsystem::NavigatorSubsystem(FrameHost &frame, TrayMode &trayMode)
    : QObject(frame.frameWindow()),
      frame_(frame),
      trayMode_(trayMode),
      nsole_([this] { return makeNavigatorWindow(); }),
      form4_([this] { return makeWindowSwitcher(); })
{
    setObjectName(QStringLiteral("navigatorSubsystem"));

    AppContext &context = frame_.context();
    // Functions are passed rather than values: the profile is not made here but when the callback
    // first runs, and the home page is read afresh at each call.
    registerNavigatorMarkup(
        registry_, MarkupClassSupport{[this] { return markupProfile(); }, [&context] { return context.homePage(); },
                                      [this, &context](WebView *view) {
                                          installPagePrompts(view->page(),
                                                             PagePromptServices{*context.services().messages,
                                                                                *context.services().logins,
                                                                                [this] { return frame_.frameWindow(); }});
                                          frame_.guardPopups(view);
                                      }});
}

NavigatorSubsystem::~NavigatorSubsystem() = default;

QWebEngineProfile *NavigatorSubsystem::markupProfile()
{
    // Later calls skip this block, so the download handling is attached only once to the one
    // profile, which has this subsystem as its parent.
    if (!profile_) {
        profile_ = createPersistentProfile(QStringLiteral("navigator"), this);
        manageDownloadsInFrame(profile_, frame_, profile_);
    }
    return profile_;
}

NavigatorWindow *NavigatorSubsystem::navigatorWindow() const
{
    // Asks only for what is already loaded, and also filters out a window whose close handling has
    // run while the holder still has it.
    NavigatorWindow *window = nsole_.loaded();
    return window && !window->isUnloaded() ? window : nullptr;
}

WindowSwitcher *NavigatorSubsystem::windowSwitcher() const
{
    return form4_.loaded();
}

WindowSwitcher *NavigatorSubsystem::loadWindowSwitcher()
{
    return form4_.get();
}

void NavigatorSubsystem::Netscape_Click()
{
    // The steps stop at the first failure, without a message of their own:
    // a Navigator window that could not load has told the user already.
    frame_.coolBar2()->setVisible(false);
    frame_.coolBar1()->setVisible(false);
    if (!loadWindowSwitcher())
        return;
    NavigatorWindow *window = nsole_.get();
    // A failed load has been through the window's close handling by now, which shows both bars
    // again.
    if (!window || window->isUnloaded())
        return;
    window->showWindow();
}

NavigatorWindow *NavigatorSubsystem::makeNavigatorWindow()
{
    auto *window = new NavigatorWindow(frame_, registry_, trayMode_.navTrayCount());
    window->showSwitcher = [this] { showSwitcher(); };
    window->placeInTray = [this] { return trayMode_.NSSysTray_Click(); };
    frame_.addChildWindow(window, NavigatorFormName);
    // Connected before Form_Load, because a failing load closes the window and emits unloaded from
    // inside that call.
    connect(window, &NavigatorWindow::unloaded, this, [this] { nsole_.discard(); });
    // A window whose load failed has unloaded itself: there is nothing to hold.
    if (!window->Form_Load())
        return nullptr;
    return window;
}

WindowSwitcher *NavigatorSubsystem::makeWindowSwitcher()
{
    auto *switcher = new WindowSwitcher(frame_);
    frame_.addChildWindow(switcher, SwitcherFormName);
    connect(switcher, &WindowSwitcher::unloaded, this, [this] { form4_.discard(); });
    switcher->Form_Load();
    return switcher;
}

void NavigatorSubsystem::showSwitcher()
{
    // Loads a new switcher if the earlier one was unloaded.
    if (WindowSwitcher *switcher = form4_.get())
        switcher->showMaximizedInFrame();
}

void NavigatorSubsystem::closeObjectSentToTray()
{
    // Closing the window resets this count, so 0 ends here while 1 goes on to close the object.
    if (trayMode_.navTrayCount().value() <= 0)
        return;
    // Closing the object cannot fail: only an action the container lacks does.
    if (NavigatorWindow *window = navigatorWindow())
        (void)window->OLE1()->setAction(ole::ActionClose);
}

MenuHandlers NavigatorSubsystem::menuHandlers()
{
    // The handler captures this subsystem, so it must not be called after the subsystem is gone.
    return {{QStringLiteral("Netscape"), [this] { Netscape_Click(); }}};
}

} // namespace navigator
