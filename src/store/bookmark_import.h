// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bookmarks brought in from the browsers a user already has: Firefox and its
// relatives (places.sqlite), the Chromium family (the JSON file Bookmarks)
// and any file in the common HTML bookmark format; and putting them into the
// bookmark store. Reading is pure: it never writes to the browsers' files,
// and it knows nothing of the store. Writing takes the store's own rules:
// one transaction, so an import that fails or is cancelled adds nothing.
#include "store/bookmark_list.h"
#include "store/db_status.h"
#include "store/foreign_database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace db {

enum class BookmarkFormat { FirefoxPlaces, ChromiumJson, Html };

struct BookmarkSource {
    BookmarkFormat format = BookmarkFormat::Html;
    QString browser; // "Firefox", "Google Chrome", ...; empty for a picked file
    QString profile;
    QString path;
    QString label() const; // what the import dialog lists
};

// Every bookmark file of the browsers installed for the user whose home
// folder is home: the profiles named in profiles.ini of Firefox, LibreWolf
// and Waterfox, and the profile folders of Chromium, Google Chrome, Brave,
// Vivaldi and Edge. Only files that exist are listed.
std::vector<BookmarkSource> findBookmarkSources(const QString &home);

// Each reader fails with a message naming the file when it is missing, empty,
// damaged, cut short or of another kind, or when stop asks it to end, which
// it does within a few milliseconds (kStoppedByRequest in the message). A
// Firefox database whose tables are not the plain tables Firefox writes is
// not read at all, and the message says what it holds instead.
Result<BookmarkList> readFirefoxPlaces(const QString &path, const StopRequested &stop = {});
Result<BookmarkList> readChromiumBookmarks(const QString &path, const StopRequested &stop = {});
Result<BookmarkList> readHtmlBookmarks(const QString &path, const StopRequested &stop = {});
Result<BookmarkList> readBookmarkSource(const BookmarkSource &source, const StopRequested &stop = {});
// The HTML format from UTF-8 text already read; shownPath names it in messages.
Result<BookmarkList> parseHtmlBookmarks(QByteArrayView html, const QString &shownPath,
                                        const StopRequested &stop = {});

// The address with its scheme and host in lower case: two addresses are the
// same bookmark when these are equal.
QString normalizedAddress(const QString &url);
// Web (http, https) and file addresses; javascript:, data:, place: and the
// like are not pages the store can open.
bool isImportableAddress(const QString &url);
// The title the store gets: with folderPrefix, "Folder / Sub / Title".
QString storedTitle(const BookmarkList &list, qsizetype i, bool folderPrefix);

struct ImportCounts {
    int added = 0;
    int alreadyStored = 0; // the address was in the store or earlier in the import
    int notWebOrFile = 0;
    int tooLong = 0;       // over the store's limits for Title or URL, so refused
    qsizetype flattenedFolders = 0; // nested deeper than kMaxFolderDepth, their bookmarks kept above
};

struct ImportOptions {
    bool folderPrefix = false;
    // Called now and then with the bookmarks handled so far; returning false
    // cancels the import, which then adds nothing.
    std::function<bool(int done, int total)> progress;
};

inline constexpr const char *kImportCancelled = "The import was cancelled; nothing was added to the store.";

// Adds the bookmarks of the lists, in order, to the store at storePath in one
// transaction, on a connection of its own (so it may run on a worker thread).
Result<ImportCounts> importBookmarks(const QString &storePath, const std::vector<const BookmarkList *> &lists,
                                     const ImportOptions &options = {});
inline Result<ImportCounts> importBookmarks(const QString &storePath, const BookmarkList &list,
                                            const ImportOptions &options = {})
{
    return importBookmarks(storePath, std::vector<const BookmarkList *>{&list}, options);
}

} // namespace db
