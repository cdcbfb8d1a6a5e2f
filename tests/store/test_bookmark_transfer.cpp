// SPDX-License-Identifier: GPL-3.0-or-later
// Bookmarks from other browsers' files into the bookmark store, and the store
// out to the HTML bookmark format: the readers on files written here the way
// each browser writes them, the import's rules against a real store, round
// trips, damaged files and cancelled imports.
#include "bookmark_fixtures.h"
#include "store/bookmark_export.h"
#include "store/bookmark_import.h"
#include "store/foreign_database.h"
#include "store/store_schema.h"
#include "db_test_support.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sqlite3.h>

using db::BookmarkList;
using db::ImportedBookmark;
using db::StoreKind;

namespace {

// Gives each bookmark as one string, "folders|title|url", with the folder names joined by '/', so
// that a whole list can be compared and printed at once. A bookmark in no folder starts with '|',
// and {"Travel", "Italia"} starts with "Travel/Italia|". Nothing is escaped, so a '|' or '/'
// inside a name looks like a separator; chromiumTexts has a title holding '|' and its expected
// string must be read with that in mind.
QStringList describe(const BookmarkList &list)
{
    QStringList out;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const ImportedBookmark b = list.at(i);
        out << (b.folders.join(QLatin1Char('/')) + QLatin1Char('|') + b.title + QLatin1Char('|') + b.url);
    }
    return out;
}

// Takes its own copy, so the caller's rows stay in their order. Rows compare as string lists,
// title first and then address, which lets two stores be compared without regard to the order
// their rows were added in.
QList<QStringList> sorted(QList<QStringList> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

// Runs the readers on files written into a temporary directory and compares the resulting
// BookmarkList as describe() shows it. Functions with a _data partner run once for each row of it.
// The readers are expected to report what a file holds, unusable addresses included; sorting those
// out belongs to importBookmarks, which BookmarkImportTest covers. Only deepNesting goes on to
// import into a store.
class BookmarkReadersTest : public dbtest::StoreTestCase {
    Q_OBJECT

private slots:
    // The flag only changes how writePlaces lays out the database. Both rows are held to the same
    // expected list, so the two ways of finding the root folders must agree in bookmarks, folders
    // and order.
    void firefoxPlaces_data()
    {
        QTest::addColumn<bool>("legacy");
        QTest::newRow("current schema, roots by guid") << false;
        QTest::newRow("old schema, moz_bookmarks_roots") << true;
    }

    void firefoxPlaces()
    {
        QFETCH(bool, legacy);
        QTemporaryDir dir;
        const QString places = dir.filePath("places.sqlite");
        bmtest::writePlaces(places, bmtest::samplePlaces(), legacy);
        // Taken after the fixture is written and before the reader opens it, so a difference at
        // the end can only come from the reading.
        const QByteArray before = dbtest::fileBytes(places);

        const db::Result<BookmarkList> read = db::readFirefoxPlaces(places);
        QVERIFY2(read, qPrintable(read.message()));
        // The javascript: and place: entries belong in this list: the reader passes them on, and
        // importBookmarks later counts such addresses as notWebOrFile. Entries directly under a
        // root have no folder part, while nested folders are listed from the outermost inwards, as
        // in "Travel/Italia".
        QCOMPARE(describe(*read), (QStringList{
                                      "|Menu page|https://menu.example/",
                                      "|Run me|javascript:alert(1)",
                                      "|Recent|place:sort=8&maxResults=10",
                                      "|Toolbar page|https://toolbar.example/",
                                      "|Other page|https://unfiled.example/",
                                      "|Untitled place's own title|http://no-title.example/",
                                      "Travel|Trains|https://trains.example/",
                                      "Travel/Italia|Roma – città|https://roma.example/è",
                                  }));
        QCOMPARE(dbtest::fileBytes(places), before); // never written
    }

    void firefoxPlacesInUse()
    {
        // A running browser: the file locked by a connection in exclusive
        // mode, its latest bookmark only in the -wal file beside it.
        QTemporaryDir dir;
        const QString places = dir.filePath("places.sqlite");
        bmtest::writePlaces(places, bmtest::samplePlaces(), false);
        sqlite3 *browser = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(places).constData(), &browser), SQLITE_OK);
        // The order matters. WAL mode comes first so that the inserts go to the -wal file;
        // exclusive locking then keeps the lock the inserts take for as long as the connection is
        // open; and with automatic checkpoints off SQLite does not copy the new pages into the
        // main file. The bookmark points to its page through fk 99, the id inserted just before
        // it.
        const char *sql = "PRAGMA journal_mode=WAL; PRAGMA locking_mode=EXCLUSIVE; PRAGMA wal_autocheckpoint=0;"
                          "INSERT INTO moz_places (id, url, title) VALUES (99, 'https://fresh.example/', 'Fresh');"
                          "INSERT INTO moz_bookmarks (type, fk, parent, position, title, guid) "
                          "VALUES (1, 99, 2, 9, 'Fresh bookmark', 'freshguid001');";
        QCOMPARE(sqlite3_exec(browser, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        // Checks the setup itself: had the switch to WAL not taken effect, the new row would be in
        // the main file and the test would prove nothing about reading the -wal.
        QVERIFY(QFile::exists(places + "-wal"));
        const QByteArray main = dbtest::fileBytes(places);
        const QByteArray wal = dbtest::fileBytes(places + "-wal");

        const db::Result<BookmarkList> read = db::readFirefoxPlaces(places);
        QVERIFY2(read, qPrintable(read.message()));
        // This row can only come from the -wal file, so a reader that looked at the main file
        // alone would succeed and still fail here.
        QVERIFY(describe(*read).contains("|Fresh bookmark|https://fresh.example/"));
        QCOMPARE(dbtest::fileBytes(places), main);
        QCOMPARE(dbtest::fileBytes(places + "-wal"), wal);
        // Closed only after the comparisons. When the last connection to a WAL database closes,
        // SQLite normally moves the log into the main file and deletes the -wal, which would
        // change both files being compared.
        sqlite3_close(browser);
    }

    void chromiumBookmarks()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Bookmarks");
        bmtest::writeFile(file, bmtest::sampleChromiumJson());
        const db::Result<BookmarkList> read = db::readChromiumBookmarks(file);
        QVERIFY2(read, qPrintable(read.message()));
        // The roots' own names are not part of a folder path, so pages directly under them start
        // with '|'. A file: address is kept like a web address, and the escaped quotes and the '&'
        // of the JSON text come out as plain characters.
        QCOMPARE(describe(*read), (QStringList{
                                      "|Bar page|https://bar.example/",
                                      "News|Daily|https://daily.example/",
                                      "News/Local/Street|Corner \"shop\"|https://corner.example/?a=1&b=2",
                                      "|Other page|file:///home/user/notes.html",
                                      "|Phone page|https://phone.example/",
                                  }));
    }

    void htmlBookmarks()
    {
        // Each part of this text tests one rule: a byte order mark before the doctype, a <DL>
        // inside a comment, a description after <DD>, tags in lower case, and addresses in double
        // quotes, single quotes or none. The folder marked PERSONAL_TOOLBAR_FOLDER must add no
        // folder name, although the folder inside it does. Of the five links, the one with a
        // FEEDURL but no HREF gives no bookmark.
        const QString html = QString::fromUtf8(
            "\xEF\xBB\xBF<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
            "<!-- <DL> in a comment opens nothing -->\n"
            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
            "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks Menu</H1>\n"
            "<DL><p>\n"
            "    <DT><A HREF=\"https://a.example/?x=1&amp;y=2\" ADD_DATE=\"1\" ICON=\"data:image/png;base64,AA==\">"
            "Tom &amp; Jerry &lt;3 &quot;quoted&quot; &#39;single&#39; &#x1F600; &unknown;</A>\n"
            "    <DD>A description, not a bookmark\n"
            "    <DT><H3 ADD_DATE=\"1\" PERSONAL_TOOLBAR_FOLDER=\"true\">Bookmarks Toolbar</H3>\n"
            "    <DL><p>\n"
            "        <dt><a href='https://single.example/'>Lower-case tags</a>\n"
            "        <DT><H3>Ünïcødé folder</H3>\n"
            "        <DL><p>\n"
            "            <DT><A HREF=https://unquoted.example/>Unquoted &#1;&#9;&#10;</A>\n"
            "            <DT><A FEEDURL=\"https://feed.example/\">No address</A>\n"
            "        </DL><p>\n"
            "    </DL><p>\n"
            "    <DT><A HREF=\"https://x.example/\">&#32;edges&#32;</A>\n"
            "</DL><p>\n");
        const db::Result<BookmarkList> read = db::parseHtmlBookmarks(html.toUtf8(), "test.html");
        QVERIFY2(read, qPrintable(read.message()));
        // Four bookmarks from five links. References in titles and addresses are decoded, so
        // "&amp;y=2" gives "&y=2" and "&#1;&#9;&#10;" gives the control character, a tab and a
        // line feed, while the unknown "&unknown;" stays as written. Blanks written as "&#32;"
        // survive at both ends of " edges ".
        QCOMPARE(describe(*read),
                 (QStringList{QString::fromUtf8("|Tom & Jerry <3 \"quoted\" 'single' \xF0\x9F\x98\x80 &unknown;"
                                                "|https://a.example/?x=1&y=2"),
                              "|Lower-case tags|https://single.example/",
                              QString::fromUtf8("Ünïcødé folder|Unquoted \x01\t\n|https://unquoted.example/"),
                              "| edges |https://x.example/"}));
    }

    // Each row gives a format, the file's content and a part of the message expected. Besides "-",
    // two contents are orders to badFiles rather than bytes: "truncate" has it halve a real
    // database, and "foreign" has it make a SQLite file with other tables. The messages keep three
    // cases apart: input that ends too early ("cut short"), input that is wrong within
    // ("damaged"), and sound input of another kind ("not a ...").
    void badFiles_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("content"); // "-" : no file at all
        QTest::addColumn<QString>("why");
        const int ff = int(db::BookmarkFormat::FirefoxPlaces);
        const int cr = int(db::BookmarkFormat::ChromiumJson);
        const int ht = int(db::BookmarkFormat::Html);
        QTest::newRow("places missing") << ff << QByteArray("-") << "does not exist";
        QTest::newRow("places empty") << ff << QByteArray() << "empty";
        // 16 characters repeated 300 times make 4800 bytes, well over the 100 bytes of a SQLite
        // header, so the file is refused for what it holds and not for being short.
        QTest::newRow("places not a database") << ff << QByteArray("just some text, ").repeated(300)
                                               << "not a database";
        QTest::newRow("places truncated") << ff << QByteArray("truncate") << "damaged";
        QTest::newRow("places foreign") << ff << QByteArray("foreign") << "not a Firefox bookmark database";
        QTest::newRow("json missing") << cr << QByteArray("-") << "does not exist";
        QTest::newRow("json empty") << cr << QByteArray() << "empty";
        QTest::newRow("json truncated") << cr << bmtest::sampleChromiumJson().left(200) << "cut short";
        QTest::newRow("json foreign") << cr << QByteArray("{\"name\": \"package\", \"version\": \"1\"}")
                                      << "not a Chromium bookmark file";
        // The length has to be given: the first byte is zero, and a QByteArray made from the
        // pointer alone would stop there and test the empty file again.
        QTest::newRow("json binary") << cr << QByteArray("\x00\x01\x02\xff", 4) << "damaged";
        // A complete document followed by a second one. The reader has to check that nothing but
        // blanks follows the closing brace instead of stopping at it.
        QTest::newRow("json text after the end") << cr << bmtest::sampleChromiumJson() + "{}" << "damaged";
        // The C++ literal's double backslash puts \q into the file, which is not one of JSON's
        // escapes. The next row puts a real line feed inside a string, where JSON demands an
        // escape.
        QTest::newRow("json bad escape") << cr << QByteArray("{\"roots\": {\"other\": {\"name\": \"a\\qb\"}}}") << "damaged";
        QTest::newRow("json raw line break in a string")
            << cr << QByteArray("{\"roots\": {\"other\": {\"name\": \"a\nb\"}}}") << "damaged";
        QTest::newRow("json missing comma") << cr << QByteArray("{\"roots\": {\"other\": {\"a\": 1 \"b\": 2}}}") << "damaged";
        QTest::newRow("json roots not an object") << cr << QByteArray("{\"roots\": [1, 2]}")
                                                 << "not a Chromium bookmark file";
        QTest::newRow("json an array") << cr << QByteArray("[1, 2]") << "not a Chromium bookmark file";
        QTest::newRow("html empty") << ht << QByteArray() << "empty";
        QTest::newRow("html blank") << ht << QByteArray(" \n\n ") << "empty";
        QTest::newRow("html foreign") << ht << QByteArray("<!DOCTYPE html><html><body><a href='x'>x</a></body></html>")
                                      << "not an HTML bookmark file";
        // Here the link itself is complete and only the closing </DL> is absent, so the reader
        // must refuse the file although it already has a whole bookmark. The two rows after it end
        // inside an attribute value and inside a title.
        QTest::newRow("html truncated in a list")
            << ht << QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><A HREF=\"https://a.example/\">A</A>\n")
            << "cut short";
        QTest::newRow("html truncated in a tag")
            << ht << QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><A HREF=\"https://a.ex") << "cut short";
        QTest::newRow("html truncated in a title")
            << ht << QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><A HREF=\"https://a.example/\">Ti")
            << "cut short";
    }

    void badFiles()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, content);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString path = dir.filePath(format == int(db::BookmarkFormat::FirefoxPlaces) ? "places.sqlite"
                                          : format == int(db::BookmarkFormat::ChromiumJson) ? "Bookmarks"
                                                                                             : "bookmarks.html");
        // 3000 places make the database many pages long. Halving the file leaves the header at its
        // start intact, so it still passes for a database and the loss shows only when pages are
        // read; hence "damaged" and not "not a database".
        if (content == "truncate") {
            bmtest::writePlaces(path, bmtest::manyPlaces(3000), false);
            QFile f(path);
            QVERIFY(f.resize(f.size() / 2));
        } else if (content == "foreign") {
            dbtest::makeSqliteFile(path, "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, name TEXT);");
        } else if (content != "-") {
            // "-" skips this branch and leaves no file at all, while an empty content does come
            // here and makes a file of no bytes. The two have different messages.
            bmtest::writeFile(path, content);
        }
        const db::BookmarkSource source{db::BookmarkFormat(format), QString(), QString(), path};
        const db::Result<BookmarkList> read = db::readBookmarkSource(source);
        QVERIFY(!read);
        // The path is compared with native separators because that is how the message shows it to
        // the user. It is checked apart from the reason, so a failure tells which of the two is
        // absent.
        QVERIFY2(read.message().contains(QDir::toNativeSeparators(path)), qPrintable(read.message()));
        QVERIFY2(read.message().contains(why), qPrintable(read.message()));
    }

    // The kind tells writeHostilePlaces what to build in place of a plain table; the second column
    // is the end of the refusal, naming the table and what was found in it.
    void hostilePlaces_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("a title computed by SQL functions")
            << "computed title" << "moz_bookmarks has a column computed by SQL (title)";
        QTest::newRow("a view instead of a table") << "view" << "moz_places is a view, not a table";
        QTest::newRow("a trigger") << "trigger" << "moz_bookmarks has a trigger (moz_bookmarks_note)";
        QTest::newRow("a virtual table")
            << "virtual table" << "moz_places is a virtual table, not a table of stored rows";
    }

    void hostilePlaces()
    {
        // Read, the file's own SQL would run inside the program: its titles
        // came out as "[schema ran: 2000000] ...". It is refused, whole,
        // with what it holds instead of plain tables.
        QFETCH(QString, kind);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString places = dir.filePath("places.sqlite");
        bmtest::writeHostilePlaces(places, kind);
        const QByteArray before = dbtest::fileBytes(places);
        const db::Result<BookmarkList> read = db::readFirefoxPlaces(places);
        if (read)
            QFAIL(qPrintable("read: " + describe(*read).join('\n')));
        // The whole message is compared, not a part of it, and the full stop is added here, so the
        // reasons in the data rows must be written without one.
        QCOMPARE(read.message(), "The bookmarks in '" + QDir::toNativeSeparators(places)
                                     + "' could not be read: it is not a plain Firefox database: " + why + ".");
        QCOMPARE(dbtest::fileBytes(places), before);
    }

    // The second to fifth rows are statements SQLite accepts with its default limits (a value of
    // 20 MB, one attached database, an expression some 200 deep, three selects), so they fail only
    // because ForeignDatabase sets lower ones. Raising one of those limits past its row's figure
    // breaks the test.
    void foreignStatementsKeepToTheirLimits_data()
    {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<QString>("why");
        QByteArray deep = "SELECT 1";
        for (int i = 0; i < 200; ++i)
            deep += "+1";
        // The recursion never ends, so only the work budget can stop it. It is itself a compound
        // of two selects, so the limit on compound terms must allow two for this statement to
        // reach the budget; the row with three selects must be over it.
        QTest::newRow("an endless count") << QByteArray("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                                        "SELECT count(*) FROM c")
                                          << "far more work than a database of its size needs";
        QTest::newRow("a value of 20 MB") << QByteArray("SELECT length(zeroblob(20000000))") << "too large";
        QTest::newRow("another file attached") << QByteArray("ATTACH ':memory:' AS other") << "too many attached";
        QTest::newRow("an expression 200 deep") << deep << "Expression tree is too large";
        QTest::newRow("three selects in one") << QByteArray("SELECT 1 UNION SELECT 2 UNION SELECT 3")
                                              << "too many terms in compound SELECT";
        QTest::newRow("a write") << QByteArray("DELETE FROM moz_bookmarks") << "readonly";
    }

    void foreignStatementsKeepToTheirLimits()
    {
        // Nothing of the file's can take more than reading bookmarks needs:
        // the statements here end at their budget or at a limit, at once.
        QFETCH(QByteArray, sql);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString places = dir.filePath("places.sqlite");
        bmtest::writePlaces(places, bmtest::samplePlaces(), false);
        db::ForeignDatabase foreign;
        QVERIFY(foreign.open(places));
        // The callback ignores the rows, as only the outcome matters. Part of the expected wording
        // is SQLite's own, which is why the message is searched without regard to case.
        const db::Status s = foreign.query(sql.constData(), [](sqlite3_stmt *) {});
        QVERIFY(!s);
        QVERIFY2(s.message().contains(why, Qt::CaseInsensitive), qPrintable(s.message()));
    }

    // A higher stopAt lets the reading get further before it is stopped. For places the first
    // question must come during the copying and the twentieth during a statement; a change in how
    // often the reader asks can move the stop to another stage without failing the test.
    void stopEndsTheReadingAtOnce_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("stopAt"); // the call of stop that says yes
        QTest::newRow("places, while copying") << int(db::BookmarkFormat::FirefoxPlaces) << 1;
        QTest::newRow("places, in a statement") << int(db::BookmarkFormat::FirefoxPlaces) << 20;
        QTest::newRow("json") << int(db::BookmarkFormat::ChromiumJson) << 3;
        QTest::newRow("html") << int(db::BookmarkFormat::Html) << 3;
    }

    void stopEndsTheReadingAtOnce()
    {
        QFETCH(int, format);
        QFETCH(int, stopAt);
        QTemporaryDir dir;
        const QString path = dir.filePath("source");
        // The sources are this large so that stop is asked at least stopAt times. With a small
        // file the reading would finish first and succeed, and the test would fail for the wrong
        // reason.
        switch (db::BookmarkFormat(format)) {
        case db::BookmarkFormat::FirefoxPlaces:
            bmtest::writePlaces(path, bmtest::manyPlaces(20000), false);
            break;
        case db::BookmarkFormat::ChromiumJson:
            bmtest::writeFile(path, bmtest::manyChromiumJson(40000));
            break;
        case db::BookmarkFormat::Html:
            bmtest::writeFile(path, bmtest::nestedHtml(100000, {1, 99999}));
            break;
        }
        // Counts the calls of stop. From the stopAt-th call on the answer stays yes, so a reader
        // that asked again while winding up would push the count past stopAt, which the last
        // comparison catches.
        int asked = 0;
        const db::Result<BookmarkList> read =
            db::readBookmarkSource({db::BookmarkFormat(format), {}, {}, path}, [&] { return ++asked >= stopAt; });
        QVERIFY(!read);
        QVERIFY2(read.message().endsWith(QLatin1String(db::kStoppedByRequest) + "."), qPrintable(read.message()));
        QCOMPARE(asked, stopAt); // not asked again: it ended there
    }

    void deepNesting_data()
    {
        QTest::addColumn<bool>("json");
        QTest::newRow("html") << false;
        QTest::newRow("json") << true;
    }

    void deepNesting()
    {
        // A million folders, each in the one before: the bookmarks deeper
        // than the cap are kept, in the deepest folder kept, and the folders
        // cut are counted.
        QFETCH(bool, json);
        QTemporaryDir dir;
        const QString path = dir.filePath("deep");
        const int depth = 1000000;
        // Depths of the bookmarks in the file: in no folder, in one, exactly at the cap, one past
        // it (the first to be moved up), halfway, and in the innermost folder. Each title carries
        // its depth, so the loop below can tell them apart.
        const QList<int> at = {0, 1, db::kMaxFolderDepth, db::kMaxFolderDepth + 1, 500000, depth};
        bmtest::writeFile(path, json ? bmtest::nestedJson(depth, at) : bmtest::nestedHtml(depth, at));
        const db::Result<BookmarkList> read =
            json ? db::readChromiumBookmarks(path) : db::readHtmlBookmarks(path);
        QVERIFY2(read, qPrintable(read.message()));
        // Counts folders cut, not bookmarks moved: every folder below the cap counts once, whether
        // or not it holds a bookmark. With a depth of 1000000 that leaves 1000000 -
        // kMaxFolderDepth.
        QCOMPARE(read->flattenedFolders(), depth - db::kMaxFolderDepth);
        QCOMPARE(read->size(), at.size());
        for (qsizetype i = 0; i < read->size(); ++i) {
            QCOMPARE(read->title(i), "Tief " + QString::number(at[i]));
            const QStringList folders = read->folders(i);
            // A bookmark at 500000 keeps the first kMaxFolderDepth folders, one at depth 1 keeps
            // its single folder, and the one at depth 0 has none. That last case is why the next
            // line tests isEmpty() before first() and last(), which must not be called on an empty
            // list.
            QCOMPARE(folders.size(), std::min(at[i], db::kMaxFolderDepth));
            QVERIFY(folders.isEmpty() || (folders.first() == "f" && folders.last() == "f"));
        }

        // Carries the list on into a store with folders put before titles. The longest title is
        // kMaxFolderDepth names "f" joined by " / " and then " / Tief 1000000", which is 4 *
        // kMaxFolderDepth + 12 characters. It has to stay within kTitleMaxChars, or the import
        // would count these bookmarks as too long and add fewer than at.size().
        QTemporaryDir storeDir;
        const QString store = storeDir.filePath("url.mdb");
        dbtest::makeStore(store, StoreKind::Bookmarks);
        db::ImportOptions options;
        options.folderPrefix = true;
        const db::Result<db::ImportCounts> counts = db::importBookmarks(store, *read, options);
        QVERIFY2(counts, qPrintable(counts.message()));
        QCOMPARE(counts->added, int(at.size()));
        QCOMPARE(counts->flattenedFolders, depth - db::kMaxFolderDepth);
        QStringList f200;
        for (int i = 0; i < db::kMaxFolderDepth; ++i)
            f200 << "f";
        QCOMPARE(bmtest::storedRows(store).last(),
                 (QStringList{f200.join(" / ") + " / Tief " + QString::number(depth), "https://deep.example/"
                                                                                           + QString::number(depth)}));
    }

    // Covers what sampleChromiumJson() leaves out: the escapes in strings, keys in any order, and
    // values among the children that are no bookmarks.
    void chromiumTexts()
    {
        // In "Läden" the children come before the name, so the reader cannot know the folder's
        // name when it meets the bookmark inside and must fill it in later. The "children" under
        // meta_info belong to no node and must give nothing. A node of type "other" has its
        // children read but adds no folder. The array, numbers, true and null in the list are
        // passed over without failing the file.
        const QByteArray json =
            "{\"roots\": {\"other\": {\"children\": [ "
            "{\"type\": \"url\", \"url\": \"https://e.example/?q=a&b\", \"name\": \"Caf\\u00e9 \\ud83d\\ude00 \\\"q\\\" \\\\ \\/ \\t|\\u0041\"}, "
            "{\"name\": \"Half a pair \\ud83d here\", \"type\": \"url\", \"url\": \"https://half.example/\"}, "
            "{\"children\": [{\"type\": \"url\", \"name\": \"In a folder\", \"url\": \"https://in.example/\"}], "
            "\"meta_info\": {\"children\": [{\"type\": \"url\", \"name\": \"not a node\", \"url\": \"https://no.example/\"}]}, "
            "\"name\": \"Läden\", \"type\": \"folder\"}, "
            "{\"children\": [{\"type\": \"url\", \"name\": \"In no folder\", \"url\": \"https://out.example/\"}], \"type\": \"other\"}, "
            "[{\"type\": \"url\", \"name\": \"in an array\", \"url\": \"https://no.example/\"}], 12, -1.5e3, true, null "
            "], \"type\": \"folder\", \"name\": \"Other\"}}, \"version\": 1}";
        QTemporaryDir dir;
        bmtest::writeFile(dir.filePath("Bookmarks"), json);
        const db::Result<BookmarkList> read = db::readChromiumBookmarks(dir.filePath("Bookmarks"));
        QVERIFY2(read, qPrintable(read.message()));
        QCOMPARE(describe(*read), (QStringList{QString::fromUtf8("|Café \xF0\x9F\x98\x80 \"q\" \\ / \t|A|https://e.example/?q=a&b"),
                                             QString::fromUtf8("|Half a pair \xEF\xBF\xBD here|https://half.example/"),
                                             QString::fromUtf8("Läden|In a folder|https://in.example/"),
                                             "|In no folder|https://out.example/"}));
    }

    // Blanks at the ends of a title are kept, but a line break there is layout and goes together
    // with the indentation around it. A raw carriage return, alone or before a line feed, reads as
    // one line feed; written as "&#13;" it stays a carriage return, so line ends must be settled
    // before references are decoded. References that are unknown or incomplete, such as "&bogus;",
    // "&#;" and a lone "&", stay as they stand.
    void htmlTexts_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << QByteArray("Plain") << "Plain";
        QTest::newRow("blanks at the ends") << QByteArray("  two  ") << "  two  ";
        QTest::newRow("tab") << QByteArray("Tab\there") << "Tab\there";
        QTest::newRow("layout around it") << QByteArray("\n        Laid out\n    ") << "Laid out";
        QTest::newRow("carriage return") << QByteArray("a\rb") << "a\nb";
        QTest::newRow("carriage return and line feed") << QByteArray("a\r\nb") << "a\nb";
        QTest::newRow("a carriage return by reference") << QByteArray("a&#13;b") << "a\rb";
        QTest::newRow("references") << QByteArray("&lt;&amp;&gt;&quot;&apos;&#x41;&#66;&nbsp;&bogus;&#;&")
                                    << QString::fromUtf8("<&>\"'AB\u00A0&bogus;&#;&");
    }

    void htmlTexts()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, title);
        const db::Result<BookmarkList> read = db::parseHtmlBookmarks(
            "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><A HREF=\"https://a.example/\">" + raw + "</A>\n</DL>",
            "test.html");
        QVERIFY2(read, qPrintable(read.message()));
        QCOMPARE(read->size(), 1);
        QCOMPARE(read->title(0), title);
    }

    void findsTheBrowsersProfiles()
    {
        QTemporaryDir home;
        const QDir h(home.path());
        const QString outside = h.filePath("elsewhere/profile");
        // The sections are out of order on purpose, and the [Install...] and [General] ones are
        // not profiles. Profile0 has a path relative to the folder of profiles.ini, Profile2 an
        // absolute one outside it (IsRelative=0). The LibreWolf file further down has no
        // IsRelative at all, and its path must be taken as relative.
        bmtest::writeFile(h.filePath(".mozilla/firefox/profiles.ini"),
                          ("[Install4F96D1932A9F858E]\nDefault=abc.default-release\n\n"
                           "[Profile1]\nName=default\nIsRelative=1\nPath=xyz.default\n\n"
                           "[Profile0]\nName=default-release\nIsRelative=1\nPath=abc.default-release\n\n"
                           "[Profile2]\nName=Work\nIsRelative=0\nPath="
                           + outside.toUtf8() + "\n\n[General]\nStartWithLastProfile=1\n"));
        bmtest::writePlaces(h.filePath(".mozilla/firefox/abc.default-release/places.sqlite"), bmtest::samplePlaces(),
                            false);
        bmtest::writePlaces(outside + "/places.sqlite", bmtest::samplePlaces(), false);
        QVERIFY(h.mkpath(".mozilla/firefox/xyz.default")); // no places.sqlite: not listed
        bmtest::writeFile(h.filePath(".librewolf/profiles.ini"), "[Profile0]\nName=wolf\nPath=w.default\n");
        bmtest::writePlaces(h.filePath(".librewolf/w.default/places.sqlite"), bmtest::samplePlaces(), false);
        for (const char *profile : {".config/chromium/Default", ".config/chromium/Profile 1",
                                    ".config/BraveSoftware/Brave-Browser/Default", ".config/vivaldi/Default"})
            bmtest::writeFile(h.filePath(QString::fromLatin1(profile) + "/Bookmarks"), bmtest::sampleChromiumJson());
        // A profile folder with no Bookmarks file in it must not be listed, like xyz.default
        // above.
        QVERIFY(h.mkpath(".config/chromium/System Profile"));
        // Local State gives the names users see: the folder "Profile 1" is listed as "Work".
        // "Default" has an entry without a name, and Brave and Vivaldi have no Local State here,
        // so in those cases the folder's name is shown.
        bmtest::writeFile(h.filePath(".config/chromium/Local State"),
                          R"({"profile": {"info_cache": {"Profile 1": {"name": "Work"}, "Default": {}}}})");

        QStringList found;
        // Paths are made relative to the temporary home, whose name differs on each run. The order
        // of the list is checked too: browser by browser, with each browser's profiles in order.
        for (const db::BookmarkSource &s : db::findBookmarkSources(home.path()))
            found << s.label() + " @ " + QDir(home.path()).relativeFilePath(s.path);
        QCOMPARE(found, (QStringList{
                            "Firefox, profile default-release @ .mozilla/firefox/abc.default-release/places.sqlite",
                            "Firefox, profile Work @ elsewhere/profile/places.sqlite",
                            "LibreWolf, profile wolf @ .librewolf/w.default/places.sqlite",
                            "Chromium, profile Default @ .config/chromium/Default/Bookmarks",
                            "Chromium, profile Work @ .config/chromium/Profile 1/Bookmarks",
                            "Brave, profile Default @ .config/BraveSoftware/Brave-Browser/Default/Bookmarks",
                            "Vivaldi, profile Default @ .config/vivaldi/Default/Bookmarks",
                        }));
        // A home that does not exist gives an empty list and not an error.
        QVERIFY(db::findBookmarkSources(h.filePath("nobody")).empty());
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("normalized");
        QTest::addColumn<bool>("importable");
        QTest::newRow("web") << "HTTPS://WWW.Example.COM/Path?Q=A#F" << "https://www.example.com/Path?Q=A#F" << true;
        QTest::newRow("user keeps case") << "http://User:PW@Host.Example:8080/x" << "http://User:PW@host.example:8080/x"
                                         << true;
        QTest::newRow("host only") << "http://EXAMPLE.org" << "http://example.org" << true;
        QTest::newRow("file") << "FILE:///Home/User/a.html" << "file:///Home/User/a.html" << true;
        QTest::newRow("javascript") << "javascript:alert('X')" << "javascript:alert('X')" << false;
        QTest::newRow("data") << "DATA:text/html,Hi" << "data:text/html,Hi" << false;
        QTest::newRow("place") << "place:sort=8" << "place:sort=8" << false;
        QTest::newRow("ftp") << "ftp://Files.Example/" << "ftp://files.example/" << false;
        QTest::newRow("no scheme") << "www.example.com" << "www.example.com" << false;
        QTest::newRow("empty") << "" << "" << false;
    }

    void addresses()
    {
        QFETCH(QString, url);
        QFETCH(QString, normalized);
        QFETCH(bool, importable);
        QCOMPARE(db::normalizedAddress(url), normalized);
        QCOMPARE(db::isImportableAddress(url), importable);
    }
};
PATHLARK_TEST(BookmarkReadersTest)

class BookmarkImportTest : public dbtest::StoreTestCase {
    Q_OBJECT

private slots:
    void importTakesTheStoresRules_data()
    {
        QTest::addColumn<bool>("folderPrefix");
        QTest::newRow("titles as they are") << false;
        QTest::newRow("folders before titles") << true;
    }

    void importTakesTheStoresRules()
    {
        QFETCH(bool, folderPrefix);
        QTemporaryDir dir;
        const QString store = dir.filePath("url.mdb");
        // The second row has a null title and a null address. The import has to get past it when
        // it compares addresses, and it must still be there afterwards, where storedRows shows it
        // as two empty strings.
        dbtest::makeStore(store, StoreKind::Bookmarks,
                          {{"Stored", "HTTP://Example.COM/a", {}}, {QVariant(), QVariant(), {}}});
        const QString longTitle = QString(db::kTitleMaxChars, QLatin1Char('t'));
        const BookmarkList bookmarks = {
            {"Same page, other case", "http://example.com/a", {"F"}},
            {"Other path case", "http://example.com/A", {"F", "G"}},
            {"Script", "javascript:void(0)", {}},
            {"Query", "place:type=6", {}},
            {"Picture", "data:image/png;base64,AA==", {}},
            {"Local", "file:///tmp/a.html", {}},
            {"Twice", "https://twice.example/", {}},
            {"Twice again", "HTTPS://TWICE.example/", {"F"}},
            {longTitle, "https://long-title.example/", {"F"}},
            {longTitle + "x", "https://too-long-title.example/", {}},
            {"Too long an address", "https://x.example/" + QString(db::kUrlMaxChars, QLatin1Char('x')), {}},
        };
        db::ImportOptions options;
        options.folderPrefix = folderPrefix;
        const db::Result<db::ImportCounts> counts = db::importBookmarks(store, bookmarks, options);
        QVERIFY2(counts, qPrintable(counts.message()));
        QCOMPARE(counts->added, folderPrefix ? 3 : 4);
        QCOMPARE(counts->alreadyStored, 2);
        QCOMPARE(counts->notWebOrFile, 3);
        // The title is exactly kTitleMaxChars long and its folder is "F", so "F / " makes it four
        // characters too long. It then moves from added to tooLong: an overlong title is left out,
        // not shortened.
        QCOMPARE(counts->tooLong, folderPrefix ? 3 : 2); // the prefix takes the long title over the limit

        // Rows already stored come first and unchanged, the old spelling of the address included;
        // new ones follow in the order of the list, with their addresses as given and not
        // normalized.
        QList<QStringList> expected = {{"Stored", "HTTP://Example.COM/a"},
                                       {"", ""},
                                       {folderPrefix ? "F / G / Other path case" : "Other path case",
                                        "http://example.com/A"},
                                       {"Local", "file:///tmp/a.html"},
                                       {"Twice", "https://twice.example/"}};
        if (!folderPrefix)
            expected.append({longTitle, "https://long-title.example/"});
        QCOMPARE(bmtest::storedRows(store), expected);
        QCOMPARE(dbtest::integrityCheck(store), QStringLiteral("ok"));
    }

    void overlongValuesInAFile()
    {
        // Read whole; the store's limits decide which are kept.
        QTemporaryDir dir;
        const QString file = dir.filePath("long.html");
        // Each é is one character but two bytes in the UTF-8 file. A title of kTitleMaxChars of
        // them must be accepted, which shows the limit counts characters and not bytes; one more
        // letter takes it over.
        const QString atLimit(db::kTitleMaxChars, QChar(0x00E9));
        const QString overLimit = atLimit + QLatin1Char('e');
        const QString longUrl = "https://long.example/" + QString(db::kUrlMaxChars, QLatin1Char('u'));
        const QString html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                             "<DT><A HREF=\"https://at-limit.example/\">" + atLimit + "</A>\n"
                             "<DT><A HREF=\"https://over-limit.example/\">" + overLimit + "</A>\n"
                             "<DT><A HREF=\"" + longUrl + "\">Long address</A>\n</DL><p>\n";
        bmtest::writeFile(file, html.toUtf8());
        const db::Result<BookmarkList> read = db::readHtmlBookmarks(file);
        QVERIFY2(read, qPrintable(read.message()));
        QCOMPARE(int(read->size()), 3);
        QCOMPARE(read->at(1).title, overLimit);
        QCOMPARE(read->at(2).url, longUrl);

        const QString store = dir.filePath("url.mdb");
        dbtest::makeStore(store, StoreKind::Bookmarks);
        const db::Result<db::ImportCounts> counts = db::importBookmarks(store, *read);
        QVERIFY2(counts, qPrintable(counts.message()));
        QCOMPARE(counts->added, 1);
        QCOMPARE(counts->tooLong, 2);
        QCOMPARE(bmtest::storedRows(store), (QList<QStringList>{{atLimit, "https://at-limit.example/"}}));
    }

    void cancelledOrFailedImportLeavesTheStore_data()
    {
        QTest::addColumn<int>("cancelAt"); // -1: the store refuses a row instead
        QTest::newRow("cancelled at once") << 0;
        QTest::newRow("cancelled midway") << 2000;
        QTest::newRow("cancelled at the end") << 5000;
        QTest::newRow("a row refused midway") << -1;
    }

    void cancelledOrFailedImportLeavesTheStore()
    {
        QFETCH(int, cancelAt);
        QTemporaryDir dir;
        const QString store = dir.filePath("url.mdb");
        dbtest::makeStore(store, StoreKind::Bookmarks, {{"Kept", "https://kept.example/", {}}});
        // The trigger refuses page 3000, when pages 0 to 2999 have been inserted. RAISE(ABORT)
        // undoes only the statement that failed and leaves the transaction open, so the rows
        // before it disappear only if the import rolls back. The trigger is part of the file, so
        // it has to be made before the bytes are taken for comparison.
        if (cancelAt < 0) {
            sqlite3 *handle = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(store).constData(), &handle), SQLITE_OK);
            QCOMPARE(sqlite3_exec(handle,
                                  "CREATE TRIGGER refuse BEFORE INSERT ON tURL WHEN NEW.URL = 'https://p.example/3000' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(handle);
        }
        const QByteArray before = dbtest::fileBytes(store);
        std::vector<ImportedBookmark> pages;
        for (int i = 0; i < 5000; ++i)
            pages.push_back({QStringLiteral("Page %1").arg(i), QStringLiteral("https://p.example/%1").arg(i), {}});
        const BookmarkList bookmarks(pages);
        QList<int> seen;
        db::ImportOptions options;
        // Returning false cancels. With cancelAt 0 the first call already does; with 5000 the
        // answer is no only when all rows are done, so the import must make that last call before
        // it commits. A cancelAt of -1 does not cancel, which leaves the trigger to end the
        // import.
        options.progress = [&](int done, int total) {
            seen << done;
            return total == 5000 && (cancelAt < 0 || done < cancelAt);
        };
        const db::Result<db::ImportCounts> counts = db::importBookmarks(store, bookmarks, options);
        QVERIFY(!counts);
        if (cancelAt >= 0)
            QCOMPARE(counts.message(), QString::fromLatin1(db::kImportCancelled));
        else
            QVERIFY2(counts.message().contains("refused"), qPrintable(counts.message()));
        QCOMPARE(bmtest::storedRows(store), (QList<QStringList>{{"Kept", "https://kept.example/"}}));
        // Stronger than comparing rows: the file must be the same byte for byte. The journal must
        // be gone as well, since one left behind would be SQLite's sign of an unfinished
        // transaction for the next program to open the store.
        QCOMPARE(dbtest::fileBytes(store), before);
        QVERIFY(!QFile::exists(store + "-journal"));
        QCOMPARE(seen.first(), 0);
    }

    void importIntoBadStore_data()
    {
        QTest::addColumn<QString>("badness");
        QTest::newRow("missing") << "missing";
        QTest::newRow("not a database") << "not a database";
        QTest::newRow("no tURL") << "no tURL";
        QTest::newRow("read-only") << "read-only";
        QTest::newRow("locked by another program") << "locked";
    }

    void importIntoBadStore()
    {
        QFETCH(QString, badness);
        QTemporaryDir dir;
        const QString store = dir.filePath("url.mdb");
        dbtest::makeBadStore(store, StoreKind::Bookmarks, badness);
        const QByteArray before = dbtest::fileBytes(store);
        // Only the "locked" row needs the second process, so the locker is made on demand. The
        // check that follows keeps the test from going on when the lock was not obtained, as the
        // import would then simply succeed.
        std::optional<dbtest::StoreLocker> locker;
        if (badness == "locked") {
            locker.emplace(store);
            QVERIFY(locker->locked());
        }
        const db::Result<db::ImportCounts> counts =
            db::importBookmarks(store, {{"A", "https://a.example/", {}}});
        // Lets go of the lock before the file is read again and before a failing check can leave
        // the function.
        locker.reset();
        QVERIFY(!counts);
        // The same opening is required whatever is wrong with the store, so the user first learns
        // that nothing was imported and then why.
        QVERIFY2(counts.message().startsWith("The bookmarks were not imported"), qPrintable(counts.message()));
        QCOMPARE(dbtest::fileBytes(store), before);
    }
};
PATHLARK_TEST(BookmarkImportTest)

class BookmarkExportTest : public dbtest::StoreTestCase {
    Q_OBJECT

private slots:
    void escaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << "Plain title" << "Plain title";
        // The apostrophe stays as it is because the export puts attribute values in double quotes,
        // where it ends nothing.
        QTest::newRow("markup") << "<b>\"Tom\" & 'Jerry'</b>" << "&lt;b&gt;&quot;Tom&quot; &amp; 'Jerry'&lt;/b&gt;";
        // Chromium's importer decodes no numeric reference and reads a line
        // at a time: plain characters, and a line feed as a carriage return.
        QTest::newRow("controls") << "a\tb\nc\rd\x01\x7f" << "a\tb\rc\rd\x01\x7f";
        QTest::newRow("edge blanks") << "  two  " << "  two  ";
        QTest::newRow("beyond ASCII") << QString::fromUtf8("Zürich – 東京 😀") << QString::fromUtf8("Zürich – 東京 😀");
        // Text that looks like a reference has its '&' escaped too; otherwise a title "&amp;"
        // would come back as "&".
        QTest::newRow("entity-like text") << "&amp;" << "&amp;amp;";
    }

    void escaping()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(db::escapeBookmarkText(text), escaped);
    }

    // Takes rows from a store to HTML, into an empty second store and out to HTML again. It ties
    // together escapeBookmarkText, the HTML reader and the import, so a change to how one of them
    // treats blanks, control characters or references shows here unless the others follow.
    void roundTripLosesNothing()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath("url.mdb");
        const QList<dbtest::Row> rows = bmtest::oddRows();
        dbtest::makeStore(from, StoreKind::Bookmarks, rows);

        const QString html = dir.filePath("exported bookmarks.html");
        const db::Result<int> written = db::exportBookmarks(from, html);
        QVERIFY2(written, qPrintable(written.message()));
        QCOMPARE(*written, int(rows.size()));

        const QByteArray bytes = dbtest::fileBytes(html);
        QVERIFY(bytes.startsWith("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"));
        QVERIFY(!bytes.contains("&#")); // which Chromium shows as it stands
        QVERIFY(bytes.contains("CONTENT=\"text/html; charset=UTF-8\""));
        // One bookmark a line, as the browsers' line-reading importers need.
        int lines = 0;
        // A line feed inside a title is written as a carriage return, so splitting at '\n' keeps
        // each bookmark whole. The three '<' are those of <DT>, <A and </A>, and the two quotes
        // are those around the address; a fourth '<' or a third quote would mean that text went
        // out unescaped. Another quoted attribute on the link would break the count of quotes as
        // well.
        for (const QByteArray &line : bytes.split('\n')) {
            if (line.contains("<DT>")) {
                ++lines;
                QVERIFY2(line.trimmed().startsWith("<DT><A HREF=\"") && line.endsWith("</A>"), line.constData());
                QCOMPARE(line.count('<'), 3);
                QCOMPARE(line.count('"'), 2);
            }
        }
        QCOMPARE(lines, int(rows.size()));

        const QString to = dir.filePath("again.mdb");
        dbtest::makeStore(to, StoreKind::Bookmarks);
        const db::Result<BookmarkList> read = db::readHtmlBookmarks(html);
        QVERIFY2(read, qPrintable(read.message()));
        const db::Result<db::ImportCounts> counts = db::importBookmarks(to, *read);
        QVERIFY2(counts, qPrintable(counts.message()));
        // This asks something of oddRows() too: each row needs an address that can be imported,
        // differs from the others once normalized and, like its title, is within the store's
        // limits. A new odd row that breaks one of these fails here and not in the export.
        QCOMPARE(counts->added, int(rows.size()));
        // Every title as it was, tabs, line feeds and blanks at the ends
        // included; a carriage return reads as a line feed, as in Firefox.
        QList<QStringList> expected = bmtest::storedRows(from);
        for (QStringList &row : expected)
            row[0].replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QCOMPARE(sorted(bmtest::storedRows(to)), sorted(expected));

        // Exported again, the file is the same.
        const QString second = dir.filePath("second.html");
        // The difference between carriage return and line feed was lost on the first trip, but
        // both are written as a carriage return, so the second file can still match the first byte
        // for byte.
        QVERIFY(db::exportBookmarks(to, second));
        QCOMPARE(dbtest::fileBytes(second), bytes);
    }

    void cancelledExportLeavesTheFile_data()
    {
        QTest::addColumn<int>("cancelAt");
        QTest::newRow("at once") << 0;
        QTest::newRow("midway") << 2000;
        QTest::newRow("at the end") << 5000;
    }

    void cancelledExportLeavesTheFile()
    {
        QFETCH(int, cancelAt);
        QTemporaryDir dir;
        const QString store = dir.filePath("url.mdb");
        QList<dbtest::Row> rows;
        for (int i = 0; i < 5000; ++i)
            rows.append({QStringLiteral("Page %1").arg(i), QStringLiteral("https://p.example/%1").arg(i), {}});
        dbtest::makeStore(store, StoreKind::Bookmarks, rows);
        const QString target = dir.filePath("kept.html");
        // The target exists before the export, so the test can tell a file left alone from one
        // emptied or replaced by a partial export.
        bmtest::writeFile(target, "earlier file");
        QList<int> seen;
        db::ExportOptions options;
        // Says no from cancelAt rows on. At 5000 each row has been handled, and the export must
        // still ask once more before it puts the new file in the old one's place.
        options.progress = [&](int done, int total) {
            seen << done;
            return total == 5000 && done < cancelAt;
        };
        const db::Result<int> written = db::exportBookmarks(store, target, options);
        QVERIFY(!written);
        QCOMPARE(written.message(), QString::fromLatin1(db::kExportCancelled));
        QCOMPARE(dbtest::fileBytes(target), QByteArray("earlier file"));
        // The export has to report exactly 0, 2000 and 5000 rows done, and must not ask again
        // after a no. A reporting step that does not hit 2000 would fail here, unlike in the
        // import's test, which looks only at the first call.
        QCOMPARE(seen.last(), cancelAt);
        // The whole directory is listed, so a temporary file beside the target or a journal beside
        // the store would show up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"kept.html", "url.mdb"}));
    }

    void exportFailures()
    {
        QTemporaryDir dir;
        const QString store = dir.filePath("url.mdb");
        dbtest::makeStore(store, StoreKind::Bookmarks, {{"A", "https://a.example/", {}}});
        const QString existing = dir.filePath("kept.html");
        bmtest::writeFile(existing, "earlier file");

        // The export does not create folders for its target, and the message has to name the file
        // that was asked for.
        const db::Result<int> noFolder = db::exportBookmarks(store, dir.filePath("no/such/folder/b.html"));
        QVERIFY(!noFolder);
        QVERIFY2(noFolder.message().contains("no/such/folder/b.html"), qPrintable(noFolder.message()));

        // The store does not exist but the target does. The message must name the target, and the
        // earlier file must keep its content, so nothing may be written to it before the store has
        // been opened.
        const db::Result<int> noStore = db::exportBookmarks(dir.filePath("missing.mdb"), existing);
        QVERIFY(!noStore);
        QVERIFY2(noStore.message().contains("kept.html"), qPrintable(noStore.message()));
        QCOMPARE(dbtest::fileBytes(existing), QByteArray("earlier file"));
    }
};
PATHLARK_TEST(BookmarkExportTest)

#include "test_bookmark_transfer.moc"
