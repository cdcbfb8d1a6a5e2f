// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/search_index.h"

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace db {
namespace {

// The trigram tokenizer reads text in threes.
constexpr std::size_t kTrigram = 3;
// How much of a pattern the index is asked about (see searchIndexQuery).
constexpr std::size_t kMaxPieces = 4;
constexpr std::size_t kMaxPieceLength = 48;
constexpr std::size_t kMostTrigrams = 16;

// Folded characters whose case class the index does not keep together
// (for example Cherokee, whose lower case came after FTS5's table), found
// by asking FTS5 itself: every member of every class, each written three
// times over, is indexed as one text, and the term FTS5 keeps at each
// member's place shows how it folded. (One text, not a row per member: the
// rows cost a first search in a new process 15 ms.) Asked once per
// process; if SQLite cannot answer, every character beyond ASCII counts as
// unsafe.
struct UnsafeCharacters {
    std::unordered_set<char32_t> folded;
    bool allBeyondAscii = false;
};

UnsafeCharacters findUnsafeCharacters()
{
    UnsafeCharacters out;
    sqlite3 *handle = nullptr;
    auto fail = [&] {
        sqlite3_close(handle);
        out.allBeyondAscii = true;
        return out;
    };
    if (sqlite3_open_v2(":memory:", &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return fail();
    if (sqlite3_exec(handle,
                     "CREATE VIRTUAL TABLE f USING fts5(x, tokenize='trigram');"
                     "CREATE VIRTUAL TABLE v USING fts5vocab(f, 'instance');",
                     nullptr, nullptr, nullptr)
        != SQLITE_OK)
        return fail();
    const std::vector<std::u32string> classes = caseFoldClasses();
    std::u32string everyMember;
    std::u32string tripled;
    for (const std::u32string &c : classes) {
        for (char32_t m : c) {
            everyMember.push_back(m);
            tripled.append(kTrigram, m);
        }
    }
    const QByteArray text = QString::fromUcs4(tripled.data(), qsizetype(tripled.size())).toUtf8();
    sqlite3_stmt *insert = nullptr;
    if (sqlite3_prepare_v2(handle, "INSERT INTO f (x) VALUES (?)", -1, &insert, nullptr) != SQLITE_OK)
        return fail();
    sqlite3_bind_text(insert, 1, text.constData(), int(text.size()), SQLITE_STATIC);
    const int inserted = sqlite3_step(insert);
    sqlite3_finalize(insert);
    if (inserted != SQLITE_DONE)
        return fail();

    // The trigram at each member's place is the member three times, folded.
    std::unordered_map<char32_t, char32_t> indexFold;
    sqlite3_stmt *vocab = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT offset, term FROM v WHERE offset % 3 = 0", -1, &vocab, nullptr)
        != SQLITE_OK)
        return fail();
    bool aligned = true;
    while (aligned && sqlite3_step(vocab) == SQLITE_ROW) {
        const auto at = std::size_t(sqlite3_column_int64(vocab, 0)) / kTrigram;
        const auto *term = reinterpret_cast<const char *>(sqlite3_column_text(vocab, 1));
        const QList<uint> cps = QString::fromUtf8(term, sqlite3_column_bytes(vocab, 1)).toUcs4();
        aligned = at < everyMember.size() && cps.size() == qsizetype(kTrigram) && cps[0] == cps[1] && cps[1] == cps[2];
        if (aligned)
            indexFold[everyMember[at]] = char32_t(cps.first());
    }
    sqlite3_finalize(vocab);
    sqlite3_close(handle);
    handle = nullptr;
    // Had the tokenizer read the text otherwise than one trigram a character,
    // the places would say nothing.
    if (!aligned)
        return fail();

    for (const std::u32string &members : classes) {
        // members[0] is the folded value itself.
        const auto first = indexFold.find(members[0]);
        bool same = first != indexFold.end();
        for (std::size_t i = 1; same && i < members.size(); ++i) {
            const auto it = indexFold.find(members[i]);
            same = it != indexFold.end() && it->second == first->second;
        }
        if (!same)
            out.folded.insert(members[0]);
    }
    return out;
}

const UnsafeCharacters &unsafeCharacters()
{
    static const UnsafeCharacters unsafe = findUnsafeCharacters();
    return unsafe;
}

} // namespace

bool isIndexSafe(char32_t c)
{
    // NUL and U+FFFD (what a malformed byte of a stored text reads as) are
    // never looked for in the index: it reads such bytes its own way.
    if (c == 0 || c == 0xFFFD || c > 0x10FFFF)
        return false;
    const UnsafeCharacters &unsafe = unsafeCharacters();
    if (c >= 0x80 && unsafe.allBeyondAscii)
        return false;
    return !unsafe.folded.count(c);
}

std::optional<QString> searchIndexQuery(const LikePattern &pattern)
{
    // Runs of characters the index folds as we do, three or more long.
    std::vector<std::u32string> pieces;
    for (const std::u32string &run : pattern.literalRuns()) {
        std::u32string piece;
        auto flush = [&] {
            if (piece.size() >= kTrigram)
                pieces.push_back(piece);
            piece.clear();
        };
        for (char32_t c : run) {
            if (isIndexSafe(c))
                piece.push_back(c);
            else
                flush();
        }
        flush();
    }
    if (pieces.empty())
        return std::nullopt;
    // The index only narrows the rows and like() decides, so a few of the
    // longest runs, each cut to its start, find every row the whole pattern
    // can match. The index keeps no positions (store_schema.h), so it is
    // asked for rows holding each of the runs' trigrams: a superset of the
    // rows holding the runs. Each trigram asked costs a read of its list of
    // rows, and a few already narrow a word to the rows worth reading, so
    // at most kMostTrigrams are asked, spread over the runs.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const std::u32string &a, const std::u32string &b) { return a.size() > b.size(); });
    std::vector<std::u32string> trigrams;
    for (std::size_t i = 0; i < pieces.size() && i < kMaxPieces; ++i) {
        const std::u32string piece = pieces[i].substr(0, kMaxPieceLength);
        for (std::size_t at = 0; at + kTrigram <= piece.size(); ++at) {
            const std::u32string trigram = piece.substr(at, kTrigram);
            if (std::find(trigrams.begin(), trigrams.end(), trigram) == trigrams.end())
                trigrams.push_back(trigram);
        }
    }
    QStringList terms;
    const std::size_t asked = std::min(trigrams.size(), kMostTrigrams);
    for (std::size_t i = 0; i < asked; ++i) {
        // Evenly over the list, its first and its last included.
        const std::size_t at = asked == 1 ? 0 : i * (trigrams.size() - 1) / (asked - 1);
        QString term = QString::fromUcs4(trigrams[at].data(), qsizetype(kTrigram));
        term.replace(QLatin1Char('"'), QLatin1String("\"\""));
        terms.append(QLatin1Char('"') + term + QLatin1Char('"'));
    }
    return terms.join(QLatin1String(" AND "));
}

} // namespace db
