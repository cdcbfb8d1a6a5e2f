// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sites the user lets open windows without a click, kept in the settings
// ([Popups] Allowed Sites). A site is a page's host name; a page without one
// (a local file, a page made by a script) has no site to allow.
#include <QString>

class QUrl;
class SettingsStore;

QString popupSite(const QUrl &page);
bool popupsAllowed(const SettingsStore &settings, const QUrl &page);
// Adds the page's site; false when it has none or the settings could not be saved.
bool allowPopups(SettingsStore &settings, const QUrl &page);
