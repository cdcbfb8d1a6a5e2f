// The stores as other SQLite tools see them, a store made by the earlier
// build brought up to date, and the search index against a full scan.
#include "store/database.h"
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
    p.start(program, {QStringLiteral("-bail"), path});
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

} // namespace

class StoreUpgradeTest : public QObject {
    Q_OBJECT

private slots:
    void stockShellReadsChecksAndChanges_data();
    void stockShellReadsChecksAndChanges();
    void oldStoreUpgradedLosingNothing_data();
    void oldStoreUpgradedLosingNothing();
    void readOnlyOldStoreStillSearched();
    void stoppedIndexBuildLeavesStoreAsItWas();
    void indexAgreesWithScan_data();
    void indexAgreesWithScan();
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
        db::Database database;
        QVERIFY(db::openStore(database, path));
    } else {
        dbtest::makeStore(path, k, {{QStringLiteral("b title"), QStringLiteral("u1"), QStringLiteral("x")}});
    }
    const QString column = db::searchedColumn(k);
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
    Q_UNUSED(column);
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
    } else {
        // Version 2 had the search index but not the NOCASE index.
        dbtest::makeStore(path, k);
        dbtest::makeSqliteFile(path, QStringLiteral("DROP INDEX tURL_Title_nocase;\nPRAGMA user_version=2;\n")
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
    const QString schema = schemaText(path);
    QVERIFY2(!schema.contains(QLatin1String("PATHLARK"), Qt::CaseInsensitive), qPrintable(schema));
    QVERIFY2(schema.contains(QLatin1String("CREATE INDEX tURL_Title ON")), qPrintable(schema));
    QVERIFY2(schema.contains(QLatin1String("CREATE INDEX tURL_Title_nocase ON tURL (Title COLLATE NOCASE)")),
             qPrintable(schema));
    db::Database database;
    QVERIFY(database.open(path));
    QVERIFY(db::hasSearchIndex(database, k));
    database.close();
    QCOMPARE(dbtest::integrityCheck(path), QStringLiteral("ok"));
    const ShellResult r = shell(path, QStringLiteral("PRAGMA integrity_check;\nPRAGMA user_version;\n"));
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("ok\n3"));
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

void StoreUpgradeTest::stoppedIndexBuildLeavesStoreAsItWas()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("webcapt.mdb"));
    dbtest::makeSqliteFile(path, oldSchema(db::StoreKind::Captures) + oldRows(db::StoreKind::Captures, 300));
    const QList<QVariantList> before = rowsWithIds(path);
    const QString schema = schemaText(path);

    // Stopped after the first slice of rows: the store opens as it was, and the log says why.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The store %1 was not brought up to date: "
                                                                         "Building the search index was stopped\\.$")
                                                              .arg(QRegularExpression::escape(path))));
    qint64 seenTotal = 0;
    int calls = 0;
    db::Database database;
    QVERIFY(db::openStore(database, path, [&](qint64 done, qint64 total) {
        seenTotal = total;
        return ++calls < 2 && done < total;
    }));
    QCOMPARE(seenTotal, qint64(300));
    QCOMPARE(calls, 2);
    QVERIFY(!db::hasSearchIndex(database, db::StoreKind::Captures));
    database.close();
    QCOMPARE(schemaText(path), schema);
    QCOMPARE(rowsWithIds(path), before);
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
    // Searched without the index meanwhile (this search's open builds it).
    const db::Result<QStringList> found = db::searchTexts(path, QStringLiteral("PAGE 30 STRASSE"));
    QVERIFY(found.ok());
    QVERIFY(found->isEmpty()); // ß is not ss
    const db::Result<QStringList> exact = db::searchTexts(path, QStringLiteral("PAGE 300 STRA\u1E9EE"));
    QVERIFY(exact.ok());
    QCOMPARE(*exact, QStringList{QStringLiteral("https://o.example/300")}); // row 100, row id 300
    QVERIFY(database.open(path));
    QVERIFY(db::hasSearchIndex(database, db::StoreKind::Captures));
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

PATHLARK_TEST(StoreUpgradeTest)
#include "test_store_upgrade.moc"
