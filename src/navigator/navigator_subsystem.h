#pragma once
// The Navigator window and the window switcher, attached to the main frame:
// the registry of object classes with the program's own Navigator object in
// it, the single instances of NSOLE and Form4, the menu command that opens
// the Navigator window and the shutdown's hook that closes its object.
#include "shell/form_holder.h"
#include "shell/menu_handlers.h"
#include "navigator/object_container.h"

#include <QObject>

class AppContext;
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

private:
    NavigatorWindow *makeNavigatorWindow();
    WindowSwitcher *makeWindowSwitcher();
    void showSwitcher();
    void closeNavigatorObject();

    FrameHost &frame_;
    TrayMode &trayMode_;
    // Kept apart from the frame: we are deleted as the frame's child, while
    // the frame is being torn down.
    AppContext &context_;
    ole::ObjectClassRegistry registry_;
    QWebEngineProfile *profile_ = nullptr;
    FormHolder<NavigatorWindow> nsole_;
    FormHolder<WindowSwitcher> form4_;
};

} // namespace navigator
