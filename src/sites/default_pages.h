// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fixed pages the category windows fall back on: the instant-messaging site
// the ICQ window loads on its first press, and the page each start-up category
// opens while its address box is left empty.

#include <QString>

namespace sites {

// The start-up categories that have a fixed web page, named after their window slots.
enum class StartupPage { News, Business, Tool, Search, Sift, Comic };

QString icqSiteAddress();

QString defaultStartupPage(StartupPage page);

// The intranet entry's default: `intranet.gif` in the program's directory, as
// a file:// URL (percent-encoded, so a directory with blanks, '#' or '?' in its
// name still names the file) that the web view loads as it stands.
QString intranetDefaultPage(const QString &appDir);

} // namespace sites
