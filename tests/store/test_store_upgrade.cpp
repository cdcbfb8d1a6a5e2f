// SPDX-License-Identifier: GPL-3.0-or-later
// The stores as other SQLite tools see them, a store made by the earlier
// build brought up to date, and the search index against a full scan.
#include "store/database.h"
#include "store/index_upkeep.h"
#include "store/like_pattern.h"
#include "store/page_stores.h"
#include "store/search_index.h"
#include "store/store_schema.h"
#include "db_test_support.h"
#include "support/test_registry.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

// The earlier build's layout: Title declared with the program's collation.
QString oldSchema(db::StoreKind kind)
{
    return QStringLiteral("PRAGMA user_version=1;\n"
                          "CREATE TABLE tURL (\n"
                          "    Title VARCHAR(65536) COLLATE PATHLARK_NOCASE\n"
                          "        CONSTRAINT Title_length CHECK (length(Title) <= 65536),\n"
                          "    URL VARCHAR(2097152)\n"
                          "        CONSTRAINT URL_length CHECK (length(URL) <= 2097152)%1\n"
                          ");\n"
                          "CREATE INDEX tURL_Title ON tURL (Title);\n")
        .arg(kind == db::StoreKind::Captures ? QStringLiteral(",\n    Text LONGTEXT") : QString());
}

// Rows with gaps in their row ids, a Null title and letters beyond ASCII.
QString oldRows(db::StoreKind kind, int count)
{
    QString sql = QStringLiteral("BEGIN;\n");
    for (int i = 1; i <= count; ++i) {
        const QString title = i == 2 ? QStringLiteral("NULL") : QStringLiteral("'Seite %1 \u00DCber \u03A3'").arg(i);
        if (kind == db::StoreKind::Captures)
            sql += QStringLiteral("INSERT INTO tURL (rowid, Title, URL, Text) VALUES (%1, %2, 'https://o.example/%1', "
                                  "'page %1 stra\u00DFe text');\n")
                       .arg(i * 3)
                       .arg(title);
        else
            sql += QStringLiteral("INSERT INTO tURL (rowid, Title, URL) VALUES (%1, %2, 'https://o.example/%1');\n")
                       .arg(i * 3)
                       .arg(title);
    }
    return sql + QStringLiteral("COMMIT;\n");
}

QString schemaText(const QString &path)
{
    QStringList schema;
    db::Database database;
    if (!database.open(path))
        return QString();
    // A read that fails gives its reason, for the comparison to show.
    if (const db::Status s =
            database.forEachRow(QStringLiteral("SELECT sql FROM sqlite_schema WHERE sql IS NOT NULL ORDER BY name"),
                                {}, [&schema](const QVariantList &row) {
                                    schema.append(row.at(0).toString());
                                    return true;
                                });
        !s)
        return s.message();
    return schema.join(QLatin1Char('\n'));
}

QList<QVariantList> rowsWithIds(const QString &path)
{
    return dbtest::rowsOf(path, QStringLiteral("SELECT rowid, * FROM tURL ORDER BY rowid"));
}

struct ShellResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// The stock sqlite3 shell, as a user would run it on a store.
ShellResult shell(const QString &path, const QString &sql)
{
    ShellResult r;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (program.isEmpty()) {
        r.err = QStringLiteral("the sqlite3 shell is not installed (scripts/install-deps installs it)");
        return r;
    }
    QProcess p;
    // As a careful user runs it: waiting a while for a store another
    // program is writing, rather than failing at once.
    p.start(program, {QStringLiteral("-bail"), QStringLiteral("-cmd"), QStringLiteral(".timeout 10000"), path});
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) {
        r.err = QStringLiteral("sqlite3 did not finish");
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    r.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return r;
}

// What SQLite's own LIKE finds in the searched column, as the shell lists
// it, in a fixed order.
QStringList likeUrls(const QString &path, db::StoreKind kind, const QString &word)
{
    const ShellResult r = shell(path, QStringLiteral("SELECT URL FROM tURL WHERE %1 LIKE '%%2%';\n")
                                          .arg(db::searchedColumn(kind), word));
    if (r.exitCode != 0)
        return {QStringLiteral("failed: ") + r.err};
    QStringList urls = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::sort(urls.begin(), urls.end());
    return urls;
}

// Many pages of an old capture store, each a few KB, with a word in them
// numbered from 0 to 96.
QString manyOldPages(int count)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)\n"
                          "INSERT INTO tURL (rowid, Title, URL, Text) SELECT i * 3, 'Seite ' || i, "
                          "'https://o.example/' || i, 'page ' || i || ' ' || "
                          "substr(replace(hex(zeroblob(400)), '00', 'lorem ' || (i % 97) || ' ipsum '), 1, 4000) FROM n;\n")
        .arg(count);
}

// The row id up to which the index holds the rows; null before the build's first step.
QVariant builtUpTo(db::Database &database)
{
    const db::Result<QVariant> built = database.firstValue(QStringLiteral("SELECT built FROM tURL_search_state"));
    return built ? *built : QVariant();
}

// The program's search, in a fixed order.
QStringList sortedSearch(db::StoreKind kind, const QString &path, const QString &text)
{
    db::Result<QStringList> found =
        kind == db::StoreKind::Captures ? db::searchTexts(path, text) : db::searchTitles(path, text);
    if (!found)
        return {QStringLiteral("failed: ") + found.message()};
    std::sort(found->begin(), found->end());
    return *found;
}

// 60 rows, each holding the word "market" in the searched column.
QList<dbtest::Row> marketRows(db::StoreKind kind)
{
    QList<dbtest::Row> rows;
    for (int i = 1; i <= 60; ++i) {
        // Distinct words, so that the index spreads over several blocks.
        const QString text =
            QStringLiteral("Market page %1 %2").arg(i).arg(QString::number(qint64(i) * 2654435761LL, 36).repeated(6));
        const QString url = QStringLiteral("https://m.example/%1").arg(i);
        rows.append(kind == db::StoreKind::Captures ? dbtest::Row{QStringLiteral("t"), url, text}
                                                    : dbtest::Row{text, url, {}});
    }
    return rows;
}

// Whether a look at the store now trusts its index on the seal alone.
bool sealed(const QString &path, db::StoreKind kind)
{
    db::Database database;
    return database.open(path) && db::checkSearchIndex(database, kind).sealed;
}

// A store of marketRows whose index the worker has checked and sealed.
bool makeSealedMarketStore(const QString &path, db::StoreKind kind)
{
    dbtest::makeStore(path, kind, marketRows(kind));
    dbtest::trustIndex(path);
    db::waitForSearchIndexUpkeep();
    return !QTest::currentTestFailed() && sealed(path, kind);
}

} // namespace

class StoreUpgradeTest : public dbtest::StoreTestCase {
    Q_OBJECT

private slots:
    void stockShellReadsChecksAndChanges_data();
    void stockShellReadsChecksAndChanges();
    void oldStoreUpgradedLosingNothing_data();
    void oldStoreUpgradedLosingNothing();
    void readOnlyOldStoreStillSearched();
    void killedIndexBuildGoesOnLosingNothing();
    void indexBuildLeavesTheCallerFree();
    void damagedIndexSearchedAsTheScan_data();
    void damagedIndexSearchedAsTheScan();
    void indexAgreesWithScan_data();
    void indexAgreesWithScan();
    void sealHoldsOnlyUntilTheStoreChanges_data();
    void sealHoldsOnlyUntilTheStoreChanges();
    void storeWithoutSealIsLookedAtAndSealed();
};

void StoreUpgradeTest::stockShellReadsChecksAndChanges_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("madeOld");
    QTest::newRow("new url.mdb") << int(db::StoreKind::Bookmarks) << false;
    QTest::newRow("new webcapt.mdb") << int(db::StoreKind::Captures) << false;
    QTest::newRow("upgraded url.mdb") << int(db::StoreKind::Bookmarks) << true;
    QTest::newRow("upgraded webcapt.mdb") << int(db::StoreKind::Captures) << true;
}

void StoreUpgradeTest::stockShellReadsChecksAndChanges()
{
    QFETCH(int, kind);
    QFETCH(bool, madeOld);
    const auto k = db::StoreKind(kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(db::storeFileName(k));
    if (madeOld) {
        dbtest::makeSqliteFile(path, oldSchema(k) + oldRows(k, 3));
        // Before the upgrade the shell fails exactly as users saw it.
        const ShellResult before = shell(path, QStringLiteral("PRAGMA integrity_check;\n"));
        QVERIFY2(before.err.contains(QLatin1String("no such collation sequence")), qPrintable(before.err));
    } else {
        dbtest::makeStore(path, k, {{QStringLiteral("b title"), QStringLiteral("u1"), QStringLiteral("x")}});
    }
    dbtest::trustIndex(path);
    const QString insert = k == db::StoreKind::Captures
        ? QStringLiteral("INSERT INTO tURL (Title, URL, Text) VALUES ('Zebra', 'https://shell.example/', "
                         "'Zebra written by the shell');\n")
        : QStringLiteral("INSERT INTO tURL (Title, URL) VALUES ('Zebra written by the shell', "
                         "'https://shell.example/');\n");
    const ShellResult r = shell(path, QStringLiteral("PRAGMA integrity_check;\n"
                                                     "SELECT count(*) > 0 FROM tURL;\n"
                                                     "SELECT count(*) FROM (SELECT Title FROM tURL ORDER BY Title);\n")
                                          + insert
                                          + QStringLiteral("UPDATE tURL SET URL = 'changed' WHERE URL = 'u1';\n"
                                                           "DELETE FROM tURL WHERE rowid = 3;\n"
                                                           "INSERT INTO tURL_search (tURL_search) "
                                                           "VALUES ('integrity-check');\n"));
    QVERIFY2(r.exitCode == 0 && r.err.isEmpty(), qPrintable(r.err));
    QVERIFY2(r.out.startsWith(QLatin1String("ok\n1\n")), qPrintable(r.out));
    // The rows the shell wrote are found through the index, the deleted one is gone.
    const QString word = QStringLiteral("WRITTEN BY THE SHELL");
    QVERIFY(db::searchIndexQuery(db::LikePattern(db::searchPattern(word))).has_value());
    const db::Result<QStringList> found =
        k == db::StoreKind::Captures ? db::searchTexts(path, word) : db::searchTitles(path, word);
    QVERIFY2(found.ok(), qPrintable(found.message()));
    QCOMPARE(*found, QStringList{QStringLiteral("https://shell.example/")});
    QCOMPARE(db::searchIndexState(path), db::SearchIndexState::Trusted);
    QCOMPARE(dbtest::integrityCheck(path), QStringLiteral("ok"));
}

void StoreUpgradeTest::oldStoreUpgradedLosingNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("version"); // of the build that made the store
    QTest::newRow("url.mdb, version 1") << int(db::StoreKind::Bookmarks) << 1;
    QTest::newRow("webcapt.mdb, version 1") << int(db::StoreKind::Captures) << 1;
    QTest::newRow("url.mdb, version 2") << int(db::StoreKind::Bookmarks) << 2;
    QTest::newRow("webcapt.mdb, version 2") << int(db::StoreKind::Captures) << 2;
    QTest::newRow("url.mdb, version 4 with positions") << int(db::StoreKind::Bookmarks) << 4;
    QTest::newRow("webcapt.mdb, version 4 with positions") << int(db::StoreKind::Captures) << 4;
}

void StoreUpgradeTest::oldStoreUpgradedLosingNothing()
{
    QFETCH(int, kind);
    QFETCH(int, version);
    const auto k = db::StoreKind(kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(db::storeFileName(k));
    if (version == 1) {
        dbtest::makeSqliteFile(path, oldSchema(k) + oldRows(k, 40));
    } else if (version == 2) {
        // Version 2 had the search index but not the NOCASE index.
        dbtest::makeStore(path, k);
        dbtest::makeSqliteFile(path, QStringLiteral("DROP INDEX tURL_Title_nocase;\nPRAGMA user_version=2;\n")
                                         + oldRows(k, 40));
    } else {
        // Earlier builds of version 4 kept every trigram's positions and
        // every row's size in the index, which takes three times the disk.
        dbtest::makeStore(path, k);
        dbtest::makeSqliteFile(path, QStringLiteral("DROP TABLE tURL_search;\n"
                                                    "CREATE VIRTUAL TABLE tURL_search USING fts5(%1, content='tURL', "
                                                    "content_rowid='rowid', tokenize='trigram');\n")
                                             .arg(db::searchedColumn(k))
                                         + oldRows(k, 40));
    }
    const QList<QVariantList> before = rowsWithIds(path);
    const QStringList orderBefore = dbtest::titlesInOrder(path);
    QCOMPARE(before.size(), 40);

    // The first open through any of the program's paths upgrades: an add here.
    QVERIFY(k == db::StoreKind::Captures ? db::addCapture(path, QStringLiteral("added"), QStringLiteral("a"),
                                                          QStringLiteral("added text"))
                                         : db::addBookmark(path, QStringLiteral("added"), QStringLiteral("a")));
    QList<QVariantList> after = rowsWithIds(path);
    QCOMPARE(after.size(), 41);
    after.removeLast();
    QCOMPARE(after, before); // every row, with its row id
    QStringList orderAfter = dbtest::titlesInOrder(path);
    orderAfter.removeAll(QStringLiteral("added"));
    QCOMPARE(orderAfter, orderBefore); // still caseless title order
    // The index is built in the background.
    dbtest::trustIndex(path);
    const QString schema = schemaText(path);
    QVERIFY2(!schema.contains(QLatin1String("PATHLARK"), Qt::CaseInsensitive), qPrintable(schema));
    QVERIFY2(schema.contains(QLatin1String("CREATE INDEX tURL_Title ON")), qPrintable(schema));
    QVERIFY2(schema.contains(QLatin1String("CREATE INDEX tURL_Title_nocase ON tURL (Title COLLATE NOCASE)")),
             qPrintable(schema));
    db::Database database;
    QVERIFY(database.open(path));
    QCOMPARE(db::checkSearchIndex(database, k).health, db::SearchIndexHealth::Sound);
    database.close();
    QVERIFY2(schema.contains(QLatin1String("detail=none")), qPrintable(schema));
    QVERIFY2(!schema.contains(QLatin1String("tURL_search_docsize")), qPrintable(schema));
    const QString word = k == db::StoreKind::Captures ? QStringLiteral("page 1") : QStringLiteral("seite 1");
    QCOMPARE(sortedSearch(k, path, word), likeUrls(path, k, word));
    QCOMPARE(dbtest::integrityCheck(path), QStringLiteral("ok"));
    const ShellResult r = shell(path, QStringLiteral("PRAGMA integrity_check;\nPRAGMA user_version;\n"));
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("ok\n4"));
    // A second open changes nothing more.
    const QString upgraded = schemaText(path);
    QVERIFY(db::openStore(database, path));
    database.close();
    QCOMPARE(schemaText(path), upgraded);
}

void StoreUpgradeTest::readOnlyOldStoreStillSearched()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("url.mdb"));
    dbtest::makeSqliteFile(path, oldSchema(db::StoreKind::Bookmarks) + oldRows(db::StoreKind::Bookmarks, 5));
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QString schema = schemaText(path);
    const db::Result<QStringList> found = db::searchTitles(path, QStringLiteral("seite 4 \u00FCBER"));
    QVERIFY2(found.ok(), qPrintable(found.message()));
    QCOMPARE(*found, QStringList{QStringLiteral("https://o.example/12")});
    QCOMPARE(schemaText(path), schema);
    QCOMPARE(dbtest::titlesInOrder(path).size(), 5);
}

void StoreUpgradeTest::killedIndexBuildGoesOnLosingNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("webcapt.mdb"));
    dbtest::makeSqliteFile(path, oldSchema(db::StoreKind::Captures) + manyOldPages(3000));
    const QList<QVariantList> before = rowsWithIds(path);

    // Another copy of the program opens the store and is killed while the
    // index of the whole store is being built.
    dbtest::Child opener;
    opener.start("opener", path);
    QVERIFY(opener.linesUntil([](const QStringList &l) { return !l.isEmpty(); }).contains(QLatin1String("opened")));
    db::Database watcher;
    QVERIFY(watcher.open(path));
    QVERIFY(QTest::qWaitFor([&] { return !builtUpTo(watcher).isNull(); }, 30000));
    opener.process.kill();
    QVERIFY(opener.process.waitForFinished(30000));
    const QVariant stoppedAt = builtUpTo(watcher);
    watcher.close();
    QVERIFY2(stoppedAt.toLongLong() < db::kSearchIndexComplete, "the build was over before the kill");

    QCOMPARE(dbtest::integrityCheck(path), QStringLiteral("ok"));
    QCOMPARE(rowsWithIds(path), before);
    // The next open finishes the build.
    dbtest::trustIndex(path);
    db::Database database;
    QVERIFY(database.open(path));
    QCOMPARE(db::checkSearchIndex(database, db::StoreKind::Captures).health, db::SearchIndexHealth::Sound);
    database.close();
    for (const QString &word : {QStringLiteral("lorem 5 ipsum"), QStringLiteral("page 2999 "), QStringLiteral("absent")})
        QCOMPARE(sortedSearch(db::StoreKind::Captures, path, word), likeUrls(path, db::StoreKind::Captures, word));
}

void StoreUpgradeTest::indexBuildLeavesTheCallerFree()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("webcapt.mdb"));
    dbtest::makeSqliteFile(path, oldSchema(db::StoreKind::Captures) + manyOldPages(3000));
    const QString word = QStringLiteral("LOREM 5 IPSUM");
    const QStringList expected = likeUrls(path, db::StoreKind::Captures, word);
    QVERIFY(expected.size() > 10);

    // The open returns with the build under way. Once it has done a step,
    // another connection takes the write lock, so that the build is held
    // halfway while this thread goes on.
    db::Database opened;
    QVERIFY(db::openStore(opened, path));
    db::Database holder;
    QVERIFY(holder.open(path));
    QVERIFY(QTest::qWaitFor([&] { return !builtUpTo(holder).isNull(); }, 30000));
    QVERIFY(holder.execute(QStringLiteral("BEGIN IMMEDIATE")));
    const QVariant halfway = builtUpTo(holder);
    QVERIFY2(halfway.toLongLong() < db::kSearchIndexComplete, "the build was over before it could be held");

    bool fired = false;
    db::SearchIndexState state = db::SearchIndexState::Unknown;
    QStringList during;
    QTimer::singleShot(0, [&] {
        fired = true;
        state = db::searchIndexState(path);
        during = sortedSearch(db::StoreKind::Captures, path, word);
    });
    QTRY_VERIFY_WITH_TIMEOUT(fired, 10000);
    QCOMPARE(state, db::SearchIndexState::Mending);
    QCOMPARE(during, expected); // by scan

    holder.rollBack();
    dbtest::trustIndex(path);
    QCOMPARE(sortedSearch(db::StoreKind::Captures, path, word), expected); // through the index
}

void StoreUpgradeTest::damagedIndexSearchedAsTheScan_data()
{
    // Each made with the stock sqlite3 shell on a store of 60 rows, every
    // one of which holds the word searched for, its index in one segment of
    // a few blocks as a build of the whole store leaves it. {add100} adds
    // 100 such rows, {insertTrigger} is the insert trigger as the store has it.
    QTest::addColumn<QString>("damage");
    QTest::newRow("a trigger dropped, 100 rows added, the trigger made again")
        << "DROP TRIGGER tURL_search_insert;\n{add100}\n{insertTrigger};\n";
    QTest::newRow("'delete-all' on the index") << "INSERT INTO tURL_search (tURL_search) VALUES ('delete-all');\n";
    QTest::newRow("tURL_search_idx emptied") << "DELETE FROM tURL_search_idx;\n";
    // Neither the segment's first block nor its last.
    QTest::newRow("one block zeroed, the one holding the word")
        << "UPDATE tURL_search_data SET block = zeroblob(length(block)) WHERE id = "
           "(SELECT (segid << 37) + (pgno >> 1) FROM tURL_search_idx WHERE term <= CAST('0mar' AS BLOB) "
           "ORDER BY term DESC LIMIT 1);\n";
    QTest::newRow("FTS5's structure record deleted") << "DELETE FROM tURL_search_data WHERE id = 10;\n";
    QTest::newRow("FTS5's config record deleted") << "DELETE FROM tURL_search_config;\n";
    QTest::newRow("FTS5's averages record deleted") << "DELETE FROM tURL_search_data WHERE id = 1;\n";
    QTest::newRow("one of FTS5's tables dropped") << "DROP TABLE tURL_search_idx;\n";
}

// After each damage the program's results are those of SQLite's own LIKE
// over the table: at once (searched by scan while the index is rebuilt) and
// once the index is trusted again. Meanwhile both the program and the shell
// can write to the store.
void StoreUpgradeTest::damagedIndexSearchedAsTheScan()
{
    QFETCH(QString, damage);
    const QString word = QStringLiteral("market");
    for (db::StoreKind kind : {db::StoreKind::Bookmarks, db::StoreKind::Captures}) {
        const bool pages = kind == db::StoreKind::Captures;
        QTemporaryDir dir;
        const QString path = dir.filePath(db::storeFileName(kind));
        // Sealed first: the damage must break the seal as well.
        QVERIFY(makeSealedMarketStore(path, kind));
        const QString column = db::searchedColumn(kind);
        const QString add100 =
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                           "INSERT INTO tURL (Title, URL%1) SELECT %2, 'https://added.example/' || i%3 FROM n;")
                .arg(pages ? QStringLiteral(", Text") : QString(), pages ? QStringLiteral("'t'") : QStringLiteral("'Market added ' || i"),
                     pages ? QStringLiteral(", 'Market added ' || i") : QString());
        const QString insertTrigger = shell(path, QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = 'tURL_search_insert';\n")).out;
        QString script = QStringLiteral("INSERT INTO tURL_search (tURL_search) VALUES ('optimize');\n") + damage;
        script.replace(QLatin1String("{add100}"), add100).replace(QLatin1String("{insertTrigger}"), insertTrigger);
        const ShellResult damaged = shell(path, script);
        QVERIFY2(damaged.exitCode == 0, qPrintable(damaged.err));
        QCOMPARE(shell(path, QStringLiteral("PRAGMA integrity_check;\n")).out, QStringLiteral("ok"));

        const QStringList like = likeUrls(path, kind, word);
        QVERIFY(like.size() >= 60);
        QCOMPARE(sortedSearch(kind, path, word), like);

        const db::Status added = pages ? db::addCapture(path, QStringLiteral("t"), QStringLiteral("https://program.example/"),
                                                        QStringLiteral("Market by the program"))
                                       : db::addBookmark(path, QStringLiteral("Market by the program"),
                                                         QStringLiteral("https://program.example/"));
        QVERIFY2(added.ok(), qPrintable(added.message()));
        const ShellResult byShell = shell(path, QStringLiteral("INSERT INTO tURL (Title, URL%1) VALUES (%2, 'https://shell.example/'%3);\n")
                                                    .arg(pages ? QStringLiteral(", Text") : QString(),
                                                         pages ? QStringLiteral("'t'") : QStringLiteral("'Market by the shell'"),
                                                         pages ? QStringLiteral(", 'Market by the shell'") : QString()));
        QVERIFY2(byShell.exitCode == 0, qPrintable(byShell.err));
        const QStringList likeAfterAdds = likeUrls(path, kind, word);
        QCOMPARE(likeAfterAdds.size(), like.size() + 2);
        QCOMPARE(sortedSearch(kind, path, word), likeAfterAdds);

        dbtest::trustIndex(path);
        db::Database database;
        QVERIFY(database.open(path));
        QCOMPARE(db::checkSearchIndex(database, kind).health, db::SearchIndexHealth::Sound);
        database.close();
        QCOMPARE(sortedSearch(kind, path, word), likeAfterAdds);
        QCOMPARE(shell(path, QStringLiteral("INSERT INTO tURL_search (tURL_search) VALUES ('integrity-check');\n")).exitCode, 0);
    }
}

void StoreUpgradeTest::indexAgreesWithScan_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("narrowed"); // whether the index is asked at all
    QTest::newRow("ASCII word, other case") << "MARKET" << true;
    QTest::newRow("final sigma finds sigma") << QStringLiteral("\u03BF\u03B4\u03BF\u03C2") << true;
    QTest::newRow("capital sigma") << QStringLiteral("\u039F\u0394\u039F\u03A3") << true;
    QTest::newRow("capital sharp s") << QStringLiteral("STRA\u1E9EE") << true;
    QTest::newRow("sharp s is not ss") << "strasse" << true;
    QTest::newRow("Kelvin sign") << QStringLiteral("\u212AELVIN") << true;
    QTest::newRow("k finds the Kelvin sign") << "kelvin" << true;
    QTest::newRow("long s") << QStringLiteral("\u017Fign") << true;
    QTest::newRow("precomposed mark") << QStringLiteral("CAF\u00C9") << true;
    QTest::newRow("combining mark") << QStringLiteral("cafe\u0301") << true;
    QTest::newRow("Cherokee, folded apart by the index") << QStringLiteral("\u13A0\u13A1\u13A2") << false;
    QTest::newRow("Cherokee small letters") << QStringLiteral("\uAB70\uAB71\uAB72") << false;
    QTest::newRow("Georgian Mtavruli") << QStringLiteral("\u1C90\u1C91\u1C92") << false;
    QTest::newRow("two letters only") << "ab" << false;
    QTest::newRow("wildcards between runs") << "mar?et" << true;
    QTest::newRow("list in the word") << "ma[rs]ket" << true;
    QTest::newRow("list, no run of three") << "ma[rs]ke" << false;
    QTest::newRow("double quote in the run") << "say \"hi\"" << true;
    QTest::newRow("empty text") << "" << false;
    QTest::newRow("NUL matches only NUL") << QStringLiteral("nul") + QChar(0) + QStringLiteral("here") << true;
    QTest::newRow("lone surrogate matches nothing") << QString(QChar(0xD800)) << false;
    QTest::newRow("lone surrogate in a word") << QStringLiteral("mark") + QChar(0xDC00) << true;
    QTest::newRow("replacement character") << QStringLiteral("\uFFFD") << false;
    // The index is asked about a few runs, each cut to its start; like() decides.
    QTest::newRow("long run, cut for the index")
        << "quick brown fox jumps over the lazy dog and runs far away into the deep green forest" << true;
    QTest::newRow("long run differing past the cut")
        << "quick brown fox jumps over the lazy dog and runs far away into the deep green desert" << true;
    QTest::newRow("more runs than the index is asked about") << "the?quick?brown?fox?jumps?over" << true;
}

void StoreUpgradeTest::indexAgreesWithScan()
{
    QFETCH(QString, search);
    QFETCH(bool, narrowed);
    const QStringList texts = {
        QStringLiteral("Market news"), QStringLiteral("the MARKET"), QStringLiteral("supermarkets"),
        QStringLiteral("\u039F\u0394\u039F\u03A3 (capital)"), QStringLiteral("\u03BF\u03B4\u03BF\u03C3 small"),
        QStringLiteral("\u03BF\u03B4\u03BF\u03C2 final"), QStringLiteral("stra\u00DFe"), QStringLiteral("STRA\u1E9EE"),
        QStringLiteral("strasse"), QStringLiteral("\u212Aelvin sign"), QStringLiteral("Kelvin"),
        QStringLiteral("\u017Fign"), QStringLiteral("SIGN"), QStringLiteral("caf\u00E9"), QStringLiteral("cafe\u0301"),
        QStringLiteral("CAF\u00C9"), QStringLiteral("\u13A0\u13A1\u13A2 upper"),
        QStringLiteral("\uAB70\uAB71\uAB72 lower"), QStringLiteral("\u10D0\u10D1\u10D2 mkhedruli"),
        QStringLiteral("\u1C90\u1C91\u1C92 mtavruli"), QStringLiteral("abc"), QStringLiteral("say \"hi\" there"),
        QStringLiteral("nul") + QChar(0) + QStringLiteral("here"), QStringLiteral("nul here"),
        QStringLiteral("\uFFFD odd"),
        QStringLiteral("the quick brown fox jumps over the lazy dog and runs far away into the deep green forest"),
        QString(),
    };
    QTemporaryDir dir;
    for (db::StoreKind kind : {db::StoreKind::Bookmarks, db::StoreKind::Captures}) {
        const QString path = dir.filePath(db::storeFileName(kind));
        QList<dbtest::Row> rows;
        for (int i = 0; i < texts.size(); ++i) {
            const QVariant text = texts.at(i).isNull() ? QVariant() : QVariant(texts.at(i));
            const QString url = QStringLiteral("https://t.example/%1").arg(i);
            rows.append(kind == db::StoreKind::Bookmarks ? dbtest::Row{text, url, {}}
                                                         : dbtest::Row{QStringLiteral("t"), url, text});
        }
        dbtest::makeStore(path, kind, rows);
        dbtest::trustIndex(path);
        QStringList expected;
        for (int i = 0; i < texts.size(); ++i) {
            if (!texts.at(i).isNull() && db::likeMatches(db::searchPattern(search), texts.at(i)))
                expected.append(QStringLiteral("https://t.example/%1").arg(i));
        }
        QCOMPARE(db::searchIndexQuery(db::LikePattern(db::searchPattern(search))).has_value(), narrowed);
        db::Result<QStringList> found =
            kind == db::StoreKind::Bookmarks ? db::searchTitles(path, search) : db::searchTexts(path, search);
        QVERIFY2(found.ok(), qPrintable(found.message()));
        std::sort(found->begin(), found->end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(*found, expected);
    }
}

void StoreUpgradeTest::sealHoldsOnlyUntilTheStoreChanges_data()
{
    // Run with the stock sqlite3 shell on a sealed store of 60 rows, each
    // holding the word searched for; with the triggers off, as a program
    // that writes past them would. {row} is a new row's columns and values.
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("stillSealed");
    QTest::addColumn<bool>("resealed"); // by the worker, once a search has looked again
    QTest::newRow("only read") << "SELECT count(*) FROM tURL;\n" << true << true;
    QTest::newRow("rows added past the triggers")
        << ".dbconfig enable_trigger off\nINSERT INTO tURL {row};\nINSERT INTO tURL {row};\n" << false << true;
    // The highest row id stays as it was: only the count of rows tells.
    QTest::newRow("a row put into a gap past the triggers")
        << "DELETE FROM tURL WHERE rowid = 30;\n.dbconfig enable_trigger off\n"
           "INSERT INTO tURL {row};\nUPDATE tURL SET rowid = 30 WHERE rowid = (SELECT max(rowid) FROM tURL);\n"
        << false << true;
    QTest::newRow("rows deleted past the triggers")
        << ".dbconfig enable_trigger off\nDELETE FROM tURL WHERE rowid BETWEEN 10 AND 20;\n" << false << true;
    // Sound, and this process has checked the index in depth already: the
    // worker is left out, and the next start's seals it.
    QTest::newRow("a row added through the triggers") << "INSERT INTO tURL {row};\n" << false << false;
    QTest::newRow("switched to a write-ahead log") << "PRAGMA journal_mode=WAL;\n" << false << false;
}

// A sealed index is trusted on the seal alone only while nothing has
// written to the store; after any write the whole look decides again, and
// the program's results stay SQLite's own LIKE's throughout.
void StoreUpgradeTest::sealHoldsOnlyUntilTheStoreChanges()
{
    QFETCH(QString, script);
    QFETCH(bool, stillSealed);
    QFETCH(bool, resealed);
    const QString word = QStringLiteral("market");
    for (db::StoreKind kind : {db::StoreKind::Bookmarks, db::StoreKind::Captures}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(db::storeFileName(kind));
        QVERIFY(makeSealedMarketStore(path, kind));
        const QString row = kind == db::StoreKind::Captures
            ? QStringLiteral("(Title, URL, Text) VALUES ('t', 'https://shell.example/' || random(), 'Market by the shell')")
            : QStringLiteral("(Title, URL) VALUES ('Market by the shell', 'https://shell.example/' || random())");
        const ShellResult r = shell(path, QString(script).replace(QLatin1String("{row}"), row));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(sealed(path, kind), stillSealed);
        const QStringList like = likeUrls(path, kind, word);
        QCOMPARE(sortedSearch(kind, path, word), like);

        dbtest::trustIndex(path);
        db::waitForSearchIndexUpkeep();
        QCOMPARE(sealed(path, kind), resealed);
        QCOMPARE(sortedSearch(kind, path, word), like);
        QCOMPARE(dbtest::integrityCheck(path), QStringLiteral("ok"));
    }
}

// A store from a build that kept no seal: looked at in full, and sealed by
// the worker.
void StoreUpgradeTest::storeWithoutSealIsLookedAtAndSealed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("webcapt.mdb"));
    dbtest::makeStore(path, db::StoreKind::Captures, marketRows(db::StoreKind::Captures));
    dbtest::makeSqliteFile(path, QStringLiteral("DROP TABLE IF EXISTS tURL_search_seal;\n"));
    const QString before = schemaText(path);
    QVERIFY(!before.contains(QLatin1String("tURL_search_seal")));
    QVERIFY(!sealed(path, db::StoreKind::Captures));

    dbtest::trustIndex(path);
    db::waitForSearchIndexUpkeep();
    QVERIFY(sealed(path, db::StoreKind::Captures));
    QCOMPARE(sortedSearch(db::StoreKind::Captures, path, QStringLiteral("market")),
             likeUrls(path, db::StoreKind::Captures, QStringLiteral("market")));
}

PATHLARK_TEST(StoreUpgradeTest)
#include "test_store_upgrade.moc"
