// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigation_commands.h"

#include "address_box.h"
#include "browser_window.h"
#include "platform/services.h"
#include "web_view.h"

const NavigationCommands::Button NavigationCommands::Buttons[7] = {
    {"Back", "Back", ":/icons/nav/back.svg", ""},
    {"Forward", "Forward", ":/icons/nav/forward.svg", ""},
    // Esc, as in every browser: the active window's page stops, and the
    // frame's caption stays as it is (the Go menu's Stop would change it,
    // and with it every stray Escape would rename the frame).
    {"Stop", "Stop", ":/icons/nav/stop.svg", "Esc"},
    {"Refresh", "Refresh", ":/icons/nav/refresh.svg", ""},
    {"Home", "Home", ":/icons/nav/home.svg", ""},
    {"Search", "Search", ":/icons/nav/search.svg", ""},
    {"Loadit", "Load Address in IE", ":/icons/nav/loadit.svg", ""},
};

void NavigationCommands::tb2_ButtonClick(const QString &key)
{
    // The toolbar stops at its first failure. Only an empty history is worth
    // telling the user about; a missing window or browser ends it quietly.
    if (key == QLatin1String("Loadit")) {
        // No external browser to hand it to ends the handler quietly.
        const QString address = context_.addressBox() ? context_.addressBox()->currentText() : QString();
        if (address.trimmed().isEmpty())
            (void)context_.links().openBrowser();
        else
            (void)context_.links().open(QUrl::fromUserInput(address));
        return;
    }
    BrowserWindow *active = context_.activeBrowserWindow();
    if (!active)
        return;
    WebView *web = active->web();
    int result = 0;
    if (key == QLatin1String("Back"))
        result = web->GoBack();
    else if (key == QLatin1String("Forward"))
        result = web->GoForward();
    else if (key == QLatin1String("Refresh"))
        web->Refresh();
    else if (key == QLatin1String("Home"))
        web->GoHome();
    else if (key == QLatin1String("Search"))
        web->GoSearch();
    else if (key == QLatin1String("Stop"))
        web->Stop();
    if (result == WebView::GeneralFailure) {
        platform::MessageRequest request;
        request.text = QStringLiteral("No more pages in the history for this Web Window!");
        request.buttons = platform::MessageButtons::Ok;
        context_.messages().show(context_.dialogParent(), request);
    }
}

// The Go menu ignores every failure, an empty history included.
void NavigationCommands::GoBack_Click()
{
    if (BrowserWindow *active = context_.activeBrowserWindow())
        active->web()->GoBack();
}

void NavigationCommands::GoForward_Click()
{
    if (BrowserWindow *active = context_.activeBrowserWindow())
        active->web()->GoForward();
}

void NavigationCommands::GoRefresh_Click()
{
    if (BrowserWindow *active = context_.activeBrowserWindow())
        active->web()->Refresh();
}

void NavigationCommands::GoHome_Click()
{
    // GoHome, like GoSearch below, loads nothing when the view has no valid start page set.
    if (BrowserWindow *active = context_.activeBrowserWindow())
        active->web()->GoHome();
}

void NavigationCommands::GoSearch_Click()
{
    if (BrowserWindow *active = context_.activeBrowserWindow())
        active->web()->GoSearch();
}

void NavigationCommands::GoStop_Click()
{
    BrowserWindow *active = context_.activeBrowserWindow();
    if (!active)
        return;
    active->web()->Stop();
    // The page's title is put in the frame caption here, after the stop; the toolbar's Stop button
    // leaves the caption alone.
    context_.setFrameCaption(active->web()->LocationName());
}

void NavigationCommands::Text1_Click()
{
    BrowserWindow *active = context_.activeBrowserWindow();
    AddressBox *box = context_.addressBox();
    // Text that is no address (blanks) leaves the window where it is, silently.
    if (active && box)
        (void)active->web()->Navigate(box->currentText());
}

void NavigationCommands::Text1_KeyPress(int keyAscii)
{
    // 13 is the carriage return that Enter sends; other keys pass without effect.
    if (keyAscii == 13)
        Text1_Click();
}

void NavigationCommands::GoAddress_Click()
{
    if (AddressBox *box = context_.addressBox())
        box->takeKeys();
}

void NavigationCommands::NewWin_Click()
{
    BrowserWindow *window = context_.createBrowserWindow();
    if (!window)
        return;
    window->showWindow();
    // The home page comes from the view's start pages, so whoever creates the window must have set
    // them by now.
    window->web()->GoHome();
}

void NavigationCommands::local_Click()
{
    const QString fileName = context_.showOpenFileDialog();
    // The chosen name is only handed to the address box; this method itself starts no load.
    // Without a box the dialog still appears and its answer is dropped.
    if (AddressBox *box = context_.addressBox())
        box->showAddress(fileName);
}

void NavigationCommands::browser_Click()
{
    // No external browser to start is skipped without a message.
    (void)context_.links().openBrowser();
}
