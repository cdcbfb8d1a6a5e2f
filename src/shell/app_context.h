#pragma once
// What the whole program shares: its directory, the settings store, the desktop
// services, the list of loaded windows, the shared file dialog, the browser
// windows' web profile and the process-wide flags and counters.
#include "common_dialog.h"
#include "platform/services.h"
#include "settings_store.h"
#include "window_list.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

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

    // The persistent profile every browser window shares, made on first use.
    QWebEngineProfile *browserProfile();

    // The program's own pages, from the server in the settings or, while that
    // is empty, the copies beside the program.
    QUrl programPage(const QString &path) const;
    QUrl welcomePage() const;
    QUrl helpPage() const;
    QUrl homePage() const;
    QUrl searchPage() const;

    bool shuttingDown = false;
    qint16 navTrayCount = 0;
    qint16 icqPresses = 0;
    // Closes the object embedded in the Navigator window, once that window exists.
    std::function<void()> closeNavigatorObject;

private:
    QString appDir_;
    SettingsStore settings_;
    platform::Services services_;
    OpenWindowList windows_;
    CommonDialog cd1_;
    QObject profileOwner_;
    QWebEngineProfile *browserProfile_ = nullptr;
};

// Closes every loaded window whose name differs from keepName, newest first, and
// ends the process. Entered again while it runs, it returns at once.
void ShutdownApp(AppContext &context, const QString &keepName);
