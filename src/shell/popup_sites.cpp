// SPDX-License-Identifier: GPL-3.0-or-later
#include "popup_sites.h"

#include "settings_store.h"

#include <QStringList>
#include <QUrl>

namespace {

QStringList allowedSites(const SettingsStore &settings)
{
    // Skipping empty parts makes an unset or blank setting an empty list, not one empty name.
    return settings.get(settings::popups::allowedSites).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

QString popupSite(const QUrl &page)
{
    return page.host(QUrl::FullyDecoded).toLower();
}

bool popupsAllowed(const SettingsStore &settings, const QUrl &page)
{
    const QString site = popupSite(page);
    // The whole host must match: allowing "example.org" does not allow "news.example.org".
    return !site.isEmpty() && allowedSites(settings).contains(site);
}

bool allowPopups(SettingsStore &settings, const QUrl &page)
{
    const QString site = popupSite(page);
    if (site.isEmpty())
        return false;
    QStringList sites = allowedSites(settings);
    // A site already listed counts as success and writes nothing.
    if (sites.contains(site))
        return true;
    sites.append(site);
    return settings.save(settings::popups::allowedSites, sites.join(QLatin1Char(' ')));
}
