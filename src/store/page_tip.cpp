// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/page_tip.h"

#include "store/database.h"
#include "store/page_stores.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace db {

namespace {

// The nearest boundary of kind from position towards limit (backwards when
// limit is below it), position itself when it is one; limit when there is
// none before it.
qsizetype boundaryTowards(QTextBoundaryFinder::BoundaryType kind, QStringView text, qsizetype position,
                          qsizetype limit)
{
    QTextBoundaryFinder finder(kind, text);
    finder.setPosition(position);
    if (finder.isAtBoundary())
        return position;
    const bool forward = limit > position;
    const qsizetype found = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
    if (found < 0 || (forward ? found > limit : found < limit))
        return limit;
    return found;
}

// Where a cut of the words before a match may start: the start of the first
// whole word from position on, or of the first whole character when the
// word runs into the match.
qsizetype cutStart(QStringView text, qsizetype position, qsizetype matchFrom)
{
    qsizetype from = boundaryTowards(QTextBoundaryFinder::Word, text, position, matchFrom);
    if (from == matchFrom && position < matchFrom)
        from = boundaryTowards(QTextBoundaryFinder::Grapheme, text, position, matchFrom);
    while (from < matchFrom && text[from].isSpace())
        ++from;
    return from;
}

// The same for the end of the words after a match.
qsizetype cutEnd(QStringView text, qsizetype position, qsizetype matchTo)
{
    qsizetype to = boundaryTowards(QTextBoundaryFinder::Word, text, position, matchTo);
    if (to == matchTo && position > matchTo)
        to = boundaryTowards(QTextBoundaryFinder::Grapheme, text, position, matchTo);
    while (to > matchTo && text[to - 1].isSpace())
        --to;
    return to;
}

} // namespace

Snippet snippetAround(QStringView text, TextSpan match, int maxChars)
{
    // The boundaries are found in the stretch the cuts can fall in, with a
    // margin: a finder looks at every character it is given.
    constexpr qsizetype kMargin = 64;
    const qsizetype windowFrom = std::max<qsizetype>(0, match.from - maxChars - kMargin);
    const qsizetype windowTo = std::min(text.size(), match.from + match.length + maxChars + kMargin);
    const QStringView window = text.sliced(windowFrom, windowTo - windowFrom);
    const qsizetype matchFrom = match.from - windowFrom;
    const qsizetype matchTo = matchFrom + match.length;
    // The window's own ends stand for the text's only where they are the text's.
    const qsizetype textStart = windowFrom == 0 ? 0 : -1;
    const qsizetype textEnd = windowTo == text.size() ? window.size() : -1;

    qsizetype from = matchFrom;
    qsizetype to = matchTo;
    if (match.length > maxChars) {
        to = boundaryTowards(QTextBoundaryFinder::Grapheme, window, matchFrom + maxChars, matchFrom);
        if (to == matchFrom) // one character longer than the whole snippet
            to = matchFrom + maxChars - (window[matchFrom + maxChars - 1].isHighSurrogate() ? 1 : 0);
    } else {
        // The room beside the match, half on each side; what one side
        // cannot use (the text starts or ends there) goes to the other.
        const qsizetype room = maxChars - match.length;
        const qsizetype before = std::min(match.from, room / 2);
        const qsizetype after = std::min(text.size() - (match.from + match.length), room - before);
        const qsizetype moreBefore = std::min(match.from - before, room - before - after);
        const qsizetype start = matchFrom - before - moreBefore;
        const qsizetype end = matchTo + after;
        from = start == textStart ? start : cutStart(window, start, matchFrom);
        to = end == textEnd ? end : cutEnd(window, end, matchTo);
    }
    Snippet snippet;
    snippet.text = window.sliced(from, to - from).toString();
    snippet.match = {matchFrom - from, std::min(matchTo, to) - matchFrom};
    snippet.cutBefore = windowFrom + from > 0;
    snippet.cutAfter = windowFrom + to < text.size();
    return snippet;
}

Result<std::optional<PageTip>> readPageTip(const QString &storePath, StoreKind kind, const QString &searchText,
                                           const QString &url, int occurrence)
{
    Database database;
    if (Status s = openStore(database, storePath); !s)
        return s;
    const bool texts = kind == StoreKind::Captures;
    // The row is picked as the search picked it: the same like() on the same
    // pattern. The text is read up to one character past what is looked
    // at, to know whether the page goes on.
    const QString statement = texts ? QStringLiteral("select [Title], substr([Text], 1, ?1) from [tURL] "
                                                     "where coalesce([URL], '') = ?2 and [Text] like ?3 "
                                                     "limit 1 offset ?4")
                                    : QStringLiteral("select [Title] from [tURL] "
                                                     "where coalesce([URL], '') = ?1 and [Title] like ?2 "
                                                     "limit 1 offset ?3");
    const QString pattern = searchPattern(searchText);
    const QByteArray patternBytes = patternToUtf8(pattern);
    QVariantList parameters{url, patternBytes, occurrence};
    if (texts)
        parameters.prepend(kTipTextChars + 1);

    std::optional<PageTip> tip;
    QString text;
    const Status s = database.forEachRow(statement, parameters, [&](const QVariantList &row) {
        tip.emplace();
        const QString title = row.value(0).toString();
        tip->titleCut = title.size() > kTipTitleChars;
        // Never half of a surrogate pair at the cut.
        tip->title = tip->titleCut
            ? title.left(kTipTitleChars - (title.at(kTipTitleChars - 1).isHighSurrogate() ? 1 : 0))
            : title;
        if (texts)
            text = row.value(1).toString();
        return false;
    });
    if (!s)
        return s;
    if (!tip || !texts)
        return tip;

    // One character too many came when the page goes on past what is looked at.
    const bool pageGoesOn = text.size() > kTipTextChars && text.toStdU32String().size() > std::size_t(kTipTextChars);
    if (pageGoesOn)
        text.chop(text.back().isLowSurrogate() && text.size() > 1 && text.at(text.size() - 2).isHighSurrogate() ? 2 : 1);
    if (const std::optional<TextSpan> match = LikePattern(pattern).firstMatch(text)) {
        tip->snippet = snippetAround(text, *match);
        tip->snippet->cutAfter = tip->snippet->cutAfter || pageGoesOn;
    }
    return tip;
}

} // namespace db
