// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser_profile.h"

#include <QStandardPaths>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

void setPageRules(QWebEngineSettings *settings)
{
    // Left on: switched off, the engine refuses a local page even the
    // pictures beside it and the pages it links to by script. What such a
    // page may read of other files is decided for each page instead
    // (BrowserPage), as other browsers decide it.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    // Nor may a local page reach the network past what the user clicks.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // Every window a script opens is asked for through newWindowRequested,
    // which decides by the user's click and the allowed sites; switched off,
    // the engine would drop the ones without a click unseen, and no note
    // could tell the user.
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
}

} // namespace

QWebEngineProfile *createPersistentProfile(const QString &name, QObject *parent)
{
    auto *profile = new QWebEngineProfile(name, parent);
    profile->setPersistentStoragePath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                      + QStringLiteral("/profiles/") + name);
    profile->setCachePath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                          + QStringLiteral("/profiles/") + name);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    setPageRules(profile->settings());
    return profile;
}
