// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands that steer the browser windows: the navigation toolbar tb2, the
// Go menu, the address box and the File menu's window commands.
#include <QString>

class AddressBox;
class BrowserWindow;
class QWidget;

namespace platform {
class LinkOpener;
class MessageBoxes;
} // namespace platform

// The narrow part of the main frame the commands act on.
class NavigationContext {
public:
    virtual ~NavigationContext() = default;
    virtual BrowserWindow *activeBrowserWindow() = 0;
    virtual AddressBox *addressBox() = 0;
    virtual BrowserWindow *createBrowserWindow() = 0;
    virtual void setFrameCaption(const QString &caption) = 0;
    // Shows the shared open-file dialog and returns its file name afterwards
    // (the previous name when the user cancelled).
    virtual QString showOpenFileDialog() = 0;
    virtual platform::MessageBoxes &messages() = 0;
    virtual platform::LinkOpener &links() = 0;
    virtual QWidget *dialogParent() = 0;
};

class NavigationCommands {
public:
    explicit NavigationCommands(NavigationContext &context) : context_(context) {}

    // The buttons of tb2 in toolbar order: the key tb2_ButtonClick answers,
    // the caption (shown as the tooltip), the picture and the keyboard key
    // that presses it from anywhere in the frame (empty: none).
    struct Button {
        const char *key;
        const char *text;
        const char *icon;
        const char *shortcut;
    };
    static const Button Buttons[7];

    void tb2_ButtonClick(const QString &key);
    void GoBack_Click();
    void GoForward_Click();
    void GoRefresh_Click();
    void GoHome_Click();
    void GoSearch_Click();
    void GoStop_Click();
    void Text1_Click();
    void Text1_KeyPress(int keyAscii);
    // Go > Address Box: the keys go to the address box, its text selected
    // to be typed over.
    void GoAddress_Click();
    void NewWin_Click();
    void local_Click();
    void browser_Click();

private:
    NavigationContext &context_;
};
