// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: owns the shared context, the splash window and the
// main frame, and runs the program's life from the splash to the end.
#include "platform/status.h"
#include "shell/app_context.h"
#include "window_placement.h"

#include <QList>
#include <QUrl>

#include <memory>

class MainFrame;
class SplashWindow;
class Subsystems;
namespace platform {
class AddressReceiver;
}

class Application {
public:
    explicit Application(std::unique_ptr<AppContext> context);
    ~Application();

    AppContext &context() { return *context_; }
    SplashWindow *splash() const { return splash_.get(); }
    MainFrame *mainFrame() const { return frame_.get(); }
    // The subsystems around the main frame, once it is loaded.
    Subsystems *subsystems() const { return subsystems_.get(); }

    // What the program sets on Qt's application object before its first
    // window: its resources, its name (which names its data folders) and that
    // it lives on with no window shown.
    static void configureQtApplication();

    // Opens the splash window; the rest follows from its buttons. Given
    // addresses (the command line's), there is no splash: the frame loads at
    // once and opens them.
    void start(const QList<QUrl> &addresses = {});
    // Where the browser windows of each run are kept (before the frame
    // loads); the user's data folder unless a test gives a file of its own.
    void setSessionFile(const QString &path) { sessionFile_ = path; }

    // What the splash's OK does: load the main frame and run its load
    // sequence. False when the program does not go on (the second-instance
    // question answered No).
    bool loadMainFrame();
    // Opens each address in a browser window of its own, the last one active,
    // and brings the frame to the front, out of the tray. Before the frame is
    // loaded it loads first, in place of the splash's OK; addresses that come
    // while its load sequence runs are opened at its end.
    void openAddresses(const QList<QUrl> &addresses);
    // Takes the addresses of copies started later (platform/hand_over.h) and
    // opens them; a failure when another copy takes them already.
    platform::Status receiveAddressesAt(const QString &socketPath);

private:
    // A setting that did not reach the file is logged each time, and told on
    // the frame's status line the first time in a run: enough for the user to
    // know, without a box for each of a dialog's keys.
    void settingsNotSaved(const QString &reason);
    void openPendingAddresses();

    // Declared first so it goes last: every window is gone before the profile.
    std::unique_ptr<AppContext> context_;
    std::unique_ptr<SplashWindow> splash_;
    std::unique_ptr<MainFrame> frame_;
    // Declared after the frame so it goes first: the frame outlives them.
    std::unique_ptr<Subsystems> subsystems_;
    WindowPlacement placement_;
    bool settingsFailureTold_ = false;
    QString sessionFile_;
    std::unique_ptr<platform::AddressReceiver> receiver_;
    QList<QUrl> pendingAddresses_;
    bool frameLoading_ = false;
    bool frameReady_ = false;
};
