// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Other browsers' bookmark files, written here as each browser writes them:
// Firefox's places.sqlite with the tables and columns of its real schema,
// Chromium's JSON Bookmarks file, and bookmark store rows with the characters
// that break careless markup.
#include "db_test_support.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace bmtest {

// One row of moz_bookmarks; url (with its moz_places row) only for type 1.
struct PlacesEntry {
    int id;
    int type; // 1 bookmark, 2 folder, 3 separator
    int parent;
    int position;
    QVariant title;
    QString url;
    QString placeTitle;
};

// The built-in roots (root, menu, toolbar, tags, unfiled, mobile: ids 1..6)
// come first. legacy: the schema of old versions, without guid and with
// moz_bookmarks_roots.
void writePlaces(const QString &path, const QList<PlacesEntry> &entries, bool legacy);
QList<PlacesEntry> samplePlaces();
QList<PlacesEntry> manyPlaces(int count);

QByteArray sampleChromiumJson();

// A places.sqlite of the current schema with the sample bookmarks, changed
// the way a hostile file would be: "computed title" (moz_bookmarks.title an
// expression calling SQL functions), "view" (moz_places a view over the real
// table), "trigger" (one on moz_bookmarks), "virtual table" (moz_places an
// FTS5 table).
void writeHostilePlaces(const QString &path, const QString &kind);

// An HTML bookmark file of folders nested depth deep, with a bookmark at
// each of the given depths ("Tief <depth>", 0 outside every folder); and
// the same as Chromium's JSON.
QByteArray nestedHtml(int depth, const QList<int> &bookmarksAt);
QByteArray nestedJson(int depth, const QList<int> &bookmarksAt);
// Chromium's JSON with this many bookmarks in one folder.
QByteArray manyChromiumJson(int count);

void writeFile(const QString &path, const QByteArray &content);

// Bookmark store rows with quotes, <, &, control characters, letters beyond
// ASCII, blanks at the ends and values at the store's limits.
QList<dbtest::Row> oddRows();

// Title and URL of every row of a bookmark store, in rowid order; Null as empty.
QList<QStringList> storedRows(const QString &store);

} // namespace bmtest
