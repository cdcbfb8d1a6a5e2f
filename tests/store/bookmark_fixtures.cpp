// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookmark_fixtures.h"

#include "store/store_schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sqlite3.h>

namespace bmtest {

namespace {

// moz_places and moz_bookmarks as current versions make them.
const char *const kCurrentSchema =
    "CREATE TABLE moz_origins (id INTEGER PRIMARY KEY, prefix TEXT NOT NULL, host TEXT NOT NULL, "
    "frecency INTEGER NOT NULL, recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER, "
    "recalc_alt_frecency INTEGER NOT NULL DEFAULT 0, UNIQUE (prefix, host));"
    "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, rev_host LONGVARCHAR, "
    "visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, typed INTEGER DEFAULT 0 NOT NULL, "
    "frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER , guid TEXT, "
    "foreign_count INTEGER DEFAULT 0 NOT NULL, url_hash INTEGER DEFAULT 0 NOT NULL , description TEXT, "
    "preview_image_url TEXT, site_name TEXT, origin_id INTEGER REFERENCES moz_origins(id), "
    "recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER, "
    "recalc_alt_frecency INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, parent INTEGER, "
    "position INTEGER, title LONGVARCHAR, keyword_id INTEGER, folder_type TEXT, dateAdded INTEGER, "
    "lastModified INTEGER, guid TEXT, syncStatus INTEGER NOT NULL DEFAULT 0, "
    "syncChangeCounter INTEGER NOT NULL DEFAULT 1);"
    "CREATE INDEX moz_bookmarks_itemindex ON moz_bookmarks (fk, type);"
    "CREATE INDEX moz_bookmarks_parentindex ON moz_bookmarks (parent, position);"
    "CREATE UNIQUE INDEX moz_bookmarks_guid_uniqueindex ON moz_bookmarks (guid);"
    "CREATE UNIQUE INDEX moz_places_url_hashindex ON moz_places (url_hash, url);";

// Firefox 3: no guid; the roots named in a table of their own.
const char *const kLegacySchema =
    "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, rev_host LONGVARCHAR, "
    "visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, typed INTEGER DEFAULT 0 NOT NULL, "
    "favicon_id INTEGER, frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER);"
    "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, parent INTEGER, "
    "position INTEGER, title LONGVARCHAR, keyword_id INTEGER, folder_type TEXT, dateAdded INTEGER, "
    "lastModified INTEGER);"
    "CREATE TABLE moz_bookmarks_roots (root_name VARCHAR(16) UNIQUE, folder_id INTEGER);"
    "INSERT INTO moz_bookmarks_roots VALUES ('places', 1), ('menu', 2), ('toolbar', 3), ('tags', 4), "
    "('unfiled', 5), ('mobile', 6);";

// Indexed by id - 1 in writePlaces, so the order must match both the six root rows built there and
// the ids that kLegacySchema puts in moz_bookmarks_roots. Each is padded to 12 characters.
const char *const kRootGuids[] = {"root________", "menu________", "toolbar_____",
                                  "tags________", "unfiled_____", "mobile______"};

// Runs one or more statements separated by semicolons. qFail marks the running test as failed but,
// unlike QFAIL, does not leave the function. SQLite allocates the message, so it must go back
// through sqlite3_free, after qFail has used it.
void exec(sqlite3 *handle, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(handle, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        QTest::qFail(error, __FILE__, __LINE__);
        sqlite3_free(error);
    }
}

// An invalid QVariant, which is what {} gives for a title, is stored as NULL, while an empty
// string is stored as empty text. The samples rely on the two staying distinct.
void bindText(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    const QByteArray utf8 = value.toString().toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy at once; utf8 is destroyed on return, before
    // the caller steps the statement.
    sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

// Each bookmark uses its own id for its moz_places row too, so fk equals id: "Trains" (15) becomes
// place 15 and bookmark 15 with fk 15 and parent 14. Callers must pass distinct ids above 6,
// because both id columns are primary keys and 1 to 6 are taken by the roots.
void writePlaces(const QString &path, const QList<PlacesEntry> &entries, bool legacy)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The CREATE TABLE statements would fail on tables left by an earlier call with the same path.
    QFile::remove(path);
    sqlite3 *handle = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &handle), SQLITE_OK);
    exec(handle, legacy ? kLegacySchema : kCurrentSchema);
    // One transaction for all rows; otherwise each insert would commit on its own, which is slow
    // for lists the size manyPlaces can give.
    exec(handle, "BEGIN");
    sqlite3_stmt *place = nullptr;
    sqlite3_stmt *bookmark = nullptr;
    sqlite3_prepare_v2(handle, "INSERT INTO moz_places (id, url, title) VALUES (?, ?, ?)", -1, &place, nullptr);
    // The legacy table has no guid column. Parameters 1 to 6 mean the same in both statements, so
    // the loop below binds them alike and adds the seventh only for the current schema.
    sqlite3_prepare_v2(handle,
                       legacy ? "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title) "
                                "VALUES (?, ?, ?, ?, ?, ?)"
                              : "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)",
                       -1, &bookmark, nullptr);
    // The root has parent 0 and the other five hang under it at positions 0 to 4. Their ids and
    // order are also fixed by kLegacySchema and kRootGuids, so change all three together.
    QList<PlacesEntry> all = {{1, 2, 0, 0, "", {}, {}},     {2, 2, 1, 0, "menu", {}, {}},
                              {3, 2, 1, 1, "toolbar", {}, {}}, {4, 2, 1, 2, "tags", {}, {}},
                              {5, 2, 1, 3, "unfiled", {}, {}}, {6, 2, 1, 4, "mobile", {}, {}}};
    all += entries;
    // sqlite3_reset keeps the old bindings, so every parameter is bound again for each row,
    // including an explicit NULL for fk; a skipped one would carry over the previous row's value.
    for (const PlacesEntry &e : all) {
        if (e.type == 1) {
            sqlite3_bind_int(place, 1, e.id);
            bindText(place, 2, e.url);
            // No page title is stored as NULL, not as empty text.
            bindText(place, 3, e.placeTitle.isEmpty() ? QVariant() : QVariant(e.placeTitle));
            QCOMPARE(sqlite3_step(place), SQLITE_DONE);
            sqlite3_reset(place);
        }
        sqlite3_bind_int(bookmark, 1, e.id);
        sqlite3_bind_int(bookmark, 2, e.type);
        if (e.type == 1)
            sqlite3_bind_int(bookmark, 3, e.id);
        else
            sqlite3_bind_null(bookmark, 3);
        sqlite3_bind_int(bookmark, 4, e.parent);
        sqlite3_bind_int(bookmark, 5, e.position);
        bindText(bookmark, 6, e.title);
        if (!legacy) {
            // The number is padded on the left with underscores to 8 places, so id 10 gives
            // "guid______10", 12 characters like the root guids. Distinct ids give distinct guids,
            // which the unique index demands.
            const QString guid = e.id <= 6 ? QString::fromLatin1(kRootGuids[e.id - 1])
                                           : QStringLiteral("guid%1").arg(e.id, 8, 10, QLatin1Char('_'));
            bindText(bookmark, 7, guid);
        }
        QCOMPARE(sqlite3_step(bookmark), SQLITE_DONE);
        sqlite3_reset(bookmark);
    }
    // sqlite3_close reports SQLITE_BUSY while a prepared statement is still alive, and the check
    // at the end expects SQLITE_OK.
    sqlite3_finalize(place);
    sqlite3_finalize(bookmark);
    exec(handle, "COMMIT");
    QCOMPARE(sqlite3_close(handle), SQLITE_OK);
}

// Covers the cases an import must tell apart: a bookmark title that differs from the page title
// (10), script and query addresses (11, 12), a separator (13), folders two deep (14 to 17), a tag
// folder with an untitled entry (20, 21) and a bookmark whose only title is the page's (22).
// Positions count from 0 within each parent, so a new entry needs the next free number there.
QList<PlacesEntry> samplePlaces()
{
    return {
        {10, 1, 2, 0, "Menu page", "https://menu.example/", "Page title"},
        {11, 1, 2, 1, "Run me", "javascript:alert(1)", {}},
        {12, 1, 2, 2, "Recent", "place:sort=8&maxResults=10", {}},
        {13, 3, 2, 3, QVariant(), {}, {}},
        {14, 2, 2, 4, "Travel", {}, {}},
        {15, 1, 14, 0, "Trains", "https://trains.example/", {}},
        {16, 2, 14, 1, "Italia", {}, {}},
        {17, 1, 16, 0, QString::fromUtf8("Roma – città"), QString::fromUtf8("https://roma.example/è"), {}},
        {18, 1, 3, 0, "Toolbar page", "https://toolbar.example/", {}},
        {19, 1, 5, 0, "Other page", "https://unfiled.example/", {}},
        {20, 2, 4, 0, "mytag", {}, {}},
        {21, 1, 20, 0, QVariant(), "https://tagged.example/", {}},
        {22, 1, 6, 0, QVariant(), "http://no-title.example/", "Untitled place's own title"},
    };
}

// All entries lie in the menu folder, with ids from 100 up, clear of the roots and of
// samplePlaces. Hosts repeat after 997 entries, but the id in the query keeps every address
// different: entry 1000 gets site3.example with id=1000.
QList<PlacesEntry> manyPlaces(int count)
{
    QList<PlacesEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        entries.append({100 + i, 1, 2, i, QStringLiteral("Bookmark number %1 with a title of some length").arg(i),
                        QStringLiteral("https://site%1.example/path/to/page?id=%2").arg(i % 997).arg(i), {}});
    }
    return entries;
}

// The raw string passes the backslashes around "shop" on to the JSON, where they are escapes for
// the quotes. Folders list their children before their name and type, and "Corner" sits three
// folders down (News, Local, Street), so a reader must cope with names that arrive after the
// content.
QByteArray sampleChromiumJson()
{
    return R"({
   "checksum": "0123456789abcdef0123456789abcdef",
   "roots": {
      "bookmark_bar": {
         "children": [ {
            "date_added": "13300000000000000", "guid": "a1", "id": "5", "name": "Bar page",
            "type": "url", "url": "https://bar.example/"
         }, {
            "children": [ {
               "id": "7", "name": "Daily", "type": "url", "url": "https://daily.example/"
            }, {
               "children": [ {
                  "children": [ {
                     "id": "10", "name": "Corner \"shop\"", "type": "url", "url": "https://corner.example/?a=1&b=2"
                  } ],
                  "id": "9", "name": "Street", "type": "folder"
               } ],
               "id": "8", "name": "Local", "type": "folder"
            } ],
            "id": "6", "name": "News", "type": "folder"
         } ],
         "id": "1", "name": "Bookmarks bar", "type": "folder"
      },
      "other": {
         "children": [ { "id": "11", "name": "Other page", "type": "url", "url": "file:///home/user/notes.html" } ],
         "id": "2", "name": "Other bookmarks", "type": "folder"
      },
      "synced": {
         "children": [ { "id": "12", "name": "Phone page", "type": "url", "url": "https://phone.example/" } ],
         "id": "3", "name": "Mobile bookmarks", "type": "folder"
      }
   },
   "version": 1
}
)";
}

// Writes a normal file first, then reopens it and alters only the part that kind names; an unknown
// kind fails the test.
void writeHostilePlaces(const QString &path, const QString &kind)
{
    writePlaces(path, samplePlaces(), false);
    sqlite3 *handle = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &handle), SQLITE_OK);
    if (kind == QLatin1String("computed title")) {
        // The stored title renamed, and a title computed from it put last:
        // a virtual column is not stored, so the rows read as before.
        QByteArray sql;
        sqlite3_stmt *stmt = nullptr;
        // Takes the CREATE TABLE text as SQLite stored it, to be edited and written back. That
        // swaps the column definitions without touching the rows, whose sixth value now belongs to
        // stored_title.
        sqlite3_prepare_v2(handle, "SELECT sql FROM sqlite_schema WHERE name = 'moz_bookmarks'", -1, &stmt, nullptr);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
        // The column text belongs to the statement and is gone after sqlite3_finalize, so it is
        // copied here first.
        sql = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        // If the column in kCurrentSchema is ever written differently, the replace below would
        // match nothing; this check stops the test before that.
        QVERIFY(sql.contains(", title LONGVARCHAR,") && sql.endsWith(')'));
        sql.replace(", title LONGVARCHAR,", ", stored_title LONGVARCHAR,");
        // Drops the closing bracket so that one more column can follow; the added text brings its
        // own. "Menu page" then reads as "[schema ran: 2000000] Menu page", so the prefix shows in
        // the result whenever the expression was evaluated.
        sql.chop(1);
        sql += ", title TEXT GENERATED ALWAYS AS (printf('[schema ran: %d] %s', length(zeroblob(2000000)), "
               "stored_title)) VIRTUAL)";
        // SQLite refuses a direct UPDATE of sqlite_schema without this setting.
        exec(handle, "PRAGMA writable_schema = ON");
        sqlite3_prepare_v2(handle, "UPDATE sqlite_schema SET sql = ? WHERE name = 'moz_bookmarks'", -1, &stmt,
                           nullptr);
        sqlite3_bind_text(stmt, 1, sql.constData(), int(sql.size()), SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(stmt), SQLITE_DONE);
        sqlite3_finalize(stmt);
        exec(handle, "PRAGMA writable_schema = OFF");
    } else if (kind == QLatin1String("view")) {
        // The view offers only id, url and title. "Page title" reads as "[view ran] Page title",
        // and a NULL title becomes the bare prefix, since printf treats NULL as empty.
        exec(handle, "ALTER TABLE moz_places RENAME TO moz_places_data;"
                     "CREATE VIEW moz_places AS SELECT id, url, printf('[view ran] %s', title) AS title "
                     "FROM moz_places_data;");
    } else if (kind == QLatin1String("trigger")) {
        // Fires only on an UPDATE and changes nothing, so plain reads give the same rows; its
        // presence shows only in the schema.
        exec(handle, "CREATE TRIGGER moz_bookmarks_note AFTER UPDATE ON moz_bookmarks BEGIN SELECT 1; END;");
    } else if (kind == QLatin1String("virtual table")) {
        // The old table cannot be called moz_places_data as in the view case: FTS5 creates a table
        // of that name for its own storage.
        exec(handle, "ALTER TABLE moz_places RENAME TO moz_places_kept;"
                     "CREATE VIRTUAL TABLE moz_places USING fts5(id, url, title);"
                     "INSERT INTO moz_places SELECT id, url, title FROM moz_places_kept;");
    } else {
        QFAIL(qPrintable("no such hostile places: " + kind));
    }
    QCOMPARE(sqlite3_close(handle), SQLITE_OK);
}

// The number in each title and address is its depth. With depth 2 and bookmarks at 0 and 2, the
// result is "Tief 0", two opened folders, "Tief 2" and three closing tags. Numbers beyond depth
// are ignored.
QByteArray nestedHtml(int depth, const QList<int> &bookmarksAt)
{
    const auto bookmark = [](int at) {
        return "<DT><A HREF=\"https://deep.example/" + QByteArray::number(at) + "\">Tief " + QByteArray::number(at)
            + "</A>\n";
    };
    QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    // Each level adds 32 bytes, 23 to open and 9 to close; the rest is for the head and the
    // bookmarks.
    html.reserve(depth * 32 + 1024);
    if (bookmarksAt.contains(0))
        html += bookmark(0);
    for (int level = 1; level <= depth; ++level) {
        html += "<DT><H3>f</H3>\n<DL><p>\n";
        if (bookmarksAt.contains(level))
            html += bookmark(level);
    }
    // Runs depth + 1 times, as the outermost list has to be closed along with the folders.
    for (int level = 0; level <= depth; ++level)
        html += "</DL><p>\n";
    return html;
}

QByteArray nestedJson(int depth, const QList<int> &bookmarksAt)
{
    // Ends in a comma and a space because a nested folder normally follows it in the same list.
    const auto bookmark = [](int at) {
        return R"({"type": "url", "name": "Tief )" + QByteArray::number(at) + R"(", "url": "https://deep.example/)"
            + QByteArray::number(at) + "\"}, ";
    };
    QByteArray json = R"({"roots": {"bookmark_bar": {"type": "folder", "name": "Bookmarks bar", "children": [)";
    json.reserve(depth * 48 + 1024);
    if (bookmarksAt.contains(0))
        json += bookmark(0);
    for (int level = 1; level <= depth; ++level) {
        json += R"({"children": [)";
        if (bookmarksAt.contains(level))
            json += bookmark(level);
    }
    // Chromium writes a folder's name and kind after its children.
    for (int level = depth; level >= 1; --level)
        json += R"(], "name": "f", "type": "folder"})";
    json += "]}}, \"version\": 1}";
    // At the innermost level nothing follows the bookmark, which leaves ", ]" there; JSON allows
    // no trailing comma. With depth 1 and a bookmark at 1, this is what closes the list right
    // after "Tief 1".
    json.replace(", ]", "]");
    return json;
}

// Item 7 gets a guid ending in 000000000007, the number padded to 12 digits, so guids, ids and
// addresses all differ. A count of 0 gives a folder with an empty list.
QByteArray manyChromiumJson(int count)
{
    QByteArray json = R"({"roots": {"other": {"type": "folder", "name": "Other bookmarks", "children": [)";
    for (int i = 0; i < count; ++i) {
        if (i)
            json += ", ";
        json += R"({"date_added": "13300000000000000", "guid": "00000000-0000-4000-8000-)"
            + QByteArray::number(i).rightJustified(12, '0') + R"(", "id": ")" + QByteArray::number(i)
            + R"(", "name": "Seite )" + QByteArray::number(i) + R"( – Straße", "type": "url", "url": "https://many.example/)"
            + QByteArray::number(i) + "\"}";
    }
    json += "]}}, \"version\": 1}";
    return json;
}

// Creates missing folders and replaces old content. The file is closed when it goes out of scope,
// so other code can read the bytes once this returns.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// The longest title is built from kTitleMaxChars and so follows that limit if it changes.
QList<dbtest::Row> oddRows()
{
    return {
        {"Plain", "https://plain.example/", {}},
        {"\"Quoted\" & <b>bold</b> 'single'", "https://q.example/?a=\"1\"&b=<2>&c='3'", {}},
        {"Tab\there, line\nbreak, return\r, bell\x07, delete\x7f", "https://controls.example/\x01", {}},
        {QString::fromUtf8("Zürich – 東京 – Ελληνικά – 😀"), QString::fromUtf8("https://bücher.example/straße?q=日本"), {}},
        {"  blanks at both ends  ", "https://blanks.example/ a b ", {}},
        {"&amp; already an entity &#60;", "https://entity.example/&amp;", {}},
        {QString(), "file:///home/user/no%20title.html", {}},
        {"", "https://empty-title.example/", {}},
        {QString(db::kTitleMaxChars, QLatin1Char('T')), "https://longest-title.example/", {}},
        {"Long address", "https://long.example/" + QString(100000, QLatin1Char('x')), {}},
    };
}

QList<QStringList> storedRows(const QString &store)
{
    QList<QStringList> rows;
    // value() gives an invalid QVariant beyond the end of a row, where at() would assert. This
    // matters when reading fails: allRows then returns one row holding just the error message,
    // which appears here as a title with an empty URL.
    for (const QVariantList &row : dbtest::allRows(store))
        rows << QStringList{row.value(0).toString(), row.value(1).toString()};
    return rows;
}

} // namespace bmtest
