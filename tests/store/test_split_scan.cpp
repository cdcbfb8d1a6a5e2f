// SPDX-License-Identifier: GPL-3.0-or-later
// A full-table search read in row-id ranges on the pool's threads must hand
// over exactly what one scan hands over, in the same order, stop where one
// scan stops, and follow the store file when it is replaced or removed.
#include "store/database.h"
#include "store/like_pattern.h"
#include "store/page_stores.h"
#include "store/split_scan.h"
#include "db_test_support.h"
#include "support/test_registry.h"

#include <QFile>
#include <QFileInfo>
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
    QVERIFY(db::scanPartsFor(QFileInfo(path).size(), 4) >= 2);
    const db::Result<QStringList> found = db::searchTitles(path, text);
    QVERIFY2(found, qPrintable(found.status().message()));
    const Scanned one = scan(path, kSearch, {db::patternToUtf8(db::searchPattern(text))}, 1);
    QVERIFY2(one.status, qPrintable(one.status.message()));
    QCOMPARE(*found, one.texts);
}

PATHLARK_TEST(SplitScanTest)
#include "test_split_scan.moc"
