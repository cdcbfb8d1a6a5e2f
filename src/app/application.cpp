// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"
#include "app/color_scheme.h"

#include "app_logging.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "build_config.h"
#include "main_frame.h"
#include "navigator/tray_mode.h"
#include "platform/hand_over.h"
#include "resources.h"
#include "session_keeper.h"
#include "splash_window.h"
#include "subsystems.h"

#include <QApplication>
#include <QDir>

#include <utility>

Application::Application(std::unique_ptr<AppContext> context)
    : context_(std::move(context)), sessionFile_(SessionKeeper::defaultFilePath())
{
    if (qApp)
        qApp->installEventFilter(&placement_);
    SettingsStore &settings = context_->settings();
    QObject::connect(&settings, &SettingsStore::saveFailed, &settings,
                     [this](const QString &reason) { settingsNotSaved(reason); });
}

Application::~Application()
{
    receiver_.reset();
    subsystems_.reset();
    frame_.reset();
    splash_.reset();
}

void Application::configureQtApplication()
{
    initPathlarkResources();
    QApplication::setApplicationName(QStringLiteral("pathlark"));
    QApplication::setApplicationVersion(QStringLiteral(PATHLARK_VERSION));
    // No display name: Qt would add it to every window title, and the
    // program's windows carry exactly the captions they are given.
    QApplication::setDesktopFileName(QStringLiteral("pathlark"));
    // The program lives on in the tray with no window shown; it ends only
    // through Exit, Quit or the main frame's close box.
    QApplication::setQuitOnLastWindowClosed(false);
    applyColorScheme(qgetenv("PATHLARK_COLOR_SCHEME"));
}

void Application::start(const QList<QUrl> &addresses)
{
    // Someone asked for these pages (a link clicked elsewhere, a command):
    // four seconds of a picture before them would only stand in the way.
    if (!addresses.isEmpty()) {
        openAddresses(addresses);
        return;
    }
    splash_ = std::make_unique<SplashWindow>();
    context_->windows().add(splash_->objectName(), splash_.get());
    QObject::connect(splash_.get(), &SplashWindow::okChosen, splash_.get(), [this] { loadMainFrame(); });
    // Closing the splash ends the program only while it is the one window: once
    // OK has loaded the frame, closing the hidden splash is part of the frame's unload.
    QObject::connect(splash_.get(), &SplashWindow::exitChosen, splash_.get(), [this] {
        if (!frame_)
            context_->services().process->endNow();
    });
    splash_->Form_Load();
}

void Application::settingsNotSaved(const QString &reason)
{
    qCWarning(lcApp).noquote() << reason;
    if (settingsFailureTold_ || !frame_)
        return;
    settingsFailureTold_ = true;
    frame_->setStatusText(
        // What it means first: a long path ends in an ellipsis at the panel's edge.
        QStringLiteral("Settings could not be saved: changes may be lost when Pathlark closes (%1).")
            .arg(QDir::toNativeSeparators(context_->settings().filePath())));
}

bool Application::loadMainFrame()
{
    if (frame_)
        return frameReady_;
    frame_ = std::make_unique<MainFrame>(*context_);
    context_->windows().add(frame_->objectName(), frame_.get());
    subsystems_ = std::make_unique<Subsystems>(*frame_, sessionFile_);
    frameLoading_ = true;
    frameReady_ = frame_->MDIForm_Load();
    frameLoading_ = false;
    if (!frameReady_) {
        pendingAddresses_.clear();
        return false;
    }
    // What the user asked for at this start comes first, the last session's
    // windows (and the question about them) after it.
    openPendingAddresses();
    subsystems_->session().resumeAfterLoad();
    return true;
}

void Application::openAddresses(const QList<QUrl> &addresses)
{
    pendingAddresses_ += addresses;
    if (frameLoading_)
        return;
    if (!frame_) {
        // As the splash's OK would: out of sight, and the frame loads.
        if (splash_)
            splash_->hide();
        loadMainFrame();
        return;
    }
    openPendingAddresses();
}

void Application::openPendingAddresses()
{
    if (!frameReady_ || context_->shutdown().isShuttingDown() || pendingAddresses_.isEmpty())
        return;
    const QList<QUrl> addresses = std::exchange(pendingAddresses_, {});
    for (const QUrl &address : addresses) {
        BrowserWindow *window = frame_->createBrowserWindow();
        window->showWindow();
        window->web()->load(address);
    }
    subsystems_->trayMode().restoreFromTray();
}

platform::Status Application::receiveAddressesAt(const QString &socketPath)
{
    receiver_ = std::make_unique<platform::AddressReceiver>();
    QObject::connect(receiver_.get(), &platform::AddressReceiver::addressesReceived, receiver_.get(),
                     [this](const QList<QUrl> &addresses) { openAddresses(addresses); });
    platform::Status listening = receiver_->listen(socketPath);
    if (!listening)
        receiver_.reset();
    return listening;
}
