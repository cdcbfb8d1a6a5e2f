// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Navigator window's tests share: a program whose start-up opens no
// page, whose Navigator object starts on a page the test wrote, and whose two
// web profiles let nothing leave the machine.
#include "support/app_fixture.h"

#include <QUrl>

class MainFrame;
class QMdiSubWindow;

namespace navigator {
class NavigatorMarkup;
class NavigatorSubsystem;
class NavigatorWindow;
class WindowSwitcher;
} // namespace navigator

namespace navtest {

struct NavFixture {
    // trayAvailable false keeps the frame shown after the load sequence, as
    // on a desktop without a notification area.
    explicit NavFixture(bool trayAvailable = false);
    ~NavFixture();

    // Runs "Load &Navigator Window" from the Surfing menu.
    void openNavigator();
    navigator::NavigatorWindow *nsole() const;
    navigator::WindowSwitcher *form4() const;
    navigator::NavigatorMarkup *markup() const;
    // Waits until the Navigator object shows a page with this title.
    bool waitForTitle(const QString &title, int timeoutMs = 20000) const;
    // Whether the frame's rebar is shown within the frame, whether or not the
    // frame itself is on screen.
    bool barShown(int number) const;
    // The top-level menus the frame's menu bar offers now, by name.
    QStringList shownMenus() const;
    // How many windows of a name the open-window list holds.
    int loadedCount(const QString &name);

    testsupport::AppFixture app;
    QUrl homePage;
    MainFrame *frame = nullptr;
    navigator::NavigatorSubsystem *nav = nullptr;
};

bool isShownMaximized(const QMdiSubWindow *sub);

} // namespace navtest
