#pragma once
// The Navigator window and the window switcher, attached to the main frame:
// the registry of object classes with the program's own Navigator object in
// it, the single instances of NSOLE and Form4, the menu command that opens
// the Navigator window and the shutdown's hook that closes its object.
#include "app/form_holder.h"
#include "navigator/object_container.h"

#include <QObject>

class AppContext;
class MainFrame;
class QWebEngineProfile;

namespace navigator {

class NavigatorWindow;
class WindowSwitcher;

class NavigatorSubsystem : public QObject {
    Q_OBJECT
public:
    explicit NavigatorSubsystem(MainFrame &frame);
    ~NavigatorSubsystem() override;

    // The object classes the Navigator window can embed.
    ole::ObjectClassRegistry &registry() { return registry_; }

    // "Load &Navigator Window".
    void Netscape_Click();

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

    MainFrame &frame_;
    // Kept apart from the frame: we are deleted as the frame's child, when
    // it is a MainFrame no more.
    AppContext &context_;
    ole::ObjectClassRegistry registry_;
    QWebEngineProfile *profile_ = nullptr;
    FormHolder<NavigatorWindow> nsole_;
    FormHolder<WindowSwitcher> form4_;
};

// What attachNavigator made for the frame, or null before that.
NavigatorSubsystem *navigatorOf(MainFrame &frame);

} // namespace navigator

void attachNavigator(MainFrame &frame);
