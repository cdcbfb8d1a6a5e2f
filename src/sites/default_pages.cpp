// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed fallback pages of the category windows: one living site of each
// category's kind, and the intranet picture shipped beside the program.
#include "sites/default_pages.h"

#include <QDir>
#include <QUrl>

namespace sites {

QString icqSiteAddress()
{
    // ICQ itself closed in 2024; the window keeps its purpose with a living
    // instant messenger that runs in the browser.
    return QStringLiteral("https://web.telegram.org/");
}

QString defaultStartupPage(StartupPage page)
{
    switch (page) {
    case StartupPage::News: // a general news site
        return QStringLiteral("https://www.bbc.com/news");
    case StartupPage::Business: // a financial newspaper
        return QStringLiteral("https://www.ft.com/");
    case StartupPage::Tool: // a software download directory
        return QStringLiteral("https://www.softpedia.com/");
    case StartupPage::Search: // a web portal with its own search box
        return QStringLiteral("https://www.yahoo.com/");
    case StartupPage::Sift: // a Usenet archive with a search (Google Groups no longer carries Usenet)
        return QStringLiteral("https://usenetarchives.com/");
    case StartupPage::Comic: // IT news
        return QStringLiteral("https://www.theregister.com/");
    }
    return {};
}

QString intranetDefaultPage(const QString &appDir)
{
    // A bare path would be read by the web view as a relative web address, and
    // an unencoded file URL breaks on a '#' in a directory name.
    const QString path = QDir(appDir).absoluteFilePath(QStringLiteral("intranet.gif"));
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

} // namespace sites
