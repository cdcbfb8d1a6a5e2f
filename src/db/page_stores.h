#pragma once
// The bookmark store url.mdb and the capture store webcapt.mdb: where they
// live, the two commands that add a page, and the two searches of the lookup
// panel. No user interface here; each function opens its store, does its one
// job and closes the store again before it returns.
#include "db/db_status.h"
#include "db/store_schema.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace db {

// The statements, as the stores' readers have always written them.
inline constexpr const char *kBookmarkStatement = "select [Title],[URL] from [tURL] Order by [Title]";
inline constexpr const char *kCaptureStatement = "select [Title],[URL],[Text] from [tURL] Order by [Title]";
// The search text is never part of the statement: it is bound to the '?'.
inline constexpr const char *kTitleSearchStatement = "select * from [tURL] where [Title] like ?";
inline constexpr const char *kTextSearchStatement = "select * from [tURL] where [Text] like ?";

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
// shortened: a value longer than its column makes the add fail).
Status addBookmark(const QString &storePath, const QString &title, const QString &url);
// The same with the page's text.
Status addCapture(const QString &storePath, const QString &title, const QString &url, const QString &text);

// --- Searching --------------------------------------------------------------

// The pattern a search text stands for: the text anywhere, letter case ignored.
// Pattern characters the user typed (* ? # [ ]) keep their meaning.
QString searchPattern(const QString &text);

// The URL of each row whose Title (bookmark store) or Text (capture store)
// matches, in the order the engine returns them, handed to onUrl one by one,
// so that addresses found before a failure are not lost. A Null URL is given
// as an empty text.
Status searchTitles(const QString &storePath, const QString &text, const std::function<void(const QString &url)> &onUrl);
Status searchTexts(const QString &storePath, const QString &text, const std::function<void(const QString &url)> &onUrl);
Result<QStringList> searchTitles(const QString &storePath, const QString &text);
Result<QStringList> searchTexts(const QString &storePath, const QString &text);

} // namespace db
