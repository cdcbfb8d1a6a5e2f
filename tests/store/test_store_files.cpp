// SPDX-License-Identifier: GPL-3.0-or-later
// Store files as the program meets them: made by the schema code, missing,
// not databases, of the wrong shape, read-only, locked by another process,
// left behind by a writer that was killed; and where the stores live.
#include "store/database.h"
#include "store/file_access.h"
#include "store/index_upkeep.h"
#include "store/page_stores.h"
#include "store/store_schema.h"
#include "db_test_support.h"
#include "support/test_registry.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives the SHA-256 of the file's whole contents, or an empty array when the file cannot be
// opened. Tests take it before and after an operation to show that not one byte changed; for a
// missing file both sides are empty arrays and compare equal.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds. The
// tests share no members: those that touch the disk work in temporary folders of their own, so one
// test's files never reach another.
class StoreFilesTest : public dbtest::StoreTestCase {
    Q_OBJECT

private slots:
    void schemaHasTheStoresLayout_data();
    void schemaHasTheStoresLayout();
    void createStoreRefusesExistingFile();
    void createMissingStoresLeavesExistingOnes();
    void makeStoresProgram();
    void badStoreFiles_data();
    void badStoreFiles();
    void readOnlyStoreOpensAndRefusesWrites();
    void storeLockedByAnotherProcess();
    void storeWithWriteLockStillReadable();
    void storeSurvivesKilledWriter();
    void storeLocationDecision_data();
    void storeLocationDecision();
    void userCopyMadeFromInstalledStore();
    void userStoreMadeWhenNoneInstalled();
    void userCopyKeptOnceMade();
    void realDirectoryWritability();
};

void StoreFilesTest::schemaHasTheStoresLayout_data()
{
    // The kind goes through the table as an int and is cast back to db::StoreKind after it is
    // fetched.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("url.mdb") << int(db::StoreKind::Bookmarks) << QStringList{"Title", "URL"};
    QTest::newRow("webcapt.mdb") << int(db::StoreKind::Captures) << QStringList{"Title", "URL", "Text"};
}

void StoreFilesTest::schemaHasTheStoresLayout()
{
    QFETCH(int, kind);
    QFETCH(QStringList, columns);
    QTemporaryDir dir;
    const QString path = dir.filePath(db::storeFileName(db::StoreKind(kind)));
    QVERIFY(db::createStore(path, db::StoreKind(kind)));
    db::Database database;
    QVERIFY(database.open(path));
    QStringList names;
    // Column 1 of a table_info row is the column's name. The rows come in table order, so the
    // comparison below checks the order of the columns as well as their names. Returning true asks
    // for the next row.
    QVERIFY(database.forEachRow(QStringLiteral("PRAGMA table_info(tURL)"), {}, [&names](const QVariantList &row) {
        names.append(row.at(1).toString());
        return true;
    }));
    QCOMPARE(names, columns);
    QStringList indexed;
    // An index that does not exist gives no rows here rather than an error, so a missing
    // tURL_Title shows up as an empty list in the comparison.
    QVERIFY(database.forEachRow(QStringLiteral("SELECT name FROM pragma_index_info('tURL_Title')"), {},
                                [&indexed](const QVariantList &row) {
                                    indexed.append(row.at(0).toString());
                                    return true;
                                }));
    QCOMPARE(indexed, QStringList{"Title"});
    // Only SQLite's own SQL in the schema: no collation or function of the
    // program's, so that any SQLite tool can check and change the store.
    QStringList schema;
    // SQLite keeps a null sql for the indexes it makes by itself, hence the condition.
    QVERIFY(database.forEachRow(QStringLiteral("SELECT sql FROM sqlite_schema WHERE sql IS NOT NULL"), {},
                                [&schema](const QVariantList &row) {
                                    schema.append(row.at(0).toString());
                                    return true;
                                }));
    QVERIFY2(!schema.join(QLatin1Char('\n')).contains(QLatin1String("PATHLARK"), Qt::CaseInsensitive),
             qPrintable(schema.join(QLatin1Char('\n'))));
    QCOMPARE(db::checkSearchIndex(database, db::StoreKind(kind)).health, db::SearchIndexHealth::Sound);
    QString journal;
    QVERIFY(database.forEachRow(QStringLiteral("PRAGMA journal_mode"), {}, [&journal](const QVariantList &row) {
        journal = row.at(0).toString();
        return false;
    }));
    QCOMPARE(journal, QStringLiteral("delete"));
    // Closed first, so that the folder listing below sees what is left once no connection is open.
    database.close();
    QCOMPARE(dbtest::integrityCheck(path), QStringLiteral("ok"));
    // Nothing but the store is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{db::storeFileName(db::StoreKind(kind))});
}

void StoreFilesTest::createStoreRefusesExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("url.mdb"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("mine");
    f.close();
    // The file in the way is not even a database: its being there is enough for the refusal, and
    // its four bytes must come through unchanged.
    const db::Status s = db::createStore(path, db::StoreKind::Bookmarks);
    QVERIFY(!s);
    QVERIFY2(s.message().contains(QLatin1String("already exists")), qPrintable(s.message()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("mine"));
    // The folders above a new store are not made for it; a path through missing ones is a failure.
    QVERIFY(!db::createStore(dir.filePath(QStringLiteral("no/such/folder/url.mdb")), db::StoreKind::Bookmarks));
}

void StoreFilesTest::createMissingStoresLeavesExistingOnes()
{
    QTemporaryDir dir;
    const QString url = dir.filePath(QStringLiteral("url.mdb"));
    dbtest::makeStore(url, db::StoreKind::Bookmarks, {{QStringLiteral("kept"), QStringLiteral("u"), {}}});
    QStringList created;
    // Only the stores made by this call are listed, by full path. The bookmark store was there
    // already, so it is absent from the list and keeps its one row.
    QVERIFY(db::createMissingStores(dir.path(), &created));
    QCOMPARE(created, QStringList{dir.filePath(QStringLiteral("webcapt.mdb"))});
    QCOMPARE(dbtest::allRows(url).size(), 1);
    // Emptied so that the next check speaks of the second call alone, which finds both stores in
    // place and must still succeed.
    created.clear();
    QVERIFY(db::createMissingStores(dir.path(), &created));
    QVERIFY(created.isEmpty());
    // The list may be left out. A missing folder is an error and is not created.
    QVERIFY(!db::createMissingStores(dir.filePath(QStringLiteral("absent"))));
}

void StoreFilesTest::makeStoresProgram()
{
    // The macro is a string literal, joined to the rest of the path at compile time. Where the
    // tool was not built the test is skipped, not failed.
    const QString program = QStringLiteral(PATHLARK_BUILD_APP_DIR "/tools/pathlark_make_stores");
    if (!QFileInfo(program).isExecutable())
        QSKIP("pathlark_make_stores is not built");
    QTemporaryDir dir;
    QProcess run;
    run.start(program, {dir.path()});
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitCode(), 0);
    for (db::StoreKind kind : {db::StoreKind::Bookmarks, db::StoreKind::Captures}) {
        const QString path = dir.filePath(db::storeFileName(kind));
        // A capture needs the Text column, which only the capture store has, so adding one must
        // fail on the bookmark store. Title and URL are in both, so addBookmark works on either.
        // Together the two calls show that each file got the layout its name calls for.
        QCOMPARE(db::addCapture(path, QStringLiteral("t"), QStringLiteral("u"), QStringLiteral("x")).ok(),
                 kind == db::StoreKind::Captures);
        QVERIFY(db::addBookmark(path, QStringLiteral("t"), QStringLiteral("u")));
    }
    // Without a folder to work in the program must report an error through its exit code.
    run.start(program, {});
    QVERIFY(run.waitForFinished(30000));
    QVERIFY(run.exitCode() != 0);
}

void StoreFilesTest::badStoreFiles_data()
{
    // opens says whether Database::open is expected to succeed, and messagePart is text that the
    // first failure must contain, whether it comes from opening or from the statement run
    // afterwards.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("missing") << "missing" << false << "does not exist";
    QTest::newRow("a folder") << "folder" << false << "folder";
    QTest::newRow("random bytes") << "random" << false << "not a database";
    QTest::newRow("text file") << "text" << false << "not a database";
    QTest::newRow("truncated store") << "truncated" << false << "";
    // SQLite takes a file of no bytes for a new, empty database, so opening succeeds and the first
    // statement to name the table is what fails.
    QTest::newRow("empty file") << "empty" << true << "no such table: tURL";
    QTest::newRow("database without tURL") << "other" << true << "no such table: tURL";
}

void StoreFilesTest::badStoreFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, opens);
    QFETCH(QString, messagePart);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("webcapt.mdb"));
    // The QFile is closed, and its bytes flushed, when the lambda returns, so what the database
    // opens later is the complete content.
    auto write = [&path](const QByteArray &bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    if (kind == u"folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == u"random") {
        // A xorshift generator with a fixed start value, so every run gets the same bytes and a
        // failure can be repeated. Each step keeps the low eight bits: the first gives x =
        // 0x2B1F4D63 and so the byte 0x63, which already differs from the "S" that begins an
        // SQLite header.
        QByteArray bytes(16384, '\0');
        quint32 x = 2463534242u;
        for (char &b : bytes) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            b = char(x);
        }
        write(bytes);
    } else if (kind == u"text") {
        write("Title,URL\nExample,https://example.com/\n");
    } else if (kind == u"truncated") {
        // A real store with many rows, cut in the middle.
        const QString whole = dir.filePath(QStringLiteral("whole.mdb"));
        // 200 rows of 2,000 characters make at least 400,000 bytes, so half the file still has the
        // header at its start but has lost many of the pages it refers to.
        QList<dbtest::Row> rows;
        for (int i = 0; i < 200; ++i)
            rows.append({QStringLiteral("t%1").arg(i), QStringLiteral("u"), QString(2000, QLatin1Char('x'))});
        dbtest::makeStore(whole, db::StoreKind::Captures, rows);
        QFile f(whole);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        write(bytes.left(bytes.size() / 2));
    } else if (kind == u"empty") {
        write(QByteArray());
    } else if (kind == u"other") {
        // A sound SQLite file whose only table has another name: it opens, and fails when tURL is
        // asked for.
        dbtest::makeSqliteFile(path, QStringLiteral("CREATE TABLE bookmarks (Title, URL);"));
    }
    // Taken once the bad file is in place and before anything opens it, so the comparison at the
    // end covers both the open and the capture command.
    const QByteArray before = fileHash(path);

    db::Database database;
    const db::Status opened = database.open(path);
    // Follows the first step that fails: the open, then the statement, then for the cut store the
    // reading of its rows. If every step succeeds it ends as success, and the check below fails
    // the test.
    db::Status failure = opened;
    if (opened) {
        db::Result<db::RecordSet> records = database.openRecordset(QString::fromLatin1(db::kCaptureStatement));
        failure = records ? db::Status::success() : records.status();
        if (kind == u"truncated" && records) {
            // A cut file may open; it must then fail on the rows it lost.
            bool failed = false;
            // The negations test whether the read and the move succeeded, not what the value is.
            // The third column is read in every row because damage may lie in pages that neither
            // opening the store nor running the statement touches.
            while (!records->eof() && !failed) {
                failed = !records->value(2) || !records->moveNext();
            }
            failure = failed ? db::Status::failure(QStringLiteral("read failed")) : db::Status::success();
        }
    }
    // For the truncated store the right side becomes opened.ok() itself, so either outcome is
    // accepted; where SQLite notices the cut is left open. For the other kinds it is just opens.
    QCOMPARE(opened.ok(), opens || (kind == u"truncated" && opened.ok()));
    QVERIFY2(!failure, "a bad store must fail");
    QVERIFY2(failure.message().contains(messagePart), qPrintable(failure.message()));
    database.close();

    // The capture command reports the same and changes nothing.
    const db::Status added = db::addCapture(path, QStringLiteral("t"), QStringLiteral("u"), QStringLiteral("x"));
    QVERIFY(!added);
    QVERIFY(!added.message().isEmpty());
    QCOMPARE(fileHash(path), before);
    // The hashes cannot tell this case, as a missing file has an empty one; the capture command
    // must not have created the store it was asked to write to.
    if (kind == u"missing")
        QVERIFY(!QFileInfo::exists(path));
}

void StoreFilesTest::readOnlyStoreOpensAndRefusesWrites()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("url.mdb"));
    dbtest::makeStore(path, db::StoreKind::Bookmarks, {{QStringLiteral("kept"), QStringLiteral("https://k/"), {}}});
    // The write bits go only after makeStore has filled the file.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QByteArray before = fileHash(path);
    // Also as root, for whom the permission bits stop nothing.
    QVERIFY(!db::isWritableForUs(path));

    db::Database database;
    // A store that cannot be written is still opened, for reading, and the connection says so
    // through isReadOnly.
    const db::Status opened = database.open(path);
    QVERIFY2(opened.ok(), qPrintable(opened.message()));
    QVERIFY(database.isReadOnly());
    db::Result<db::RecordSet> records = database.openRecordset(QString::fromLatin1(db::kBookmarkStatement));
    QVERIFY(records);
    // A newly opened recordset stands on its first row, so the value can be read without a move.
    QCOMPARE(records->value(0)->toString(), QStringLiteral("kept"));
    // The refusal comes at addNew, edit and deleteCurrent themselves, before any field is set.
    const db::Status add = records->addNew();
    QVERIFY(!add);
    QVERIFY2(add.message().contains(QLatin1String("read-only")), qPrintable(add.message()));
    QVERIFY(!records->edit());
    QVERIFY(!records->deleteCurrent());
    // This goes past the recordset, so it shows that the connection refuses writes too and not
    // only the recordset's methods.
    const db::Status raw = database.execute(QStringLiteral("INSERT INTO tURL (Title) VALUES ('x')"));
    QVERIFY(!raw);
    QVERIFY2(raw.message().contains(QLatin1String("read-only")), qPrintable(raw.message()));
    records->close();
    database.close();

    const db::Status bookmark = db::addBookmark(path, QStringLiteral("new"), QStringLiteral("https://n/"));
    QVERIFY(!bookmark);
    QVERIFY2(bookmark.message().contains(QLatin1String("read-only")), qPrintable(bookmark.message()));
    // Searching needs no write access and goes on working.
    QCOMPARE(*db::searchTitles(path, QStringLiteral("kept")), QStringList{"https://k/"});
    QCOMPARE(fileHash(path), before);
}

void StoreFilesTest::storeLockedByAnotherProcess()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("url.mdb"));
    dbtest::makeStore(path, db::StoreKind::Bookmarks, {{QStringLiteral("kept"), QStringLiteral("https://k/"), {}}});
    dbtest::Child locker;
    locker.start("exclusive", path);
    // The test goes on only after the helper has reported its lock; without this wait the open
    // below could get in first and succeed.
    const QStringList lines = locker.linesUntil([](const QStringList &l) { return l.contains(QLatin1String("locked")); });
    QVERIFY2(lines.contains(QLatin1String("locked")), "the helper did not take the lock");

    QElapsedTimer clock;
    clock.start();
    db::Database database;
    // An exclusive lock in SQLite keeps out readers as well as writers, so the open already fails,
    // and the search further down with it.
    const db::Status opened = database.open(path);
    const qint64 openMs = clock.elapsed();
    QVERIFY(!opened);
    QVERIFY2(opened.message().contains(QLatin1String("in use by another program")), qPrintable(opened.message()));
    clock.restart();
    const db::Status added = db::addBookmark(path, QStringLiteral("new"), QStringLiteral("https://n/"));
    QVERIFY(!added);
    const db::Result<QStringList> found = db::searchTitles(path, QStringLiteral("kept"));
    QVERIFY(!found);
    // The times are only printed. No limit is checked, so a slow machine cannot fail the test.
    qInfo("locked store: open gave up after %lld ms, add and search after %lld ms", openMs, clock.elapsed());

    // Once the other process lets go, everything is there and writable.
    locker.process.closeWriteChannel();
    // Closing its input tells the helper to end. Its exit is awaited because the lock is surely
    // gone only then, and the add that follows must not race with it.
    QVERIFY(locker.process.waitForFinished(30000));
    QVERIFY(db::addBookmark(path, QStringLiteral("new"), QStringLiteral("https://n/")));
    QCOMPARE(dbtest::titlesInOrder(path), QStringList({"kept", "new"}));
}

void StoreFilesTest::storeWithWriteLockStillReadable()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("url.mdb"));
    dbtest::makeStore(path, db::StoreKind::Bookmarks, {{QStringLiteral("kept"), QStringLiteral("https://k/"), {}}});
    dbtest::Child writer;
    // SQLite's reserved lock is held by one writer at a time and still lets others read, unlike
    // the exclusive lock of the test above.
    writer.start("reserved", path);
    QVERIFY(writer.linesUntil([](const QStringList &l) { return !l.isEmpty(); }).contains(QLatin1String("locked")));
    // Another writer in the middle of its transaction: readers go on, a
    // second writer waits its bounded time and fails.
    QCOMPARE(*db::searchTitles(path, QStringLiteral("kept")), QStringList{"https://k/"});
    const db::Status added = db::addBookmark(path, QStringLiteral("new"), QStringLiteral("https://n/"));
    QVERIFY(!added);
    QVERIFY2(added.message().contains(QLatin1String("in use by another program")), qPrintable(added.message()));
    writer.process.closeWriteChannel();
    QVERIFY(writer.process.waitForFinished(30000));
    // The refused add left nothing behind, and neither did the helper's transaction.
    QCOMPARE(dbtest::titlesInOrder(path), QStringList{"kept"});
}

void StoreFilesTest::storeSurvivesKilledWriter()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("webcapt.mdb"));
    dbtest::makeStore(path, db::StoreKind::Captures);
    for (int round = 0; round < 3; ++round) {
        // The rows of earlier rounds stay in the store, so each round counts from here.
        const int before = int(dbtest::allRows(path).size());
        dbtest::Child writer;
        writer.start("writer", path);
        // Let it confirm some rows, then kill it wherever it is.
        const int wanted = 5 + 7 * round;
        // The rounds wait for 5, 12 and 19 lines, so the kill falls after a different number of
        // rows each time.
        const QStringList lines = writer.linesUntil([wanted](const QStringList &l) { return l.size() >= wanted; });
        QVERIFY2(lines.size() >= wanted, "the writer stopped early");
        writer.process.kill();
        QVERIFY(writer.process.waitForFinished(30000));
        // Shows that the writer died from the kill and had not ended by itself, which would have
        // tested nothing.
        QCOMPARE(writer.process.exitStatus(), QProcess::CrashExit);
        // Lines written before the kill but not yet read.
        QStringList all = lines;
        // What the writer had put in the pipe outlives it, and those rows count as confirmed too.
        // Leaving them out would make the number below too low and the upper bound on the rows
        // wrong.
        for (const QByteArray &line : writer.process.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                all.append(QString::fromLatin1(line));
        }
        // Each line is the number of a row the writer has stored, so the last one tells how many
        // must be found again.
        const int confirmed = all.last().toInt();

        // The first opening since the kill: if a transaction was cut short, SQLite finds its
        // journal here and rolls it back before the check reads the store.
        QCOMPARE(dbtest::integrityCheck(path), QStringLiteral("ok"));
        // The writer numbers its rows from 1 in every round, so titles repeat and a title may be
        // found from an earlier round; the row count catches what the titles cannot. With 0 rows
        // before and 7 as the last line, 7 or 8 rows are right: the eighth may have been committed
        // before its line was written.
        const QList<QVariantList> rows = dbtest::allRows(path);
        QSet<QString> titles;
        for (const QVariantList &row : rows)
            titles.insert(row.at(0).toString());
        for (int n = 1; n <= confirmed; ++n)
            QVERIFY2(titles.contains(QStringLiteral("row %1").arg(n)), qPrintable(QStringLiteral("row %1 lost").arg(n)));
        // At most the row in flight got in besides; none is half written.
        QVERIFY(rows.size() >= before + confirmed && rows.size() <= before + confirmed + 1);
        // 65,536 characters do not fit in a single page of any size SQLite allows, so each row is
        // spread over several and a partly written one would show.
        for (const QVariantList &row : rows)
            QCOMPARE(row.at(2).toString().size(), 64 * 1024);
    }
    // The store is still in use afterwards.
    QVERIFY(db::addCapture(path, QStringLiteral("after"), QStringLiteral("u"), QStringLiteral("t")));
}

void StoreFilesTest::storeLocationDecision_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("expected");
    QTest::newRow("writable program folder") << true << "/opt/pathlark/url.mdb";
    QTest::newRow("read-only program folder") << false << "/home/u/.local/share/pathlark/url.mdb";
}

void StoreFilesTest::storeLocationDecision()
{
    QFETCH(bool, writable);
    QFETCH(QString, expected);
    // The choice is made from the arguments alone: whether the folder is writable is passed in,
    // and the test creates neither of the two folders.
    QCOMPARE(db::chooseStorePath(QStringLiteral("/opt/pathlark"), QStringLiteral("url.mdb"), writable,
                                 QStringLiteral("/home/u/.local/share/pathlark")),
             expected);
}

void StoreFilesTest::userCopyMadeFromInstalledStore()
{
    QTemporaryDir program;
    QTemporaryDir user;
    // Neither this folder nor its parent exists yet, so locating the store has to make both.
    const QString userFolder = user.filePath(QStringLiteral("share/pathlark"));
    // The installed store carries a row here, only so that the copy can be told apart.
    const QString installed = program.filePath(QStringLiteral("url.mdb"));
    dbtest::makeStore(installed, db::StoreKind::Bookmarks, {{QStringLiteral("installed"), QStringLiteral("u"), {}}});
    // The installed store is read-only, as in a system folder. A copy that took over these
    // permissions would be of no use to the user, which is checked further down.
    QVERIFY(QFile::setPermissions(installed, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QByteArray installedHash = fileHash(installed);

    // Beside the program while its folder is writable; nothing copied.
    QCOMPARE(*db::locateStore(program.path(), QStringLiteral("url.mdb"), true, userFolder), installed);
    // Not even the user's folder is made when it is not needed.
    QVERIFY(!QFileInfo::exists(userFolder));

    // The program folder is in fact still writable; the false passed in is what decides.
    const db::Result<QString> located = db::locateStore(program.path(), QStringLiteral("url.mdb"), false, userFolder);
    QVERIFY2(located.ok(), qPrintable(located.message()));
    QCOMPARE(*located, QDir(userFolder).filePath(QStringLiteral("url.mdb")));
    // The row shows that the store was copied from the installed one and not made anew, which
    // would have left it empty.
    QCOMPARE(dbtest::titlesInOrder(*located), QStringList{"installed"});
    // The user's copy is the user's to write, the installed one stays as it was.
    QVERIFY(db::isWritableForUs(*located));
    QVERIFY(db::addBookmark(*located, QStringLiteral("mine"), QStringLiteral("https://m/")));
    QCOMPARE(fileHash(installed), installedHash);
    // No temporary file or journal from the copying stays beside the store.
    QCOMPARE(QDir(userFolder).entryList(QDir::Files), QStringList{"url.mdb"});
}

void StoreFilesTest::userStoreMadeWhenNoneInstalled()
{
    QTemporaryDir program;
    QTemporaryDir user;
    for (db::StoreKind kind : {db::StoreKind::Bookmarks, db::StoreKind::Captures}) {
        // Neither folder holds a store, so an empty one is made, and its kind follows from the
        // file name.
        const db::Result<QString> located = db::locateStore(program.path(), db::storeFileName(kind), false, user.path());
        QVERIFY2(located.ok(), qPrintable(located.message()));
        QCOMPARE(*located, user.filePath(db::storeFileName(kind)));
        // Adding a capture proves that the store made under that name has the Text column.
        QVERIFY(kind == db::StoreKind::Captures
                    ? db::addCapture(*located, QStringLiteral("t"), QStringLiteral("u"), QStringLiteral("x")).ok()
                    : db::addBookmark(*located, QStringLiteral("t"), QStringLiteral("u")).ok());
    }
    // A name that is neither installed nor one of the two stores' gives nothing to copy or to
    // make. Having no user folder to put the store in is a failure as well.
    QVERIFY(!db::locateStore(program.path(), QStringLiteral("other.mdb"), false, user.path()));
    QVERIFY(!db::locateStore(program.path(), QStringLiteral("url.mdb"), false, QString()));
}

void StoreFilesTest::userCopyKeptOnceMade()
{
    QTemporaryDir program;
    QTemporaryDir user;
    const QString installed = program.filePath(QStringLiteral("webcapt.mdb"));
    dbtest::makeStore(installed, db::StoreKind::Captures);
    const QString first = *db::locateStore(program.path(), QStringLiteral("webcapt.mdb"), false, user.path());
    QVERIFY(db::addCapture(first, QStringLiteral("mine"), QStringLiteral("u"), QStringLiteral("x")));
    // Were the installed store copied again, its empty table would replace the user's and the row
    // added above would be lost.
    const QString second = *db::locateStore(program.path(), QStringLiteral("webcapt.mdb"), false, user.path());
    QCOMPARE(second, first);
    QCOMPARE(dbtest::titlesInOrder(second), QStringList{"mine"});
}

void StoreFilesTest::realDirectoryWritability()
{
    QTemporaryDir program;
    dbtest::makeStore(program.filePath(QStringLiteral("url.mdb")), db::StoreKind::Bookmarks);
    QVERIFY(db::isStoreDirectoryWritable(program.path()));
    // Called with two arguments, locateStore finds out by itself whether the folder is writable
    // and where the user's stores belong.
    QCOMPARE(*db::locateStore(program.path(), QStringLiteral("url.mdb")), program.filePath(QStringLiteral("url.mdb")));

    // A folder without write permission counts as read-only, for root too.
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // The execute bits stay, since without them the files inside the folder could not be reached
    // at all.
    QVERIFY(QFile::setPermissions(program.path(), readOnly));
    // Both answers are taken while the folder is read-only and checked only after write permission
    // is back. A failing check leaves the test at once, and QTemporaryDir could then not remove
    // the store from a folder it may not write to.
    const bool writable = db::isStoreDirectoryWritable(program.path());
    const db::Result<QString> located = db::locateStore(program.path(), QStringLiteral("url.mdb"));
    QVERIFY(QFile::setPermissions(program.path(), readOnly | QFileDevice::WriteOwner));
    QVERIFY(!writable);
    QVERIFY2(located.ok(), qPrintable(located.message()));
    QCOMPARE(*located, QDir(db::userStoreDirectory()).filePath(QStringLiteral("url.mdb")));
    QVERIFY(db::userStoreDirectory().startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    QVERIFY(QFile::remove(*located)); // test mode keeps it out of the real data folder; leave nothing behind
    // A folder that does not exist counts as not writable, rather than as one that could be made.
    QVERIFY(!db::isStoreDirectoryWritable(program.filePath(QStringLiteral("absent"))));
}

// The .moc file is included below because a class with Q_OBJECT is declared in this source file
// and not in a header; without it the class's meta-object code would not be compiled in.
PATHLARK_TEST(StoreFilesTest)
#include "test_store_files.moc"
