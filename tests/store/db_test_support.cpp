// SPDX-License-Identifier: GPL-3.0-or-later
#include "db_test_support.h"

#include "store/database.h"
#include "store/index_upkeep.h"
#include "store/page_stores.h"
#include "store/sql_functions.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace dbtest {

// With no rows, the store stays as createStore made it. For bookmarks the text of a Row is not
// used, because that insert names only Title and URL.
void makeStore(const QString &path, db::StoreKind kind, const QList<Row> &rows)
{
    const db::Status made = db::createStore(path, kind);
    QVERIFY2(made.ok(), qPrintable(made.message()));
    if (rows.isEmpty())
        return;
    db::Database database;
    const db::Status opened = database.open(path);
    QVERIFY2(opened.ok(), qPrintable(opened.message()));
    // All rows share one transaction, which avoids a commit for each. The checks return from this
    // function on failure, before COMMIT is reached.
    QVERIFY(database.execute(QStringLiteral("BEGIN")).ok());
    for (const Row &row : rows) {
        const db::Status s = kind == db::StoreKind::Bookmarks
            ? database.execute(QStringLiteral("INSERT INTO tURL (Title, URL) VALUES (?, ?)"), {row.title, row.url})
            : database.execute(QStringLiteral("INSERT INTO tURL (Title, URL, Text) VALUES (?, ?, ?)"),
                               {row.title, row.url, row.text});
        QVERIFY2(s.ok(), qPrintable(s.message()));
    }
    QVERIFY(database.execute(QStringLiteral("COMMIT")).ok());
}

// Runs the statements through a bare SQLite handle, so a test can build files that createStore
// would not. The SQL functions are registered first so that statements may use them.
void makeSqliteFile(const QString &path, const QString &statements)
{
    sqlite3 *handle = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &handle,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
             SQLITE_OK);
    const db::Status registered = db::registerSqlFunctions(handle, false);
    char *error = nullptr;
    const int rc = sqlite3_exec(handle, statements.toUtf8().constData(), nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(handle);
    // Both results are checked only after the handle is closed and the message copied, because a
    // failed check returns at once and would skip that work.
    QVERIFY2(registered, qPrintable(registered.message()));
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

// A file that cannot be opened gives an empty list. A read that fails gives a single row with the
// error message instead of the rows gathered so far, so a comparison shows the reason.
QList<QVariantList> rowsOf(const QString &path, const QString &sql)
{
    QList<QVariantList> rows;
    db::Database database;
    if (!database.open(path))
        return rows;
    if (const db::Status s = database.forEachRow(sql, {}, [&rows](const QVariantList &row) {
            rows.append(row);
            return true;
        });
        !s)
        return {QVariantList{s.message()}};
    return rows;
}

QList<QVariantList> allRows(const QString &path)
{
    return rowsOf(path, QStringLiteral("SELECT * FROM tURL ORDER BY rowid"));
}

// Reads with the program's own kBookmarkStatement rather than by rowid as allRows does, and takes
// its first column as the title.
QStringList titlesInOrder(const QString &path)
{
    QStringList titles;
    db::Database database;
    if (!database.open(path))
        return titles;
    // A read that fails gives its reason as the one title, for the comparison to show.
    if (const db::Status s = database.forEachRow(QString::fromLatin1(db::kBookmarkStatement), {},
                                                 [&titles](const QVariantList &row) {
                                                     titles.append(row.at(0).toString());
                                                     return true;
                                                 });
        !s)
        return {s.message()};
    return titles;
}

// SQLite answers a sound file with the single line "ok" and a damaged one with a line for each
// problem found. Errors from opening or reading come back the same way, so comparing with "ok"
// covers all of them.
QString integrityCheck(const QString &path)
{
    QStringList lines;
    db::Database database;
    if (const db::Status s = database.open(path); !s)
        return s.message();
    const db::Status s = database.forEachRow(QStringLiteral("PRAGMA integrity_check"), {},
                                             [&lines](const QVariantList &row) {
                                                 lines.append(row.at(0).toString());
                                                 return true;
                                             });
    if (!s)
        return s.message();
    return lines.join(QLatin1Char('\n'));
}

// Qt Test calls this after each test function, so background index work begun by one test is
// waited for before the next starts. A subclass with its own cleanup() must call this one too.
void StoreTestCase::cleanup()
{
    db::waitForSearchIndexUpkeep();
}

// Polls for up to 60 seconds, with events still processed meanwhile.
void trustIndex(const QString &path)
{
    db::Database database;
    const db::Status opened = db::openStore(database, path);
    QVERIFY2(opened.ok(), qPrintable(opened.message()));
    const std::optional<db::StoreKind> kind = db::openStoreKind(database);
    QVERIFY(kind);
    // As a search asks: a large index is trusted on that look alone.
    QVERIFY2(QTest::qWaitFor([&] { return db::searchIndexTrusted(database, *kind); }, 60000),
             qPrintable(QStringLiteral("the search index of %1 was not trusted").arg(path)));
}

// The helper is this same test program; childRole at the end of the file turns it into one when
// the role variable is set.
QString childProgram()
{
    return QCoreApplication::applicationFilePath();
}

// Any old file goes first, so "missing" needs nothing more. A value with no branch of its own ends
// as a normal store holding the one row "kept".
void makeBadStore(const QString &path, db::StoreKind kind, const QString &badness)
{
    QFile::remove(path);
    if (badness == QLatin1String("missing"))
        return;
    if (badness == QLatin1String("not a database")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 6800 bytes of text without SQLite's file header. An empty file would not do, as SQLite
        // accepts that as an empty database.
        f.write(QByteArray("This is a letter, not a database.\n").repeated(200));
        return;
    }
    if (badness == QLatin1String("no tURL")) {
        makeSqliteFile(path, QStringLiteral("CREATE TABLE other (Title TEXT, URL TEXT); "
                                            "INSERT INTO other VALUES ('kept', 'https://kept.example/');"));
        return;
    }
    makeStore(path, kind, {{QStringLiteral("kept"), QStringLiteral("https://kept.example/"), QStringLiteral("kept text")}});
    // Must come last: makeStore still has to write to the file.
    if (badness == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

// Returns once the helper has reported its lock, so the test cannot run ahead of it. If the helper
// ends or stays silent for 30 seconds, locked_ is false.
StoreLocker::StoreLocker(const QString &path)
{
    child_.start("exclusive", path);
    locked_ = child_.linesUntil([](const QStringList &lines) { return lines.contains(QLatin1String("locked")); })
                  .contains(QLatin1String("locked"));
}

StoreLocker::~StoreLocker()
{
    release();
}

void StoreLocker::release()
{
    // Closing its input ends the helper's transaction and the helper.
    QProcess &process = child_.process;
    if (process.state() == QProcess::NotRunning)
        return;
    // End of input lets runLocker leave its loop, roll back and exit. A helper that hangs is
    // killed after 10 seconds, and the system then drops its file locks.
    process.closeWriteChannel();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Standard error goes straight to the test's own output, which leaves standard output for the
// lines that linesUntil reads.
void Child::start(const char *role, const QString &store)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildRoleVariable), QString::fromLatin1(role));
    env.insert(QString::fromLatin1(kChildStoreVariable), store);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(childProgram(), {});
}

// The condition is asked before the first read and then after each chunk, so the result can hold
// more lines than it needed. The 30 seconds apply to each wait, not to the whole call; on a
// timeout the lines so far are returned and the caller must check them.
QStringList Child::linesUntil(const std::function<bool(const QStringList &)> &done)
{
    QStringList lines;
    QByteArray partial;
    while (!done(lines)) {
        if (!process.waitForReadyRead(30000))
            break;
        partial += process.readAllStandardOutput();
        qsizetype nl;
        // A chunk may end inside a line, and the rest is kept for the next one: "1\n2" followed by
        // "\n3\n" gives 1, then 2 and 3.
        while ((nl = partial.indexOf('\n')) >= 0) {
            lines.append(QString::fromLatin1(partial.left(nl)));
            partial.remove(0, nl + 1);
        }
    }
    return lines;
}

// Needed because the opener never ends by itself and the writer runs for a very long time.
Child::~Child()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(10000);
    }
}

// --- The helper roles -------------------------------------------------------
//
// The test program started with PATHLARK_DB_TEST_CHILD set does one helper job
// and ends before the test main runs:
//   writer     adds capture rows one by one through the page-store command,
//              printing the number of each row whose add has returned
//   exclusive  holds an exclusive lock (BEGIN EXCLUSIVE) until stdin closes
//   reserved   holds a write lock (BEGIN IMMEDIATE) until stdin closes
//   opener     opens the store as the program does, which has its search
//              index mended in the background, and waits to be killed
namespace {

[[noreturn]] void runOpener(const QString &store)
{
    db::Database database;
    if (const db::Status s = db::openStore(database, store); !s) {
        std::fprintf(stderr, "%s\n", qPrintable(s.message()));
        std::_Exit(1);
    }
    std::printf("opened\n");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

[[noreturn]] void runWriter(const QString &store)
{
    // Large rows, so that a kill lands in the middle of a commit often.
    const QString text(64 * 1024, QLatin1Char('x'));
    for (int n = 1; n <= 1000000; ++n) {
        const db::Status s = db::addCapture(store, QStringLiteral("row %1").arg(n),
                                            QStringLiteral("https://example.com/%1").arg(n), text);
        if (!s) {
            std::fprintf(stderr, "%s\n", qPrintable(s.message()));
            std::_Exit(1);
        }
        // Printed only after the add succeeded, and flushed because output to a pipe is otherwise
        // buffered. A test that has read n can therefore expect rows 1 to n after a kill; row n +
        // 1 may or may not be there.
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
    std::_Exit(0);
}

[[noreturn]] void runLocker(const QString &store, const char *begin)
{
    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(store).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_exec(handle, begin, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "lock failed: %s\n", sqlite3_errmsg(handle));
        std::_Exit(1);
    }
    // BEGIN IMMEDIATE takes its lock at once; make the exclusive one real too.
    sqlite3_exec(handle, "DELETE FROM tURL WHERE 0", nullptr, nullptr, nullptr);
    std::printf("locked\n");
    std::fflush(stdout);
    // Input also ends if the parent process dies, so the lock does not outlive the test run.
    while (std::fgetc(stdin) != EOF) {
    }
    sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    std::_Exit(0);
}

// Without the variable this returns and the test program goes on as usual. The role functions
// never return, so reaching the last lines means that the role is unknown.
int runChildRoleIfAsked()
{
    const QByteArray role = qgetenv(kChildRoleVariable);
    if (role.isEmpty())
        return 0;
    const QString store = qEnvironmentVariable(kChildStoreVariable);
    if (role == "writer")
        runWriter(store);
    if (role == "exclusive")
        runLocker(store, "BEGIN EXCLUSIVE");
    if (role == "reserved")
        runLocker(store, "BEGIN IMMEDIATE");
    if (role == "opener")
        runOpener(store);
    std::fprintf(stderr, "unknown helper role %s\n", role.constData());
    std::_Exit(2);
}

// The initialiser does the work: it runs before main, so a helper never starts the tests.
// Initialisation order between source files is not fixed, so the roles must not rely on globals
// elsewhere that are set up at run time.
[[maybe_unused]] const int childRole = runChildRoleIfAsked();

} // namespace
} // namespace dbtest
