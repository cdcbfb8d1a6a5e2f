// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Internal to the bookmark import: the two text formats read straight from
// their UTF-8 bytes into a BookmarkList, in one pass, keeping nothing of the
// file but what the list holds. Nesting costs a few bytes a level, however
// deep a file goes, and no call recurses. A failure carries the reason alone,
// for the reader to put into its sentence naming the file.
#include "store/bookmark_list.h"
#include "store/db_status.h"
#include "store/foreign_database.h"

#include <QByteArrayView>

namespace db::formats {

// Chromium's Bookmarks file: the folders and bookmarks under "roots", whose
// own nodes (the bookmark bar, other, mobile) are the browser's, not folders
// of the user's.
Status readChromiumJson(QByteArrayView json, BookmarkList &list, const StopRequested &stop);

// The common HTML bookmark format (<!DOCTYPE NETSCAPE-Bookmark-file-1>), as
// the browsers write it and as they read it: a folder is an <H3> heading and
// the <DL> list after it; the toolbar's and the unsorted bookmarks' headings
// are the browser's own. Line breaks around a text are the file's layout;
// a carriage return reads as a line break, as in every HTML parser.
Status readBookmarkHtml(QByteArrayView html, BookmarkList &list, const StopRequested &stop);

} // namespace db::formats
