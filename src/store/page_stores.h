// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bookmark store url.mdb and the capture store webcapt.mdb: where they
// live, the two commands that add a page, and the two searches of the lookup
// panel. No user interface here; each function opens its store, does its one
// job and closes the store again before it returns. (A search that reads a
// large store whole does it on a small pool of threads, which keep their own
// connections for a while: see split_scan.h.)
#include "store/database.h"
#include "store/db_status.h"
#include "store/store_schema.h"

#include <QString>
#include <QStringList>

namespace db {

// The editors' statements. Titles sort without regard to letter case by the
// program's own collation (sql_functions.h), named here where the program
// sorts rather than in the table, so that other tools can read the stores.
inline constexpr const char *kBookmarkStatement =
    "select [Title],[URL] from [tURL] Order by [Title] collate PATHLARK_NOCASE";
inline constexpr const char *kCaptureStatement =
    "select [Title],[URL],[Text] from [tURL] Order by [Title] collate PATHLARK_NOCASE";
// The search text is never part of the statement: it is bound to the '?'.
// Only the address is listed, so only the address is read: a common word
// would otherwise turn every matching page's text into a string for nothing.
inline constexpr const char *kTitleSearchStatement = "select [URL] from [tURL] where [Title] like ?";
inline constexpr const char *kTextSearchStatement = "select [URL] from [tURL] where [Text] like ?";
// The same for the rows the search index named: its candidates (first '?',
// their row ids as a JSON array) and the rows it cannot read whole, each
// decided by like() (second '?').
inline constexpr const char *kIndexedTitleSearchStatement =
    "select [URL] from [tURL] where (_rowid_ in (select value from json_each(?)) "
    "or _rowid_ in (select id from tURL_search_nul)) and [Title] like ?";
inline constexpr const char *kIndexedTextSearchStatement =
    "select [URL] from [tURL] where (_rowid_ in (select value from json_each(?)) "
    "or _rowid_ in (select id from tURL_search_nul)) and [Text] like ?";

// --- Where the stores live --------------------------------------------------
//
// Beside the program while its folder is writable (the build tree, a user's
// own copy). An installed program's folder is not: then each user keeps the
// stores in their own data folder, made on first use as a copy of the empty
// store installed beside the program, or by the schema code when even that
// is missing.

// Whether the program's folder takes the stores (see file_access.h).
bool isStoreDirectoryWritable(const QString &applicationDirectory);
// The user's own folder for the stores: QStandardPaths::AppDataLocation.
QString userStoreDirectory();

// The decision alone, without touching any file.
QString chooseStorePath(const QString &applicationDirectory, const QString &fileName, bool applicationDirectoryWritable,
                        const QString &userDirectory);
// The decision, with the user's copy prepared when the user's folder is chosen.
// Beside the program a missing store stays missing: that is the user's to see.
Result<QString> locateStore(const QString &applicationDirectory, const QString &fileName,
                            bool applicationDirectoryWritable, const QString &userDirectory);
// The same for this machine: the folder's real writability, the real user folder.
Result<QString> locateStore(const QString &applicationDirectory, const QString &fileName);

// --- Adding a page ----------------------------------------------------------

// A new row with the page's title and address, stored as given (never
// shortened: a value longer than its column makes the add fail). The cost
// does not grow with the store: no other row is read.
Status addBookmark(const QString &storePath, const QString &title, const QString &url);
// The same with the page's text.
Status addCapture(const QString &storePath, const QString &title, const QString &url, const QString &text);

// --- Searching --------------------------------------------------------------

// The pattern a search text stands for: the text anywhere, letter case ignored.
// Pattern characters the user typed (* ? # [ ]) keep their meaning.
QString searchPattern(const QString &text);

// The URL of each row whose Title (bookmark store) or Text (capture store)
// matches, in the order the engine returns them, appended to found; on a
// failure found keeps the addresses found before it. A Null URL is given as
// an empty text. The store's search index narrows the rows to look at when
// the pattern allows it and the index is trusted (index_upkeep.h); the
// result is the same either way.
Status searchTitles(const QString &storePath, const QString &text, QStringList &found);
Status searchTexts(const QString &storePath, const QString &text, QStringList &found);

// What searchStore does before it reads a row: the calling thread's kept
// connection to the store opened (split_scan.h), and the store's index looked
// at and trusted or not. A search on the same thread soon after starts from
// there; nothing is read that the search would not read itself.
Status prepareStoreForSearches(const QString &storePath, StoreKind searched);
Result<QStringList> searchTitles(const QString &storePath, const QString &text);
Result<QStringList> searchTexts(const QString &storePath, const QString &text);
// The same search of either store (its titles or its texts, by searched),
// handing the addresses to sink as they are found, in the same order: the
// one a caller that shows them while the search runs uses
// (background_search.h). A search stopped through sink.stop fails.
Status searchStore(const QString &storePath, StoreKind searched, const QString &text, const TextSink &sink);

} // namespace db
