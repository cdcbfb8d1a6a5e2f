// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The layout of the two page stores, and making an empty store file.
//
// Both stores are one table tURL: Title and URL for bookmarks, Title, URL and
// Text for captures, an index on Title, and one on Title in SQLite's NOCASE
// order, along which the editors' record sets read their caseless order.
// SQLite ignores declared widths, so each limit is a CHECK as well:
//   Title  at most 65,536 characters  (the web engine cuts titles at 4,096)
//   URL    at most 2,097,152 characters (the web engine's own limit for an
//          address, so no address it reports is ever refused)
//   Text   no limit but SQLite's own (1,000,000,000 bytes)
// The schema uses nothing but SQLite's own SQL, so any SQLite tool (the
// sqlite3 shell, a database browser, a backup script) can read, check and
// change a store. The caseless title order is the program's: its statements
// name the collation of sql_functions.h where they sort. The index on Title
// keeps row ids as they are through a VACUUM, which the search index needs.
//
// The search index tURL_search is an FTS5 table with the trigram tokenizer
// over the column the lookup panel searches (Title for bookmarks, Text for
// captures), reading its text from tURL itself; three triggers keep it in
// step with every insert, update and delete, whoever makes them, for the
// rows up to the row id tURL_search_state.built (all of them once it is
// built). It keeps, for each trigram, only the rows that hold it: no
// positions within a row and no sizes of the rows (detail=none,
// columnsize=0), which took two thirds of a capture store's disk and which
// a search has no use for, as like() decides every row the index names
// (search_index.h). It is checked before it is used: index_upkeep.h.
#include "store/db_status.h"

#include <QString>
#include <QStringList>

#include <limits>
#include <optional>

namespace db {

enum class StoreKind { Bookmarks, Captures };

inline constexpr int kTitleMaxChars = 65536;
inline constexpr int kUrlMaxChars = 2097152;

QString storeFileName(StoreKind kind); // "url.mdb" or "webcapt.mdb"
std::optional<StoreKind> storeKindForFileName(const QString &fileName);

QString storeSchemaSql(StoreKind kind);

// The tURL column the search index covers.
QString searchedColumn(StoreKind kind); // "Title" or "Text"

// The search index's objects as this build makes them, one CREATE statement
// each, and their names in the same order: the FTS5 table, the table of rows
// holding a NUL, the build's state, the three triggers.
QStringList searchIndexStatements(StoreKind kind);
QStringList searchIndexNames();
// tURL_search_state.built of an index that holds every row.
inline constexpr qint64 kSearchIndexComplete = std::numeric_limits<qint64>::max();

class Database;

// Opens a store, and brings one made by an earlier build up to date on the
// way: the table is rebuilt without the collation that build declared in it
// (every row, with its row id, kept), and the NOCASE index is made when
// missing or not as this build makes it, in one transaction: a failure or a
// crash leaves the store as it was, and the store still opens. The search
// index is then looked at and, when it is not fit to use, rebuilt in the
// background (index_upkeep.h). A read-only store is opened as it is.
Status openStore(Database &database, const QString &path);

// The kind of the open store, from its columns; nothing when tURL is missing.
std::optional<StoreKind> openStoreKind(Database &database);

// Makes an empty store at path. Refuses to touch a file that is already
// there; the store appears complete or not at all (it is built under a
// temporary name first).
Status createStore(const QString &path, StoreKind kind);

// Makes url.mdb and webcapt.mdb in directory where they are missing;
// created lists the paths it made.
Status createMissingStores(const QString &directory, QStringList *created = nullptr);

} // namespace db
