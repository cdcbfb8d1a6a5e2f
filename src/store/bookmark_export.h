// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bookmark store written out in the common HTML bookmark format
// (<!DOCTYPE NETSCAPE-Bookmark-file-1>), the one Firefox and Chromium both
// import: UTF-8 declared, one line per bookmark, titles and addresses escaped
// so that no character of theirs can change the markup.
#include "store/db_status.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace db {

struct ExportedBookmark {
    QString title;
    QString url;
};

// Text escaped for the file so that Firefox, Chromium and this program read
// back what was written. & < > " become the four named references, the only
// ones Chromium's importer decodes (it shows "&#9;" as it stands); every
// other character stays itself, as HTML allows in text and in a quoted
// attribute, but a line feed. Chromium reads the file a line at a time, and a
// line feed would cut the bookmark in two there; it is written as a carriage
// return, which stays on Chromium's line and which HTML parsers (Firefox's
// and this program's) read as a line feed. A carriage return of the title's
// own therefore reads back as a line feed.
QString escapeBookmarkText(const QString &text);

// The file's whole text for the given bookmarks.
QByteArray bookmarkHtml(const std::vector<ExportedBookmark> &bookmarks);

struct ExportOptions {
    // Called now and then with the bookmarks written so far; returning false
    // cancels the export, which then leaves the target as it was.
    std::function<bool(int done, int total)> progress;
};

inline constexpr const char *kExportCancelled = "The export was cancelled; no file was written.";

// Every row of the store at storePath, in title order, into the file at
// target (replaced whole, or left as it was when writing fails), a row at a
// time, on a connection of its own (so it may run on a worker thread). Gives
// the number of bookmarks written.
Result<int> exportBookmarks(const QString &storePath, const QString &target, const ExportOptions &options = {});

} // namespace db
