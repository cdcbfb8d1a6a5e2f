// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Navigator window and the window switcher, attached to the main frame:
// the registry of object classes with the program's own Navigator object in
// it, the single instances of NSOLE and Form4, the menu command that opens
// the Navigator window and the first step of shutdown, which closes its object.
#include "shell/form_holder.h"
#include "shell/menu_handlers.h"
#include "navigator/object_container.h"

#include <QObject>

class FrameHost;
class QWebEngineProfile;

namespace navigator {

class TrayMode;

class NavigatorWindow;
class WindowSwitcher;

class NavigatorSubsystem : public QObject {
    Q_OBJECT
public:
    NavigatorSubsystem(FrameHost &frame, TrayMode &trayMode);
    ~NavigatorSubsystem() override;

    // The object classes the Navigator window can embed.
    ole::ObjectClassRegistry &registry() { return registry_; }

    // "Load &Navigator Window".
    void Netscape_Click();
    MenuHandlers menuHandlers();

    // The loaded instances, or null.
    NavigatorWindow *navigatorWindow() const;
    WindowSwitcher *windowSwitcher() const;
    // Loads the switcher hidden if it is not loaded yet.
    WindowSwitcher *loadWindowSwitcher();

    // The web profile of the Navigator object, apart from the browser
    // windows' one; made on first use.
    QWebEngineProfile *markupProfile();

    // The first step of every run of ShutdownApp: while the Navigator window
    // has the program in the tray (NavTrayCount above zero), its object is
    // closed (the container's action 9), keeping the container.
    void closeObjectSentToTray();

private:
    NavigatorWindow *makeNavigatorWindow();
    WindowSwitcher *makeWindowSwitcher();
    void showSwitcher();

    FrameHost &frame_;
    TrayMode &trayMode_;
    ole::ObjectClassRegistry registry_;
    QWebEngineProfile *profile_ = nullptr;
    FormHolder<NavigatorWindow> nsole_;
    FormHolder<WindowSwitcher> form4_;
};

} // namespace navigator
