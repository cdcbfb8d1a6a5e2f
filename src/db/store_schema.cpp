/*
 * Names the two page stores, writes their table layout as SQL and makes empty SQLite files from
 * it. createMissingStores calls createStore for an absent file; that has buildStore write a whole
 * database under a temporary name, then gives it the final name, so a half-made store never stands
 * at the real path. A failing step ends the work and hands its Status up to the caller.
 */
#include "db/store_schema.h"

#include "db/sql_functions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <unistd.h>

namespace db {

QString storeFileName(StoreKind kind)
{
    return kind == StoreKind::Bookmarks ? QStringLiteral("url.mdb") : QStringLiteral("webcapt.mdb");
}

// The folder is dropped and letter case ignored, so "/data/URL.MDB" gives Bookmarks; a name that
// is neither store's gives nullopt.
std::optional<StoreKind> storeKindForFileName(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    if (name.compare(QLatin1String("url.mdb"), Qt::CaseInsensitive) == 0)
        return StoreKind::Bookmarks;
    if (name.compare(QLatin1String("webcapt.mdb"), Qt::CaseInsensitive) == 0)
        return StoreKind::Captures;
    return std::nullopt;
}

QString storeSchemaSql(StoreKind kind)
{
    // Each arg() call fills the lowest-numbered marker left, wherever it stands, so the order of
    // the calls matters: the first number goes into both the declared width of Title and its
    // CHECK. A null passes a CHECK in SQLite, so either column may be null.
    QString columns = QStringLiteral(
                          "    Title VARCHAR(%1) COLLATE %3\n"
                          "        CONSTRAINT Title_length CHECK (length(Title) <= %1),\n"
                          "    URL VARCHAR(%2)\n"
                          "        CONSTRAINT URL_length CHECK (length(URL) <= %2)")
                          .arg(kTitleMaxChars)
                          .arg(kUrlMaxChars)
                          .arg(QLatin1String(kCaselessCollation));
    // The comma leads here because the column list above ends without one.
    if (kind == StoreKind::Captures)
        columns += QStringLiteral(",\n    Text LONGTEXT");
    return QStringLiteral("CREATE TABLE tURL (\n%1\n);\n"
                          "CREATE INDEX tURL_Title ON tURL (Title);\n")
        .arg(columns);
}

namespace {

Status buildStore(const QString &path, StoreKind kind)
{
    sqlite3 *handle = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The message is copied before the close, which frees it. A failed open can still leave a
    // handle that must be closed; when there is none, the text comes from rc and closing null does
    // nothing.
    auto fail = [&](const QString &what) {
        const QString detail = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(handle);
        return Status::failure(QStringLiteral("The store '%1' could not be made: %2 (%3).")
                                   .arg(QDir::toNativeSeparators(path), what, detail));
    };
    if (rc != SQLITE_OK)
        return fail(QStringLiteral("the file could not be created"));
    // Must come before the schema runs, because the index on Title needs the collation that column
    // names.
    if (Status s = registerSqlFunctions(handle); !s) {
        sqlite3_close(handle);
        return s;
    }
    // A rollback journal (not WAL) keeps a store a single file that also
    // opens from a read-only folder; synchronous=FULL makes each commit wait
    // for the disk.
    const QString sql = QStringLiteral("PRAGMA journal_mode=DELETE;\n"
                                       "PRAGMA synchronous=FULL;\n"
                                       "PRAGMA application_id=1347177265;\n" // "PLK1"
                                       "PRAGMA user_version=1;\n"
                                       "BEGIN;\n%1COMMIT;\n")
                            .arg(storeSchemaSql(kind));
    rc = sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(QStringLiteral("the table could not be made"));
    // The close is checked too, as createStore gives the file its final name only after success
    // here.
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
    // exists() follows a symbolic link and is false for a dangling one, so links are tested
    // separately.
    if (info.exists() || info.isSymLink())
        return Status::failure(QStringLiteral("The store '%1' already exists.").arg(shown));
    if (!info.absoluteDir().exists())
        return Status::failure(
            QStringLiteral("The store '%1' could not be made: its folder does not exist.").arg(shown));

    // The temporary file sits in the store's own folder because a hard link cannot cross file
    // systems. Process 4321 with random value 0x1a2b gives "url.mdb.new-4321-00001a2b".
    const QString temporary = QStringLiteral("%1.new-%2-%3")
                                  .arg(info.absoluteFilePath())
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // SQLite could take a leftover journal of this name as belonging to the new database and roll
    // it back into it.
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
    // After link() the file has two names; removing the temporary one leaves the store under its
    // final name.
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

// Stops at the first failure; a store made before it stays on disk and in created, which is
// appended to and may be null.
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

} // namespace db
