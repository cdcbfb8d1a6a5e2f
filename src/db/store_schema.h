#pragma once
// The layout of the two page stores, and making an empty store file.
//
// Both stores are one table tURL: Title and URL for bookmarks, Title, URL and
// Text for captures, and an index on Title for the title-ordered readers.
// SQLite ignores declared widths, so each limit is a CHECK as well:
//   Title  at most 65,536 characters  (the web engine cuts titles at 4,096)
//   URL    at most 2,097,152 characters (the web engine's own limit for an
//          address, so no address it reports is ever refused)
//   Text   no limit but SQLite's own (1,000,000,000 bytes)
// Title is declared with the caseless collation of sql_functions.h, so
// "Order by [Title]" ignores letter case and can use the index.
#include "db/db_status.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace db {

enum class StoreKind { Bookmarks, Captures };

inline constexpr int kTitleMaxChars = 65536;
inline constexpr int kUrlMaxChars = 2097152;

QString storeFileName(StoreKind kind); // "url.mdb" or "webcapt.mdb"
std::optional<StoreKind> storeKindForFileName(const QString &fileName);

QString storeSchemaSql(StoreKind kind);

// Makes an empty store at path. Refuses to touch a file that is already
// there; the store appears complete or not at all (it is built under a
// temporary name first).
Status createStore(const QString &path, StoreKind kind);

// Makes url.mdb and webcapt.mdb in directory where they are missing;
// created lists the paths it made.
Status createMissingStores(const QString &directory, QStringList *created = nullptr);

} // namespace db
