// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_context.h"

#include "browser/browser_profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QWebEngineProfile>

// Holds the application folder, the settings and the desktop services, and works out from them
// which pages the browser opens. The constructor builds cd1_ and shutdown_ on objects inside
// services_, so files and process must not be null and services_ must be declared before both.
AppContext::AppContext(QString appDir, const QString &settingsFile, platform::Services services)
    : appDir_(std::move(appDir)),
      settings_(settingsFile),
      services_(std::move(services)),
      cd1_(*services_.files),
      shutdown_(windows_, *services_.process)
{
}

AppContext::~AppContext()
{
    // The profile goes last, after every page that used it.
    delete browserProfile_;
}

QString AppContext::defaultAppDir()
{
    return QCoreApplication::applicationDirPath();
}

QString AppContext::appFile(const QString &name) const
{
    return QDir(appDir_).filePath(name);
}

// Made on the first call and shared by later ones; the destructor deletes it, so callers must not.
QWebEngineProfile *AppContext::browserProfile()
{
    if (!browserProfile_)
        browserProfile_ = createPersistentProfile(QStringLiteral("browser"), nullptr);
    return browserProfile_;
}

QUrl AppContext::programPage(const QString &path) const
{
    QString server = settings_.get(settings::web::server).trimmed();
    if (server.isEmpty())
        return QUrl::fromLocalFile(appFile(QStringLiteral("site") + path));
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    if (!server.contains(QStringLiteral("://")))
        server.prepend(QStringLiteral("https://"));
    return QUrl(server + path);
}

QUrl AppContext::welcomePage() const
{
    return programPage(QStringLiteral("/pathlark/pointers/welcome.html"));
}

QUrl AppContext::helpPage() const
{
    return programPage(QStringLiteral("/pathlark/help/index.htm"));
}

QUrl AppContext::homePage() const
{
    const QString home = settings_.get(settings::web::homePage).trimmed();
    // A blank setting falls back to the welcome page; fromUserInput accepts an address typed
    // without a scheme.
    return home.isEmpty() ? welcomePage() : QUrl::fromUserInput(home);
}

QUrl AppContext::searchPage() const
{
    return QUrl::fromUserInput(settings_.get(settings::web::searchPage));
}
