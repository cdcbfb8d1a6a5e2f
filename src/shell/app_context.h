// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the whole program shares: its directory, the settings store, the desktop
// services, the list of loaded windows, the shared file dialog, the browser
// windows' web profile and the shutdown routine. A subsystem's own state stays
// with the subsystem.
#include "common_dialog.h"
#include "platform/services.h"
#include "settings_store.h"
#include "shutdown.h"
#include "window_list.h"

#include <QObject>
#include <QString>
#include <QUrl>

class QWebEngineProfile;

class AppContext {
public:
    AppContext(QString appDir, const QString &settingsFile, platform::Services services);
    ~AppContext();
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    // Where the program's own files lie: the executable's directory. Nothing
    // else moves it; tests hand their own directory to the constructor.
    static QString defaultAppDir();

    const QString &appDir() const { return appDir_; }
    QString appFile(const QString &name) const;
    SettingsStore &settings() { return settings_; }
    platform::Services &services() { return services_; }
    OpenWindowList &windows() { return windows_; }
    CommonDialog &cd1() { return cd1_; }
    // Exit and the tray's "&Quit" run it; the main frame's close asks whether it is under way.
    Shutdown &shutdown() { return shutdown_; }

    // The persistent profile every browser window shares, made on first use.
    QWebEngineProfile *browserProfile();

    // The program's own pages, from the server in the settings or, while that
    // is empty, the copies beside the program.
    QUrl programPage(const QString &path) const;
    QUrl welcomePage() const;
    QUrl helpPage() const;
    QUrl homePage() const;
    QUrl searchPage() const;

private:
    QString appDir_;
    SettingsStore settings_;
    platform::Services services_;
    OpenWindowList windows_;
    CommonDialog cd1_;
    Shutdown shutdown_;
    QObject profileOwner_;
    QWebEngineProfile *browserProfile_ = nullptr;
};
