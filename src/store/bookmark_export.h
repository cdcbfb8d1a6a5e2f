#pragma once
// The bookmark store written out in the common HTML bookmark format
// (<!DOCTYPE NETSCAPE-Bookmark-file-1>), the one Firefox and Chromium both
// import: UTF-8 declared, one line per bookmark, titles and addresses escaped
// so that no character of theirs can change the markup.
#include "store/db_status.h"

#include <QString>

#include <vector>

namespace db {

struct ExportedBookmark {
    QString title;
    QString url;
};

// Text escaped for the file: & < > " as entities; control characters, and
// a blank at either end, as character references (the browsers' importers
// read a line at a time, and drop the blanks at a line's ends).
QString escapeBookmarkText(const QString &text);

// The file's whole text for the given bookmarks.
QString bookmarkHtml(const std::vector<ExportedBookmark> &bookmarks);

// Every row of the store at storePath, in title order, into the file at
// target (replaced whole, or left as it was when writing fails). Gives the
// number of bookmarks written.
Result<int> exportBookmarks(const QString &storePath, const QString &target);

} // namespace db
