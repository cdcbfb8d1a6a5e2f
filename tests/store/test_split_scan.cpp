// SPDX-License-Identifier: GPL-3.0-or-later
// A full-table search read in row-id ranges on the pool's threads must hand
// over exactly what one scan hands over, in the same order, stop where one
// scan stops, and follow the store file when it is replaced or removed.
#include "store/background_search.h"
#include "store/database.h"
#include "store/like_pattern.h"
#include "store/page_stores.h"
#include "store/split_scan.h"
#include "db_test_support.h"
#include "support/test_registry.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdio>

class SplitScanTest : public dbtest::StoreTestCase {
    Q_OBJECT

private slots:
    void partsForFileSize_data();
    void partsForFileSize();
    void partsHandOverWhatOneScanDoes_data();
    void partsHandOverWhatOneScanDoes();
    void aFailingPartStopsWhereOneScanStops();
    void keptConnectionsFollowTheFile();
    void aStopFlagEndsOneStatement();
    void aLargeStoreSearchedGivesWhatOneScanGives_data();
    void aLargeStoreSearchedGivesWhatOneScanGives();
    void aSearchHandsItsRowsOverAsItGoes_data();
    void aSearchHandsItsRowsOverAsItGoes();
    void aStoppedSearchHandsNothingMoreOver_data();
    void aStoppedSearchHandsNothingMoreOver();
    void aStoreChangedWhileReadInPartsIsReadAgain();
};

// The same searches on a thread of their own, their batches as signals.
class BackgroundSearchTest : public dbtest::StoreTestCase {
    Q_OBJECT

private slots:
    void itSignalsWhatTheSearchFinds();
    void aFailureIsItsEnd();
    void aCancelledSearchSignalsNothingMore_data();
    void aCancelledSearchSignalsNothingMore();
};

namespace {

const QString kSearch = QString::fromLatin1(db::kTitleSearchStatement);
// Counts for ever, unless the statement is stopped.
const QString kEndlessSearch =
    kSearch + QStringLiteral(" and (with recursive c(n) as (select 1 union all select n + 1 from c) "
                             "select count(*) from c) > 0");

struct Scanned {
    QStringList texts;
    db::Status status;
};

Scanned scan(const QString &path, const QString &statement, const QVariantList &parameters, int parts)
{
    Scanned result;
    db::Database database;
    result.status = database.open(path);
    if (result.status)
        result.status = db::SplitScan(database, statement, parameters, parts).finish(result.texts);
    return result;
}

QList<dbtest::Row> numberedRows(int count)
{
    QList<dbtest::Row> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({QStringLiteral("Page %1 %2").arg(i).arg(i % 3 ? QStringLiteral("news") : QStringLiteral("Ünïcode")),
                     QStringLiteral("https://site%1.example/").arg(i), {}});
    return rows;
}

// A bookmark store of 3,000 numbered rows, large enough to be read in parts,
// its index trusted; made once, and never written to.
QString largeStore()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("url.mdb"));
    if (!QFileInfo::exists(path)) {
        QList<dbtest::Row> rows = numberedRows(3000);
        const QString padding(3000, QLatin1Char('p'));
        for (dbtest::Row &row : rows)
            row.url = row.url.toString() + padding;
        dbtest::makeStore(path, db::StoreKind::Bookmarks, rows);
        // So that a word in few rows is searched through the index.
        dbtest::trustIndex(path);
    }
    return path;
}

// What a search handed to its sink.
struct Streamed {
    QList<QStringList> batches;
    int restarts = 0;
    db::Status status;

    QStringList all() const
    {
        QStringList texts;
        for (const QStringList &batch : batches)
            texts += batch;
        return texts;
    }
};

// Searches the titles of the store at path for text, calling onBatch (when
// given) after each batch is kept.
Streamed streamed(const QString &path, const QString &text, std::atomic<bool> *stop = nullptr,
                  const std::function<void(Streamed &)> &onBatch = {})
{
    Streamed result;
    db::TextSink sink;
    sink.take = [&](QStringList &&batch) {
        result.batches.append(std::move(batch));
        if (onBatch)
            onBatch(result);
    };
    sink.restart = [&] {
        ++result.restarts;
        result.batches.clear();
    };
    sink.stop = stop;
    result.status = db::searchStore(path, db::StoreKind::Bookmarks, text, sink);
    return result;
}

// A bookmark store of 300 numbered rows in a folder of its own.
struct NumberedStore {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("url.mdb"));
    NumberedStore() { dbtest::makeStore(path, db::StoreKind::Bookmarks, numberedRows(300)); }
};

} // namespace

void SplitScanTest::partsForFileSize_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("parts");
    const qint64 part = db::kBytesPerScanPart;
    QTest::newRow("empty file") << qint64(0) << 8 << 1;
    QTest::newRow("under two parts' worth") << 2 * part - 1 << 8 << 1;
    QTest::newRow("two parts' worth") << 2 * part << 8 << 2;
    QTest::newRow("three parts' worth") << 3 * part + 5 << 8 << 3;
    QTest::newRow("large file, capped") << 1000 * part << 64 << db::kMostScanParts;
    QTest::newRow("large file, two processors") << 1000 * part << 2 << 2;
    QTest::newRow("large file, one processor") << 1000 * part << 1 << 1;
    QTest::newRow("processors unknown") << 1000 * part << 0 << 1;
}

void SplitScanTest::partsForFileSize()
{
    QFETCH(qint64, bytes);
    QFETCH(int, threads);
    QFETCH(int, parts);
    QCOMPARE(db::scanPartsFor(bytes, threads), parts);
}

void SplitScanTest::partsHandOverWhatOneScanDoes_data()
{
    QTest::addColumn<QString>("change"); // run on the store after its rows are in
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<int>("parts");
    for (int parts : {2, 3, 4}) {
        QTest::addRow("every row, %d parts", parts) << QString() << QByteArray("*") << parts;
        QTest::addRow("some rows, %d parts", parts) << QString() << QByteArray("*news*") << parts;
        QTest::addRow("beyond ASCII, %d parts", parts) << QString() << QByteArray("*ÜNÏCODE*") << parts;
        QTest::addRow("no row, %d parts", parts) << QString() << QByteArray("*absent*") << parts;
        QTest::addRow("rows deleted in runs, %d parts", parts)
            << QStringLiteral("DELETE FROM tURL WHERE rowid BETWEEN 5 AND 40 OR rowid % 7 = 0") << QByteArray("*")
            << parts;
        // Row ids far apart leave most ranges empty.
        QTest::addRow("row ids far apart, %d parts", parts)
            << QStringLiteral("INSERT INTO tURL (rowid, Title, URL) VALUES (1000000, 'Far news', 'https://far.example/'),"
                              " (987654321, 'Farther news', 'https://farther.example/')")
            << QByteArray("*news*") << parts;
        QTest::addRow("null and number addresses, %d parts", parts)
            << QStringLiteral("UPDATE tURL SET URL = CASE WHEN rowid % 2 THEN NULL ELSE rowid * 10 END "
                              "WHERE rowid BETWEEN 50 AND 60")
            << QByteArray("*") << parts;
        QTest::addRow("fewer rows than parts, %d parts", parts) << QStringLiteral("DELETE FROM tURL WHERE rowid > 2")
                                                                << QByteArray("*") << parts;
        QTest::addRow("no rows, %d parts", parts) << QStringLiteral("DELETE FROM tURL") << QByteArray("*") << parts;
    }
}

void SplitScanTest::partsHandOverWhatOneScanDoes()
{
    QFETCH(QString, change);
    QFETCH(QByteArray, pattern);
    QFETCH(int, parts);
    const NumberedStore store;
    const QString &path = store.path;
    if (!change.isEmpty()) {
        db::Database database;
        QVERIFY(database.open(path));
        QVERIFY(database.execute(change));
    }
    const Scanned one = scan(path, kSearch, {pattern}, 1);
    QVERIFY2(one.status, qPrintable(one.status.message()));
    const Scanned split = scan(path, kSearch, {pattern}, parts);
    QVERIFY2(split.status, qPrintable(split.status.message()));
    QCOMPARE(split.texts, one.texts);
}

// abs() of the smallest integer overflows: the statement fails at row 150,
// with the rows before it handed over.
void SplitScanTest::aFailingPartStopsWhereOneScanStops()
{
    const NumberedStore store;
    const QString &path = store.path;
    const QString failing = QStringLiteral("select [URL] from [tURL] where [Title] like ? and "
                                           "abs(CASE WHEN rowid = 150 THEN -9223372036854775808 ELSE 1 END) > 0");
    const Scanned one = scan(path, failing, {QByteArray("*")}, 1);
    QVERIFY(!one.status);
    QCOMPARE(one.texts.size(), 149);
    for (int parts : {2, 3, 4}) {
        const Scanned split = scan(path, failing, {QByteArray("*")}, parts);
        QVERIFY(!split.status);
        QCOMPARE(split.status.message(), one.status.message());
        QCOMPARE(split.texts, one.texts);
    }
}

void SplitScanTest::keptConnectionsFollowTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("url.mdb"));
    const QString other = dir.filePath(QStringLiteral("other.mdb"));
    dbtest::makeStore(path, db::StoreKind::Bookmarks, numberedRows(300));
    QList<dbtest::Row> replacement;
    for (int i = 1; i <= 200; ++i)
        replacement.append({QStringLiteral("Replacement %1").arg(i), QStringLiteral("https://replacement.example/%1").arg(i), {}});
    dbtest::makeStore(other, db::StoreKind::Bookmarks, replacement);
    QCOMPARE(scan(path, kSearch, {QByteArray("*")}, 4).texts.size(), 300);

    // A row added by another connection is seen by the connections kept.
    {
        db::Database writer;
        QVERIFY(writer.open(path));
        QVERIFY(writer.execute(QStringLiteral("INSERT INTO tURL (Title, URL) VALUES ('Added', 'https://added.example/')")));
    }
    QCOMPARE(scan(path, kSearch, {QByteArray("*Added*")}, 4).texts, QStringList{"https://added.example/"});

    // Another file put in its place is read, not the one the pool still holds.
    QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
    const QStringList afterRename = scan(path, kSearch, {QByteArray("*")}, 4).texts;
    QCOMPARE(afterRename.size(), 200);
    QCOMPARE(afterRename.first(), QStringLiteral("https://replacement.example/1"));

    // Removed while the caller has it open: no pool thread can open it, and
    // the caller reads every range on its own connection, as one scan would.
    dbtest::makeStore(other, db::StoreKind::Bookmarks, numberedRows(300));
    QCOMPARE(scan(other, kSearch, {QByteArray("*")}, 4).texts.size(), 300);
    db::Database database;
    QVERIFY(database.open(other));
    QVERIFY(QFile::remove(other));
    Scanned gone;
    gone.status = db::SplitScan(database, kSearch, {QByteArray("*")}, 4).finish(gone.texts);
    QVERIFY2(gone.status, qPrintable(gone.status.message()));
    QCOMPARE(gone.texts.size(), 300);
    QCOMPARE(gone.texts.first(), QStringLiteral("https://site1.example/"));
}

void SplitScanTest::aStopFlagEndsOneStatement()
{
    const NumberedStore store;
    const QString &path = store.path;
    db::Database database;
    QVERIFY(database.open(path));
    const std::atomic<bool> stop{true};
    QStringList texts;
    const db::Status stopped = database.appendTexts(kEndlessSearch, {QByteArray("*")}, texts, &stop);
    QVERIFY(!stopped);
    QVERIFY2(stopped.message().contains(QLatin1String("interrupt")), qPrintable(stopped.message()));
    // The flag was that statement's alone: the next one runs to its end.
    texts.clear();
    QVERIFY(database.appendTexts(kSearch, {QByteArray("*")}, texts));
    QCOMPARE(texts.size(), 300);
}

void SplitScanTest::aLargeStoreSearchedGivesWhatOneScanGives_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a word in few rows: the index") << QStringLiteral("ÜNÏCODE 7");
    QTest::newRow("a word in most rows: the parts") << QStringLiteral("news");
    QTest::newRow("a pattern the index cannot narrow") << QStringLiteral("e?1");
    QTest::newRow("in no row") << QStringLiteral("absent");
}

// Large enough to be read in parts; whether the index narrows the search or
// the parts read every row, the rows are those one scan finds.
void SplitScanTest::aLargeStoreSearchedGivesWhatOneScanGives()
{
    QFETCH(QString, text);
    const QString path = largeStore();
    QVERIFY(db::scanPartsFor(QFileInfo(path).size(), 4) >= 2);
    const db::Result<QStringList> found = db::searchTitles(path, text);
    QVERIFY2(found, qPrintable(found.status().message()));
    const Scanned one = scan(path, kSearch, {db::patternToUtf8(db::searchPattern(text))}, 1);
    QVERIFY2(one.status, qPrintable(one.status.message()));
    QCOMPARE(*found, one.texts);
}

void SplitScanTest::aSearchHandsItsRowsOverAsItGoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("several"); // more than one batch
    QTest::newRow("a word in most rows: the parts") << QStringLiteral("news") << true;
    QTest::newRow("a pattern the index cannot narrow") << QStringLiteral("e?1") << true;
    QTest::newRow("a word in few rows: the index") << QStringLiteral("ÜNÏCODE 7") << false;
    QTest::newRow("in no row: no batch") << QStringLiteral("absent") << false;
}

// Batch by batch, never an empty one, the rows and their order are those
// the whole search gives.
void SplitScanTest::aSearchHandsItsRowsOverAsItGoes()
{
    QFETCH(QString, text);
    QFETCH(bool, several);
    const QString path = largeStore();
    const Streamed got = streamed(path, text);
    QVERIFY2(got.status, qPrintable(got.status.message()));
    QCOMPARE(got.restarts, 0);
    QCOMPARE(got.all(), *db::searchTitles(path, text));
    QCOMPARE(got.batches.size() > 1, several);
    for (const QStringList &batch : got.batches)
        QVERIFY(!batch.isEmpty());
}

void SplitScanTest::aStoppedSearchHandsNothingMoreOver_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stopFirst"); // stopped before it starts, else at its first batch
    QTest::newRow("before it starts") << largeStore() << QStringLiteral("news") << true;
    QTest::newRow("at its first batch, read in parts") << largeStore() << QStringLiteral("news") << false;
    QTest::newRow("before it starts, the index") << largeStore() << QStringLiteral("ÜNÏCODE 7") << true;
}

void SplitScanTest::aStoppedSearchHandsNothingMoreOver()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(bool, stopFirst);
    std::atomic<bool> stop{stopFirst};
    const Streamed got = streamed(path, text, &stop, [&stop](Streamed &) { stop = true; });
    QVERIFY(!got.status);
    QCOMPARE(got.batches.size(), stopFirst ? 0 : 1);
    QCOMPARE(got.restarts, 0);
}

// Another program adds a row while the parts read: what was handed over is
// void, and the store is read again as it is now.
void SplitScanTest::aStoreChangedWhileReadInPartsIsReadAgain()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("url.mdb"));
    QVERIFY(QFile::copy(largeStore(), path));
    bool added = false;
    const Streamed got = streamed(path, QStringLiteral("news"), nullptr, [&](Streamed &) {
        if (!std::exchange(added, true))
            QVERIFY(db::addBookmark(path, QStringLiteral("Fresh news"), QStringLiteral("https://fresh.example/")));
    });
    QVERIFY2(got.status, qPrintable(got.status.message()));
    QCOMPARE(got.restarts, 1);
    const QStringList now = *db::searchTitles(path, QStringLiteral("news"));
    QVERIFY(now.contains(QStringLiteral("https://fresh.example/")));
    QCOMPARE(got.all(), now);
}

namespace {

// What a background search signalled.
struct Signalled {
    explicit Signalled(db::BackgroundSearch &search)
        : found(&search, &db::BackgroundSearch::found),
          restarted(&search, &db::BackgroundSearch::restarted),
          finished(&search, &db::BackgroundSearch::finished)
    {
    }

    QStringList all() const
    {
        QStringList texts;
        for (const QList<QVariant> &batch : found)
            texts += batch.at(0).toStringList();
        return texts;
    }

    QSignalSpy found;
    QSignalSpy restarted;
    QSignalSpy finished;
};

} // namespace

void BackgroundSearchTest::itSignalsWhatTheSearchFinds()
{
    const QString path = largeStore();
    db::BackgroundSearch search;
    Signalled signalled(search);
    search.start(path, db::StoreKind::Bookmarks, QStringLiteral("news"));
    QVERIFY(search.isRunning());
    QVERIFY(signalled.finished.wait(20000));
    QVERIFY(!search.isRunning());
    QCOMPARE(signalled.finished.size(), 1);
    QVERIFY(signalled.found.size() > 1);
    QCOMPARE(signalled.all(), *db::searchTitles(path, QStringLiteral("news")));
    QCOMPARE(signalled.restarted.size(), 0);
}

void BackgroundSearchTest::aFailureIsItsEnd()
{
    QTemporaryDir dir;
    db::BackgroundSearch search;
    Signalled signalled(search);
    search.start(dir.filePath(QStringLiteral("missing.mdb")), db::StoreKind::Bookmarks, QStringLiteral("news"));
    QVERIFY(signalled.finished.wait(20000));
    QCOMPARE(signalled.finished.size(), 1);
    QVERIFY(signalled.found.isEmpty());
    QVERIFY(!search.isRunning());
}

void BackgroundSearchTest::aCancelledSearchSignalsNothingMore_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancelled") << "cancel";
    QTest::newRow("another search started") << "restart";
    QTest::newRow("the object destroyed") << "destroy";
}

// Stopped at its first batch, the search signals nothing more (a new one
// signals its own alone) and its thread ends soon after.
void BackgroundSearchTest::aCancelledSearchSignalsNothingMore()
{
    QFETCH(QString, how);
    const QString path = largeStore();
    auto search = std::make_unique<db::BackgroundSearch>();
    Signalled signalled(*search);
    QStringList batchesAfter;
    bool stopped = false;
    QObject::connect(search.get(), &db::BackgroundSearch::found, search.get(), [&](const QStringList &batch) {
        if (stopped) {
            batchesAfter += batch;
            return;
        }
        stopped = true;
        if (how == QLatin1String("cancel"))
            search->cancel();
        else if (how == QLatin1String("restart"))
            search->start(path, db::StoreKind::Bookmarks, QStringLiteral("ÜNÏCODE 7"));
    });
    search->start(path, db::StoreKind::Bookmarks, QStringLiteral("news"));
    // The batches signalled by the time it was stopped: a spy's wait may
    // take several before it returns.
    qsizetype foundBefore = 1;
    qsizetype finishedBefore = 0;
    if (how == QLatin1String("destroy")) {
        QVERIFY(signalled.found.wait(20000));
        // On a quick machine the spy's wait may have let the whole search
        // through, its end included, before the object goes.
        foundBefore = signalled.found.size();
        finishedBefore = signalled.finished.size();
        search.reset();
    } else {
        QVERIFY(QTest::qWaitFor([&] { return stopped; }, 20000));
    }
    QVERIFY(db::backgroundSearchesEnd(10000));
    QCoreApplication::processEvents();
    if (how == QLatin1String("restart")) {
        QCOMPARE(signalled.finished.size(), 1);
        QCOMPARE(batchesAfter, *db::searchTitles(path, QStringLiteral("ÜNÏCODE 7")));
    } else {
        QCOMPARE(signalled.found.size(), foundBefore);
        QCOMPARE(signalled.finished.size(), finishedBefore);
    }
    if (search)
        QVERIFY(!search->isRunning());
}

PATHLARK_TEST(SplitScanTest)
PATHLARK_TEST(BackgroundSearchTest)
#include "test_split_scan.moc"
