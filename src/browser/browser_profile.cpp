/*
 * Sets up a named web engine profile with its storage and cache in separate per-name folders.
 */
#include "browser_profile.h"

#include <QStandardPaths>
#include <QWebEngineProfile>

QWebEngineProfile *createPersistentProfile(const QString &name, QObject *parent)
{
    // Owned by parent; with a null parent the caller must delete it.
    auto *profile = new QWebEngineProfile(name, parent);
    profile->setPersistentStoragePath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                      + QStringLiteral("/profiles/") + name);
    profile->setCachePath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                          + QStringLiteral("/profiles/") + name);
    // Forces even session cookies, which carry no expiry, onto disk.
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    return profile;
}
