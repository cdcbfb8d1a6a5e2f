// SPDX-License-Identifier: GPL-3.0-or-later
// Adding pages to the stores and searching them, through the commands'
// own functions, on real store files.
#include "store/database.h"
#include "store/index_upkeep.h"
#include "store/page_stores.h"
#include "store/store_schema.h"
#include "db_test_support.h"
#include "support/test_registry.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// Exercises addBookmark, addCapture, searchTitles and searchTexts on SQLite files that each test
// makes in a temporary directory of its own, so no test depends on what another left behind. Qt
// Test runs the private slots one by one; a slot whose name ends in _data fills a table, and the
// slot of the same name without that ending runs once for each row of it, fetching the columns by
// name. Adds are checked by reading the rows back through dbtest, searches by the list of
// addresses they return. The last test differs in that it runs many searches on one path while the
// file under it is changed, replaced and removed.
class PageStoresTest : public dbtest::StoreTestCase {
    Q_OBJECT

private slots:
    void addBookmarkStoresTitleAndAddress();
    void addCaptureStoresTextAsGiven_data();
    void addCaptureStoresTextAsGiven();
    void addAcceptsLongestAddressAndRefusesLonger();
    void addToMissingStoreFailsAndCreatesNothing();
    void searchTitles_data();
    void searchTitles();
    void searchFindsTheSameInEveryTextEncoding_data();
    void searchFindsTheSameInEveryTextEncoding();
    void searchTextIsDataNotStatement();
    void hugeSearchText();
    void searchTextsFindsPageText();
    void searchListsDuplicateAddressesAndNullAsEmpty();
    void searchFailures_data();
    void searchFailures();
    void searchesOneAfterAnotherFollowTheStoreFile();
};

namespace {

// Makes the store under the file name its kind uses and returns the path. The file goes when dir
// is destroyed, so the caller has to keep dir alive for as long as it uses the path.
QString storeIn(const QTemporaryDir &dir, db::StoreKind kind, const QList<dbtest::Row> &rows = {})
{
    const QString path = dir.filePath(db::storeFileName(kind));
    dbtest::makeStore(path, kind, rows);
    return path;
}

// Each title is there for a pattern in searchTitles_data: a quote, a bracket, a percent sign,
// letters beyond ASCII. The last two rows differ on purpose: an empty title is matched by the
// empty search, a Null title by none, so that search lists six of these seven rows.
const QList<dbtest::Row> bookmarks = {
    {QStringLiteral("Bloomberg Markets"), QStringLiteral("https://bloomberg.example/"), {}},
    {QStringLiteral("O'Reilly Media"), QStringLiteral("https://oreilly.example/"), {}},
    {QStringLiteral("Weather [beta]"), QStringLiteral("https://weather.example/"), {}},
    {QStringLiteral("100% Pure"), QStringLiteral("https://pure.example/"), {}},
    {QStringLiteral("ΕΛΛΆΔΑ news"), QStringLiteral("https://greek.example/"), {}},
    {QStringLiteral(""), QStringLiteral("https://untitled.example/"), {}},
    {QVariant(), QStringLiteral("https://null-title.example/"), {}},
};

} // namespace

void PageStoresTest::addBookmarkStoresTitleAndAddress()
{
    QTemporaryDir dir;
    const QString path = storeIn(dir, db::StoreKind::Bookmarks);
    // The address holds ?, = and &, which have to come back unchanged from the row read below.
    const db::Status added = db::addBookmark(path, QStringLiteral("Example page"), QStringLiteral("https://example.com/a?b=c&d"));
    QVERIFY2(added.ok(), qPrintable(added.message()));
    // A title that is a null QString is accepted and reads back as empty text. toString() gives
    // the same for a Null column, so the comparison below leaves open which of the two is stored.
    QVERIFY(db::addBookmark(path, QString(), QStringLiteral("https://example.com/untitled")));
    const QList<QVariantList> rows = dbtest::allRows(path);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0), QVariantList({QStringLiteral("Example page"), QStringLiteral("https://example.com/a?b=c&d")}));
    QCOMPARE(rows.at(1).at(0).toString(), QString());
    QCOMPARE(dbtest::integrityCheck(path), QStringLiteral("ok"));
}

void PageStoresTest::addCaptureStoresTextAsGiven_data()
{
    QTest::addColumn<QString>("text");
    // A null QString, as opposed to an empty one; the isNull check at the end of the test is there
    // for this row.
    QTest::newRow("empty clipboard") << QString();
    // Mixes CRLF with LF, so a store that turned one into the other would fail the comparison.
    QTest::newRow("line breaks kept") << QStringLiteral("first line\r\nsecond line\nthird\n");
    // The quote and bracket after z_ would end a string literal and a value list if the text were
    // pasted into an INSERT statement.
    QTest::newRow("quotes and brackets") << QStringLiteral("it's \"quoted\" [x] *y* %z_ '); DROP TABLE tURL; --");
    QTest::newRow("scripts") << QStringLiteral("Ελληνικά, русский, 日本語, emoji \U0001F600");
    QTest::newRow("large page") << QString(5 * 1000 * 1000, QLatin1Char('w'));
}

void PageStoresTest::addCaptureStoresTextAsGiven()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = storeIn(dir, db::StoreKind::Captures);
    const db::Status added = db::addCapture(path, QStringLiteral("Title"), QStringLiteral("https://example.com/"), text);
    QVERIFY2(added.ok(), qPrintable(added.message()));
    const QList<QVariantList> rows = dbtest::allRows(path);
    QCOMPARE(rows.size(), 1);
    // Column 2 is the page text, after the title and the address.
    QCOMPARE(rows.at(0).at(2).toString(), text);
    // QString compares null and empty as equal, so the comparison above cannot tell a Null column
    // from empty text. This line does: an empty page must be stored as text.
    QVERIFY(!rows.at(0).at(2).isNull());
}

void PageStoresTest::addAcceptsLongestAddressAndRefusesLonger()
{
    QTemporaryDir dir;
    const QString path = storeIn(dir, db::StoreKind::Bookmarks);
    const QString longest = QStringLiteral("https://example.com/") + QString(db::kUrlMaxChars - 20, QLatin1Char('p'));
    QCOMPARE(longest.size(), db::kUrlMaxChars);
    // Both limits are inclusive: the longest title and the longest address go in together.
    QVERIFY(db::addBookmark(path, QString(db::kTitleMaxChars, QLatin1Char('T')), longest));

    // One character over the limit, with a title short enough that the address alone can be the
    // cause; the message has to say so by naming the URL.
    const db::Status tooLong = db::addBookmark(path, QStringLiteral("x"), longest + QLatin1Char('p'));
    QVERIFY(!tooLong);
    QVERIFY2(tooLong.message().contains(QLatin1String("URL")), qPrintable(tooLong.message()));
    // The same the other way round: one character too many in the title, with a short address.
    const db::Status titleTooLong =
        db::addBookmark(path, QString(db::kTitleMaxChars + 1, QLatin1Char('T')), QStringLiteral("https://e/"));
    QVERIFY(!titleTooLong);
    // Neither refused add left a row, and the one accepted kept its address uncut.
    QCOMPARE(dbtest::allRows(path).size(), 1);
    QCOMPARE(dbtest::allRows(path).at(0).at(1).toString(), longest);
}

// SQLite by default creates a database file that is missing when it is opened. An add must fail
// instead, and the empty directory at the end shows that no store or side file was made on the
// way.
void PageStoresTest::addToMissingStoreFailsAndCreatesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("url.mdb"));
    const db::Status bookmark = db::addBookmark(path, QStringLiteral("t"), QStringLiteral("u"));
    QVERIFY(!bookmark);
    QVERIFY2(bookmark.message().contains(QLatin1String("does not exist")), qPrintable(bookmark.message()));
    QVERIFY(!db::addCapture(dir.filePath(QStringLiteral("webcapt.mdb")), QStringLiteral("t"), QStringLiteral("u"),
                            QStringLiteral("x")));
    QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// The text is a pattern looked for anywhere in the title: *, ? and [list] are special, while % and
// quotes stand for themselves. The rows match against the bookmarks list above.
void PageStoresTest::searchTitles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("urls");
    QTest::newRow("substring, other case") << "bloom" << QStringList{"https://bloomberg.example/"};
    QTest::newRow("no match") << "nothing like it" << QStringList{};
    QTest::newRow("single quote") << "O'Reilly" << QStringList{"https://oreilly.example/"};
    QTest::newRow("lone quote") << "'" << QStringList{"https://oreilly.example/"};
    QTest::newRow("percent is text") << "100%" << QStringList{"https://pure.example/"};
    // Were % a wildcard, as in SQL's own LIKE, this search would list all the titled rows instead
    // of one.
    QTest::newRow("percent is no wildcard") << "%" << QStringList{"https://pure.example/"};
    // The star takes up "berg " between the two words.
    QTest::newRow("star keeps its meaning") << "Bloom*Markets" << QStringList{"https://bloomberg.example/"};
    // The question mark takes up the quote in O'Reilly.
    QTest::newRow("question mark keeps its meaning") << "O?Reilly" << QStringList{"https://oreilly.example/"};
    // The list matches one character, here the b of "beta".
    QTest::newRow("list keeps its meaning") << "[ab]eta" << QStringList{"https://weather.example/"};
    // "[[]" is a list whose one member is an opening bracket, so the pattern finds the text
    // "[beta]"; the closing bracket outside a list is plain text.
    QTest::newRow("literal bracket") << "[[]beta]" << QStringList{"https://weather.example/"};
    // With no closing bracket to end a list, the opening one is matched as a character and the
    // search does not fail.
    QTest::newRow("unclosed bracket is text") << "[beta" << QStringList{"https://weather.example/"};
    QTest::newRow("Greek, other case") << QStringLiteral("ελλάδα") << QStringList{"https://greek.example/"};
    // The empty search lists every row with a title, the empty title included.
    QTest::newRow("empty search text") << "" << QStringList{"https://bloomberg.example/", "https://oreilly.example/",
                                                           "https://weather.example/", "https://pure.example/",
                                                           "https://greek.example/", "https://untitled.example/"};
}

void PageStoresTest::searchTitles()
{
    QFETCH(QString, text);
    QFETCH(QStringList, urls);
    QTemporaryDir dir;
    const QString path = storeIn(dir, db::StoreKind::Bookmarks, bookmarks);
    const db::Result<QStringList> found = db::searchTitles(path, text);
    QVERIFY2(found.ok(), qPrintable(found.message()));
    QStringList got = *found;
    // Both lists are sorted before they are compared, so these rows check which addresses are
    // found and say nothing of their order.
    got.sort();
    urls.sort();
    QCOMPARE(got, urls);
}

// The stores this program makes keep text as UTF-8, and like() then reads
// each title where it lies; a store a user's own tool made as UTF-16 must
// still be matched on its text, not on its raw bytes.
void PageStoresTest::searchFindsTheSameInEveryTextEncoding_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("urls");
    // Three encodings with four searches each make twelve rows. The names are spelt as SQLite
    // reports them, because the test compares them with what the file gives back.
    for (const char *encoding : {"UTF-8", "UTF-16le", "UTF-16be"}) {
        const QString e = QString::fromLatin1(encoding);
        QTest::addRow("%s, ASCII", encoding) << e << "MARKETS" << QStringList{"https://bloomberg.example/"};
        QTest::addRow("%s, Greek", encoding) << e << QStringLiteral("ελλάδα") << QStringList{"https://greek.example/"};
        QTest::addRow("%s, pattern", encoding) << e << "[ab]eta" << QStringList{"https://weather.example/"};
        QTest::addRow("%s, empty title", encoding) << e << "" << QStringList{"https://bloomberg.example/",
            "https://oreilly.example/", "https://weather.example/", "https://pure.example/",
            "https://greek.example/", "https://untitled.example/"};
    }
}

void PageStoresTest::searchFindsTheSameInEveryTextEncoding()
{
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    QFETCH(QStringList, urls);
    QTemporaryDir dir;
    const QString path = dir.filePath(db::storeFileName(db::StoreKind::Bookmarks));
    dbtest::makeSqliteFile(path, QStringLiteral("PRAGMA encoding='%1';\n").arg(encoding)
                                     + db::storeSchemaSql(db::StoreKind::Bookmarks));
    {
        // The block ends this connection's life before the search opens the store itself.
        db::Database database;
        QVERIFY(db::openStore(database, path));
        QString stored;
        QVERIFY(database.forEachRow(QStringLiteral("PRAGMA encoding"), {}, [&stored](const QVariantList &row) {
            stored = row.value(0).toString();
            return false;
        }));
        QCOMPARE(stored, encoding);
        // The values are bound, and SQLite converts them to the file's encoding as it stores them.
        for (const dbtest::Row &row : bookmarks)
            QVERIFY(database.execute(QStringLiteral("INSERT INTO tURL (Title, URL) VALUES (?, ?)"), {row.title, row.url}));
    }
    const db::Result<QStringList> found = db::searchTitles(path, text);
    QVERIFY2(found.ok(), qPrintable(found.message()));
    QStringList got = *found;
    got.sort();
    urls.sort();
    QCOMPARE(got, urls);
}

void PageStoresTest::searchTextIsDataNotStatement()
{
    QTemporaryDir dir;
    const QString path = storeIn(dir, db::StoreKind::Bookmarks, bookmarks);
    // Each text tries to break out of a different quoting: single quotes twice, a double quote
    // with a bracket, and square brackets. Pasted into a statement, they could drop the table,
    // list all its rows or empty it. As patterns they match no title, so each search succeeds with
    // nothing found.
    for (const QString &text : {QStringLiteral("'; DROP TABLE tURL; --"), QStringLiteral("x' OR '1'='1"),
                                QStringLiteral("\") OR 1=1 --"), QStringLiteral("]; DELETE FROM [tURL]; --")}) {
        const db::Result<QStringList> found = db::searchTitles(path, text);
        QVERIFY2(found.ok(), qPrintable(found.message()));
        QVERIFY2(found->isEmpty(), qPrintable(text));
    }
    // The table is still there and has lost no row.
    QCOMPARE(dbtest::allRows(path).size(), bookmarks.size());
}

void PageStoresTest::hugeSearchText()
{
    QTemporaryDir dir;
    // 100,000 characters of search text, which must work as a pattern of that length. The "small"
    // row, with three of the same letter, must not be taken for a match.
    const QString big(100000, QLatin1Char('z'));
    const QString path = storeIn(dir, db::StoreKind::Captures,
                                 {{QStringLiteral("big"), QStringLiteral("https://big.example/"),
                                   QStringLiteral("start ") + big + QStringLiteral(" end")},
                                  {QStringLiteral("small"), QStringLiteral("https://small.example/"),
                                   QStringLiteral("zzz")}});
    const db::Result<QStringList> found = db::searchTexts(path, big);
    QVERIFY2(found.ok(), qPrintable(found.message()));
    QCOMPARE(*found, QStringList{"https://big.example/"});
    // In the page a space follows the run of z, so this pattern agrees for 100,000 characters and
    // fails on its last one.
    const db::Result<QStringList> none = db::searchTexts(path, big + QLatin1Char('!'));
    QVERIFY(none.ok());
    QVERIFY(none->isEmpty());
    // The titles are far shorter than the pattern: the outcome is an empty list, not an error.
    const db::Result<QStringList> titles = db::searchTitles(path, big);
    QVERIFY(titles.ok());
    QVERIFY(titles->isEmpty());
}

void PageStoresTest::searchTextsFindsPageText()
{
    QTemporaryDir dir;
    const QString path = storeIn(dir, db::StoreKind::Captures);
    QVERIFY(db::addCapture(path, QStringLiteral("Recipes"), QStringLiteral("https://food.example/"),
                           QStringLiteral("Take flour\nand WATER,\nthen bake.")));
    // Has the word in its title and no text, so a text search that also looked at titles would
    // list it below.
    QVERIFY(db::addCapture(path, QStringLiteral("Water"), QStringLiteral("https://title-only.example/"), QString()));
    // Finds "WATER" in the first page whatever the case.
    QCOMPARE(*db::searchTexts(path, QStringLiteral("water")), QStringList{"https://food.example/"});
    // A pattern across a line break.
    QCOMPARE(*db::searchTexts(path, QStringLiteral("flour?and")), QStringList{"https://food.example/"});
    // The title is not searched by the text search, nor the text by the title search.
    QCOMPARE(*db::searchTitles(path, QStringLiteral("flour")), QStringList{});
}

void PageStoresTest::searchListsDuplicateAddressesAndNullAsEmpty()
{
    QTemporaryDir dir;
    const QString path = storeIn(dir, db::StoreKind::Bookmarks,
                                 {{QStringLiteral("News one"), QStringLiteral("https://news.example/"), {}},
                                  {QStringLiteral("News two"), QStringLiteral("https://news.example/"), {}},
                                  {QStringLiteral("News none"), QVariant(), {}}});
    // Appended after what the list already holds.
    QStringList found{QStringLiteral("earlier")};
    // This overload adds to the caller's list and returns a Status, where the other returns a
    // Result holding a new list.
    const db::Status s = db::searchTitles(path, QStringLiteral("news"), found);
    QVERIFY(s.ok());
    // Shows that the entry is still in front, and takes it out before the rest is sorted.
    QCOMPARE(found.takeFirst(), QStringLiteral("earlier"));
    found.sort();
    // Two rows with one address give two entries, and the row whose address is Null gives an empty
    // string, which sorts first.
    QCOMPARE(found, QStringList({"", "https://news.example/", "https://news.example/"}));
}

void PageStoresTest::searchFailures_data()
{
    QTest::addColumn<QString>("content"); // "missing", "random", "other table", "no URL column"
    QTest::addColumn<QString>("messagePart");
    // "missing" has no branch in the test, so no file is made for it. The message parts are
    // compared without regard to case.
    QTest::newRow("missing store") << "missing" << "does not exist";
    QTest::newRow("not a database") << "random" << "not a database";
    QTest::newRow("no tURL") << "other table" << "no such table";
    QTest::newRow("tURL without URL") << "no URL column" << "URL";
}

void PageStoresTest::searchFailures()
{
    QFETCH(QString, content);
    QFETCH(QString, messagePart);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("url.mdb"));
    if (content == u"random") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The formula fills the file alike on each run. Its first byte is 13, whereas an SQLite
        // file starts with the text "SQLite format 3", so this cannot pass for a database.
        QByteArray bytes(8192, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919 + 13) % 251);
        // The file is closed when f goes out of scope at the end of the branch, so the bytes are
        // written out before the search.
        f.write(bytes);
    } else if (content == u"other table") {
        dbtest::makeSqliteFile(path, QStringLiteral("CREATE TABLE other (x);"));
    } else if (content == u"no URL column") {
        // The one title would match the search for "a", so the search has a row to return and
        // needs the column that is not there.
        dbtest::makeSqliteFile(path, QStringLiteral("CREATE TABLE tURL (Title TEXT); INSERT INTO tURL VALUES ('a');"));
    }
    QStringList found;
    const db::Status s = db::searchTitles(path, QStringLiteral("a"), found);
    QVERIFY(!s);
    QVERIFY2(s.message().contains(messagePart, Qt::CaseInsensitive), qPrintable(s.message()));
    // A search that fails leaves the caller's list as it was, here empty.
    QCOMPARE(found, QStringList{});
}

// A search keeps its connection for the next one: whatever happened to the
// store in between, by this program or any other tool, the next search
// reads the store as it now is.
void PageStoresTest::searchesOneAfterAnotherFollowTheStoreFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("url.mdb"));
    const QString other = dir.filePath(QStringLiteral("other.mdb"));
    dbtest::makeStore(path, db::StoreKind::Bookmarks, {{QStringLiteral("First news"), QStringLiteral("https://first.example/"), {}}});
    // Turns a failure into a list with one entry that starts with "failed: ". A comparison that
    // goes wrong then prints the reason, and the removal step below can look for the expected
    // message in that entry.
    auto titles = [&path](const QString &text) {
        const db::Result<QStringList> found = db::searchTitles(path, text);
        return found.ok() ? *found : QStringList{QStringLiteral("failed: ") + found.message()};
    };
    // This first search sets up the connection that the later steps try to catch out.
    QCOMPARE(titles(QStringLiteral("news")), QStringList{"https://first.example/"});

    QVERIFY(db::addBookmark(path, QStringLiteral("Second news"), QStringLiteral("https://second.example/")));
    // Not sorted: the row added last is expected last. The parentheses round the list keep its
    // comma from splitting the macro's arguments.
    QCOMPARE(titles(QStringLiteral("news")), (QStringList{"https://first.example/", "https://second.example/"}));

    // Another tool takes the search index away: the search reads every row.
    {
        // A second connection plays the other tool. It lives no longer than this block, so the
        // table is gone and the connection ended before the next search.
        db::Database tool;
        QVERIFY(tool.open(path));
        QVERIFY(tool.execute(QStringLiteral("DROP TABLE tURL_search")));
    }
    QCOMPARE(titles(QStringLiteral("second")), QStringList{"https://second.example/"});

    dbtest::makeStore(other, db::StoreKind::Bookmarks, {{QStringLiteral("Other news"), QStringLiteral("https://other.example/"), {}}});
    // The search has the index rebuilt meanwhile. A store replaced while
    // SQLite writes to it lends its journal to the new file of that name,
    // which SQLite then rolls back with it: the rebuild is let finish first.
    QVERIFY(QTest::qWaitFor([&path] { return db::searchIndexState(path) != db::SearchIndexState::Mending; }, 30000));
    // rename() puts the new file in place of an existing one in a single step, while QFile::rename
    // refuses when the target exists. A connection still open on the replaced file would go on
    // listing the first and second news, so the next search has to notice that the path now leads
    // to another file.
    QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
    QCOMPARE(titles(QStringLiteral("news")), QStringList{"https://other.example/"});

    // On Unix an open file stays readable after its name is removed. The search must report the
    // store as missing rather than answer from such a connection.
    QVERIFY(QFile::remove(path));
    const QStringList gone = titles(QStringLiteral("news"));
    QCOMPARE(gone.size(), 1);
    QVERIFY2(gone.first().contains(QLatin1String("does not exist")), qPrintable(gone.first()));

    // Neither the failure nor the earlier connection may stop a new store at the same path from
    // being found.
    dbtest::makeStore(path, db::StoreKind::Bookmarks, {{QStringLiteral("New news"), QStringLiteral("https://new.example/"), {}}});
    QCOMPARE(titles(QStringLiteral("news")), QStringList{"https://new.example/"});
}

// The class has Q_OBJECT and is defined in a .cpp, so the moc output has to be included below it;
// without that the class lacks its meta-object code and does not link.
PATHLARK_TEST(PageStoresTest)
#include "test_page_stores.moc"
