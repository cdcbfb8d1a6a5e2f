// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/store_schema.h"

#include "store/database.h"
#include "store/db_logging.h"
#include "store/index_upkeep.h"
#include "store/sql_functions.h"
#include "store/sqlite_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>


#include <sqlite3.h>

#include <unistd.h>

namespace db {

QString storeFileName(StoreKind kind)
{
    return kind == StoreKind::Bookmarks ? QStringLiteral("url.mdb") : QStringLiteral("webcapt.mdb");
}

std::optional<StoreKind> storeKindForFileName(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    if (name.compare(QLatin1String("url.mdb"), Qt::CaseInsensitive) == 0)
        return StoreKind::Bookmarks;
    if (name.compare(QLatin1String("webcapt.mdb"), Qt::CaseInsensitive) == 0)
        return StoreKind::Captures;
    return std::nullopt;
}

QString searchedColumn(StoreKind kind)
{
    return kind == StoreKind::Bookmarks ? QStringLiteral("Title") : QStringLiteral("Text");
}

namespace {

// The layout version a store of this build has (PRAGMA user_version); the
// earlier builds wrote 1 (Title with the program's collation), 2 (without
// the index for the editors' order) and 3 (a search index kept by triggers
// that trusted it).
constexpr int kSchemaVersion = 4;

// The editors read Title in the program's caseless order, which no other
// tool knows and so cannot be the order of a stored index. SQLite's own
// NOCASE can, and on nearly every title it is the same order: the record
// set reads the rows along this index and sorts only the few that differ.
const char *const kTitleOrderIndexName = "tURL_Title_nocase";
const char *const kTitleOrderIndex = "CREATE INDEX tURL_Title_nocase ON tURL (Title COLLATE NOCASE)";

} // namespace

QStringList searchIndexStatements(StoreKind kind)
{
    // FTS5's trigram reader stops at a NUL character, so the rows whose text
    // holds one are listed in tURL_search_nul and always looked at.
    const QString nul = QStringLiteral("instr(CAST(%1 AS BLOB), x'00') > 0");
    // Only the rows up to tURL_search_state.built are in the index; the
    // others are the build's to add (index_upkeep.h).
    const QString indexed = QStringLiteral("%1.rowid <= (SELECT built FROM tURL_search_state)");
    const QString c = searchedColumn(kind);
    const QString add =
        QStringLiteral("INSERT INTO tURL_search (rowid, %1) SELECT new.rowid, new.%1 WHERE %2; "
                       "INSERT INTO tURL_search_nul (id) SELECT new.rowid WHERE %2 AND %3; "
                       "UPDATE tURL_search_state SET top = new.rowid "
                       "WHERE new.rowid <= built AND (top IS NULL OR new.rowid > top); ")
            .arg(c, indexed.arg(QStringLiteral("new")), nul.arg(QStringLiteral("new.") + c));
    // The 'delete' rows are FTS5's way of taking a row's old text out of an
    // index whose text lives in another table.
    const QString remove = QStringLiteral("INSERT INTO tURL_search (tURL_search, rowid, %1) "
                                          "SELECT 'delete', old.rowid, old.%1 WHERE %2; "
                                          "DELETE FROM tURL_search_nul WHERE id = old.rowid; ")
                               .arg(c, indexed.arg(QStringLiteral("old")));
    return {
        QStringLiteral("CREATE VIRTUAL TABLE tURL_search USING fts5(%1, content='tURL', content_rowid='rowid', "
                       "tokenize='trigram', detail=none, columnsize=0)")
            .arg(c),
        QStringLiteral("CREATE TABLE tURL_search_nul (id INTEGER PRIMARY KEY)"),
        QStringLiteral("CREATE TABLE tURL_search_state (built INTEGER, top INTEGER)"),
        QStringLiteral("CREATE TRIGGER tURL_search_insert AFTER INSERT ON tURL BEGIN %1END").arg(add),
        QStringLiteral("CREATE TRIGGER tURL_search_delete AFTER DELETE ON tURL BEGIN %1END").arg(remove),
        QStringLiteral("CREATE TRIGGER tURL_search_update AFTER UPDATE ON tURL BEGIN %1%2END").arg(remove, add),
    };
}

QStringList searchIndexNames()
{
    return {QStringLiteral("tURL_search"),        QStringLiteral("tURL_search_nul"),
            QStringLiteral("tURL_search_state"),  QStringLiteral("tURL_search_insert"),
            QStringLiteral("tURL_search_delete"), QStringLiteral("tURL_search_update")};
}

QString storeSchemaSql(StoreKind kind)
{
    QString columns = QStringLiteral(
                          "    Title VARCHAR(%1)\n"
                          "        CONSTRAINT Title_length CHECK (length(Title) <= %1),\n"
                          "    URL VARCHAR(%2)\n"
                          "        CONSTRAINT URL_length CHECK (length(URL) <= %2)")
                          .arg(kTitleMaxChars)
                          .arg(kUrlMaxChars);
    if (kind == StoreKind::Captures)
        columns += QStringLiteral(",\n    Text LONGTEXT");
    // A new store's index holds every row of its empty table.
    return QStringLiteral("CREATE TABLE tURL (\n%1\n);\n"
                          "CREATE INDEX tURL_Title ON tURL (Title);\n%3;\n%2;\n"
                          "INSERT INTO tURL_search_state (built, top) VALUES (%4, NULL);\n")
        .arg(columns, searchIndexStatements(kind).join(QStringLiteral(";\n")), QLatin1String(kTitleOrderIndex))
        .arg(kSearchIndexComplete);
}

namespace {

Status buildStore(const QString &path, StoreKind kind)
{
    sqlite3 *handle = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](const QString &what) {
        const QString detail = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(handle);
        return Status::failure(QStringLiteral("The store '%1' could not be made: %2 (%3).")
                                   .arg(QDir::toNativeSeparators(path), what, detail));
    };
    if (rc != SQLITE_OK)
        return fail(QStringLiteral("the file could not be created"));
    if (Status s = registerSqlFunctions(handle, detail::textIsUtf8(handle)); !s) {
        sqlite3_close(handle);
        return s;
    }
    // A rollback journal (not WAL) keeps a store a single file that also
    // opens from a read-only folder; synchronous=FULL makes each commit wait
    // for the disk.
    const QString sql = QStringLiteral("PRAGMA journal_mode=DELETE;\n"
                                       "PRAGMA synchronous=FULL;\n"
                                       "PRAGMA application_id=1347177265;\n" // "PLK1"
                                       "PRAGMA user_version=%2;\n"
                                       "BEGIN;\n%1COMMIT;\n")
                            .arg(storeSchemaSql(kind))
                            .arg(kSchemaVersion);
    rc = sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(QStringLiteral("the table could not be made"));
    rc = sqlite3_close(handle);
    handle = nullptr;
    if (rc != SQLITE_OK)
        return Status::failure(QStringLiteral("The store '%1' could not be made: closing it failed.")
                                   .arg(QDir::toNativeSeparators(path)));
    return Status::success();
}

} // namespace

Status createStore(const QString &path, StoreKind kind)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        return Status::failure(QStringLiteral("The store '%1' already exists.").arg(shown));
    if (!info.absoluteDir().exists())
        return Status::failure(
            QStringLiteral("The store '%1' could not be made: its folder does not exist.").arg(shown));

    const QString temporary = QStringLiteral("%1.new-%2-%3")
                                  .arg(info.absoluteFilePath())
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    QFile::remove(temporary + QStringLiteral("-journal"));
    if (Status s = buildStore(temporary, kind); !s) {
        QFile::remove(temporary);
        QFile::remove(temporary + QStringLiteral("-journal"));
        return s;
    }
    // link() will not replace a store that appeared meanwhile (another copy of
    // the program making it at the same moment): then that one is kept.
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(info.absoluteFilePath());
    bool placed = ::link(from.constData(), to.constData()) == 0;
    if (placed) {
        QFile::remove(temporary);
    } else if (!QFileInfo::exists(path)) {
        // A file system without hard links.
        placed = QFile::rename(temporary, path);
    }
    if (!placed) {
        QFile::remove(temporary);
        if (QFileInfo::exists(path))
            return Status::failure(QStringLiteral("The store '%1' already exists.").arg(shown));
        return Status::failure(QStringLiteral("The store '%1' could not be put in place.").arg(shown));
    }
    return Status::success();
}

Status createMissingStores(const QString &directory, QStringList *created)
{
    if (!QFileInfo(directory).isDir())
        return Status::failure(
            QStringLiteral("The folder '%1' does not exist.").arg(QDir::toNativeSeparators(directory)));
    for (StoreKind kind : {StoreKind::Bookmarks, StoreKind::Captures}) {
        const QString path = QDir(directory).filePath(storeFileName(kind));
        if (QFileInfo::exists(path))
            continue;
        if (Status s = createStore(path, kind); !s)
            return s;
        if (created)
            created->append(path);
    }
    return Status::success();
}

// --- Opening, and bringing an earlier build's store up to date --------------

namespace {

QVariant scalar(Database &database, const QString &sql, const QVariantList &parameters = {})
{
    QVariant value;
    // A read that fails leaves no value, which every caller takes as "not
    // there"; the step that then needs it fails with a reason of its own.
    (void)database.forEachRow(sql, parameters, [&value](const QVariantList &row) {
        value = row.value(0);
        return false;
    });
    return value;
}

const QRegularExpression &collationClause()
{
    static const QRegularExpression re(
        QStringLiteral("\\s+COLLATE\\s+(\"%1\"|'%1'|\\[%1\\]|`%1`|%1\\b)").arg(QLatin1String(kCaselessCollation)),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString withoutCollation(QString sql)
{
    return sql.remove(collationClause());
}

// The earlier build declared Title with the program's own collation, which
// any other tool lacks. SQLite cannot change a column's collation in place:
// the table is made again under a new name, every row copied with its row
// id, and its indexes and triggers made again, all without the collation.
Status rebuildWithoutCollation(Database &database)
{
    const QString tableSql = scalar(database, QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'table' "
                                                             "AND name = 'tURL' COLLATE NOCASE"))
                                 .toString();
    static const QRegularExpression head(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\"tURL\"|\\[tURL\\]|`tURL`|tURL\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    QString newSql = withoutCollation(tableSql);
    if (!head.match(newSql).hasMatch())
        return Status::failure(QStringLiteral("The table tURL has a form this program does not know."));
    newSql.replace(head, QStringLiteral("CREATE TABLE tURL_upgrade"));

    // A list read only in part would drop columns, or indexes and triggers, with the old table.
    QStringList columns;
    if (Status s = database.forEachRow(QStringLiteral("SELECT name FROM pragma_table_info('tURL')"), {},
                                       [&columns](const QVariantList &row) {
                                           columns.append(detail::quoteIdentifier(row.value(0).toString()));
                                           return true;
                                       });
        !s)
        return s;
    QStringList others; // the table's own indexes and triggers, ours apart
    const QString othersSql = QStringLiteral("SELECT sql FROM sqlite_schema WHERE tbl_name = 'tURL' COLLATE NOCASE "
                                             "AND type IN ('index', 'trigger') AND sql IS NOT NULL "
                                             "AND name NOT LIKE 'tURL[_]search*' ORDER BY type, name");
    if (Status s = database.forEachRow(othersSql, {}, [&others](const QVariantList &row) {
            others.append(withoutCollation(row.value(0).toString()));
            return true;
        });
        !s)
        return s;
    const QString list = columns.join(QStringLiteral(", "));
    const QStringList steps = {
        newSql,
        QStringLiteral("INSERT INTO tURL_upgrade (rowid, %1) SELECT rowid, %1 FROM tURL").arg(list),
        QStringLiteral("DROP TABLE tURL"),
        // Views a user made on tURL must not stop the rename.
        QStringLiteral("PRAGMA legacy_alter_table = ON"),
        QStringLiteral("ALTER TABLE tURL_upgrade RENAME TO tURL"),
        QStringLiteral("PRAGMA legacy_alter_table = OFF"),
    };
    for (const QString &sql : steps + others) {
        if (Status s = database.execute(sql); !s)
            return s;
    }
    return Status::success();
}

} // namespace

std::optional<StoreKind> openStoreKind(Database &database)
{
    QStringList columns;
    // A read that fails finds no columns: no store, which the caller's own statement then tells.
    (void)database.forEachRow(QStringLiteral("SELECT name FROM pragma_table_info('tURL')"), {},
                              [&columns](const QVariantList &row) {
                                  columns.append(row.value(0).toString());
                                  return true;
                              });
    if (columns.isEmpty())
        return std::nullopt;
    return columns.contains(QStringLiteral("Text"), Qt::CaseInsensitive) ? StoreKind::Captures
                                                                         : StoreKind::Bookmarks;
}

namespace {

bool hasTitleOrderIndex(Database &database)
{
    const QString sql = scalar(database, QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'index' AND name = ?"),
                               {QLatin1String(kTitleOrderIndexName)})
                            .toString();
    return sql.simplified() == QLatin1String(kTitleOrderIndex);
}

} // namespace

Status openStore(Database &database, const QString &path)
{
    if (Status s = database.open(path); !s)
        return s;
    if (database.isReadOnly())
        return Status::success();
    const std::optional<StoreKind> kind = openStoreKind(database);
    if (!kind)
        return Status::success(); // the caller's own statement tells what is wrong
    const QString tableSql =
        scalar(database, QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'tURL' "
                                        "COLLATE NOCASE"))
            .toString();
    const bool collation = tableSql.contains(collationClause());
    const bool titleOrder = hasTitleOrderIndex(database);
    const bool current = scalar(database, QStringLiteral("PRAGMA user_version")).toInt() >= kSchemaVersion;
    if (collation || !titleOrder || !current) {
        Status s = database.execute(QStringLiteral("BEGIN IMMEDIATE"));
        const bool began = s.ok();
        if (s && collation)
            s = rebuildWithoutCollation(database);
        // One of another form under the same name (a user's own) is replaced.
        if (s && !titleOrder)
            s = database.execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(kTitleOrderIndexName)));
        if (s && !titleOrder)
            s = database.execute(QLatin1String(kTitleOrderIndex));
        if (s)
            s = database.execute(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
        if (s)
            s = database.execute(QStringLiteral("COMMIT"));
        if (!s) {
            // Busy, or refused: the store opens as it was, and the next open tries again.
            qCWarning(lcDb).noquote() << "The store" << path << "was not brought up to date:" << s.message();
            if (began)
                database.rollBack();
        }
    }
    // The search index is the one part brought up to date in the background.
    keepSearchIndex(database, *kind);
    return Status::success();
}

} // namespace db
