// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the lookup panel's results list shows of one result when the mouse
// rests on it: the page's title and, after a search of the page texts, the
// words around the first match. Read for that one result when it is asked
// for, never during the search: a common word finds thousands of pages, and
// the user looks at a few.
#include "store/db_status.h"
#include "store/like_pattern.h"
#include "store/store_schema.h"

#include <QString>

#include <optional>

namespace db {

// The most of a page's text read to find the match in: a page kept whole
// can run to megabytes, and a match further in is told of, not shown.
inline constexpr int kTipTextChars = 131072;
// The words shown around a match, in UTF-16 units, the match included.
inline constexpr int kTipSnippetChars = 200;
// The most of a title shown (a title may hold 65,536 characters).
inline constexpr int kTipTitleChars = 300;

// A stretch of a page's text with a match in it.
struct Snippet {
    QString text;
    TextSpan match;          // where the match lies in text
    bool cutBefore = false;  // the page's text goes on before text
    bool cutAfter = false;   // and after it
};

// Up to maxChars units of text around match (a stretch of text), the match
// as much in the middle as the text allows. The cuts fall between words
// where the words around allow it, and never inside a character: not
// between the halves of a surrogate pair, nor between a letter and its
// marks. A match longer than maxChars is shown from its start, cut.
Snippet snippetAround(QStringView text, TextSpan match, int maxChars = kTipSnippetChars);

struct PageTip {
    QString title;            // as stored, at most kTipTitleChars; Null as a null QString
    bool titleCut = false;
    // After a search of the page texts: the words around the first match,
    // when it lies within the kTipTextChars read.
    std::optional<Snippet> snippet;
};

// The page behind one entry of a search's results. The search of the store
// of kind at storePath for searchText (as searchTitles or searchTexts took
// it) listed the URL of every matching row in row-id order; the entry is
// url's occurrence-th (0 the first) among them. A Null URL is listed, and
// given here, as an empty text. Nothing when no row fits any longer (the
// store has changed since the search). The URL column has no index, so
// this reads every row's address but the text of the rows with that address
// alone: measured (bench/db_bench, BM_*Tip*), 5 ms for the last of 100,000
// bookmarks, 10 ms for the last of 20,000 pages of text.
Result<std::optional<PageTip>> readPageTip(const QString &storePath, StoreKind kind, const QString &searchText,
                                           const QString &url, int occurrence);

} // namespace db
