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
// times over, is read by the index's own tokenizer as one text, and the
// trigram it makes at each member's place shows how it folded. (The
// tokenizer alone: indexing the text in a table and reading the terms back
// cost a first search in a new process 3 ms, a row per member 15 ms.)
// Asked once per process; if SQLite cannot answer, every character beyond
// ASCII counts as unsafe.
struct UnsafeCharacters {
    std::unordered_set<char32_t> folded;
    bool allBeyondAscii = false;
};

// The trigrams the tokenizer makes, by the byte offset of each in the text.
struct Trigrams {
    std::unordered_map<int, QByteArray> at;
};

int keepTrigram(void *context, int, const char *token, int size, int start, int)
{
    static_cast<Trigrams *>(context)->at.emplace(start, QByteArray(token, size));
    return SQLITE_OK;
}

// FTS5's trigram tokenizer, as the index is made with it, run over text.
bool tokenize(const QByteArray &text, Trigrams &out)
{
    sqlite3 *handle = nullptr;
    const auto done = [&handle](bool ok) {
        sqlite3_close(handle);
        return ok;
    };
    if (sqlite3_open_v2(":memory:", &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return done(false);
    fts5_api *api = nullptr;
    sqlite3_stmt *ask = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT fts5(?1)", -1, &ask, nullptr) != SQLITE_OK)
        return done(false);
    sqlite3_bind_pointer(ask, 1, static_cast<void *>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(ask);
    sqlite3_finalize(ask);
    void *userData = nullptr;
    fts5_tokenizer tokenizer{};
    Fts5Tokenizer *trigram = nullptr;
    if (!api || api->xFindTokenizer(api, "trigram", &userData, &tokenizer) != SQLITE_OK
        || tokenizer.xCreate(userData, nullptr, 0, &trigram) != SQLITE_OK)
        return done(false);
    const int read = tokenizer.xTokenize(trigram, &out, FTS5_TOKENIZE_DOCUMENT, text.constData(), int(text.size()),
                                         keepTrigram);
    tokenizer.xDelete(trigram);
    return done(read == SQLITE_OK);
}

UnsafeCharacters findUnsafeCharacters()
{
    UnsafeCharacters out;
    const std::vector<std::u32string> classes = caseFoldClasses();
    std::u32string everyMember;
    QByteArray text;
    std::vector<int> offsets; // of each member's first copy in text
    for (const std::u32string &c : classes) {
        for (char32_t m : c) {
            everyMember.push_back(m);
            offsets.push_back(int(text.size()));
            const QByteArray once = QString::fromUcs4(&m, 1).toUtf8();
            for (std::size_t i = 0; i < kTrigram; ++i)
                text += once;
        }
    }
    Trigrams trigrams;
    if (!tokenize(text, trigrams)) {
        out.allBeyondAscii = true;
        return out;
    }
    // The trigram at each member's place is the member three times, folded.
    std::unordered_map<char32_t, char32_t> indexFold;
    for (std::size_t i = 0; i < everyMember.size(); ++i) {
        const auto it = trigrams.at.find(offsets[i]);
        const QList<uint> cps = it == trigrams.at.end() ? QList<uint>() : QString::fromUtf8(it->second).toUcs4();
        // Had the tokenizer read the text otherwise than one trigram a
        // character, the places would say nothing.
        if (cps.size() != qsizetype(kTrigram) || cps[0] != cps[1] || cps[1] != cps[2]) {
            out.allBeyondAscii = true;
            return out;
        }
        indexFold[everyMember[i]] = char32_t(cps.first());
    }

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

void prepareForSearches()
{
    (void)isIndexSafe(U'k');
    (void)LikePattern(QStringLiteral("*k*"));
}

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
