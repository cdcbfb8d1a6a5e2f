// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigator_test_support.h"

#include "shell/app_context.h"
#include "app/main_frame.h"
#include "shell/rebar.h"
#include "browser/web_view.h"
#include "navigator/navigator_markup.h"
#include "navigator/navigator_subsystem.h"
#include "navigator/navigator_window.h"
#include "navigator/object_container.h"
#include "navigator/window_switcher.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QWebEngineProfile>

namespace navtest {

// Loads the program for the Navigator tests with a start page written to disk, and gives short
// ways to the windows and the object under test. The page, the settings and the tray's presence
// are set before loadFrame, and the Navigator profile gets its interceptor only afterwards, when
// the subsystem exists. The accessors look things up at each call and give null while there is no
// Navigator window, so a test can ask before opening and after closing.
NavFixture::NavFixture(bool trayAvailable)
{
    homePage = app.writePage(QStringLiteral("navhome.html"), QStringLiteral("Navigator Home"),
                             QStringLiteral("<p>The Navigator object's start page.</p>"));
    app.writeSettings(testsupport::quietSettings("[Web]\nHome%20Page=" + homePage.toString().toUtf8() + "\n"));
    app.fakes.tray->available = trayAvailable;
    frame = app.loadFrame();
    nav = &app.subsystems().navigator();
    if (nav)
        nav->markupProfile()->setUrlRequestInterceptor(&app.interceptor);
}

NavFixture::~NavFixture()
{
    // The interceptor lives in app, which is destroyed after this body has run. The profiles are
    // made to let go of it first.
    if (nav)
        nav->markupProfile()->setUrlRequestInterceptor(nullptr);
    // A test may have shut the program down already; the context is asked for its profile only
    // while a frame is loaded.
    if (app.frame())
        app.context().browserProfile()->setUrlRequestInterceptor(nullptr);
}

void NavFixture::openNavigator()
{
    frame->menuItem(QStringLiteral("Netscape"))->trigger();
}

navigator::NavigatorWindow *NavFixture::nsole() const
{
    return nav ? nav->navigatorWindow() : nullptr;
}

navigator::WindowSwitcher *NavFixture::form4() const
{
    return nav ? nav->windowSwitcher() : nullptr;
}

navigator::NavigatorMarkup *NavFixture::markup() const
{
    navigator::NavigatorWindow *window = nsole();
    return window ? qobject_cast<navigator::NavigatorMarkup *>(window->OLE1()->object()) : nullptr;
}

bool NavFixture::waitForTitle(const QString &title, int timeoutMs) const
{
    return testsupport::waitUntil(
        [&] {
            // Looked up again on each pass, so the wait may begin before the object exists.
            navigator::NavigatorMarkup *object = markup();
            return object && object->web()->title() == title;
        },
        timeoutMs);
}

bool NavFixture::barShown(int number) const
{
    const Rebar *bar = number == 1 ? frame->coolBar1() : frame->coolBar2();
    // isVisible would also be false for a bar that is merely inside a hidden frame, as when the
    // program sits in the tray.
    return !bar->isHidden();
}

QStringList NavFixture::shownMenus() const
{
    QStringList names;
    for (QAction *action : frame->menuBar()->actions())
        if (action->isVisible() && action->menu())
            names << action->menu()->objectName();
    return names;
}

int NavFixture::loadedCount(const QString &name)
{
    int count = 0;
    for (const auto &entry : app.context().windows().entries())
        if (entry.name == name)
            ++count;
    return count;
}

bool isShownMaximized(const QMdiSubWindow *sub)
{
    return sub && !sub->isHidden() && sub->isMaximized();
}

} // namespace navtest
