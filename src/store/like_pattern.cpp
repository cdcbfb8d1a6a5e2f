// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/like_pattern.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace db {
namespace {

// What a malformed unit of a stored text reads as, so that odd bytes never
// stop a search (they match a U+FFFD typed into the pattern, or ?).
constexpr char32_t kReplacement = 0xFFFD;
// What a malformed unit of a pattern reads as: beyond Unicode, so no text
// character is ever equal to it.
constexpr char32_t kNoCharacter = 0x110000;

// Reads code points from UTF-8. A malformed sequence (a stray continuation
// byte, or a lead byte with every continuation byte after it, as SQLite's own
// readers group them, so that characters start at the same bytes here and in
// the search index) reads as `bad`; an ASCII byte always reads as itself.
class Utf8Reader {
public:
    Utf8Reader(const char *data, std::size_t size, char32_t bad = kReplacement)
        : p_(reinterpret_cast<const unsigned char *>(data)), end_(p_ + size), bad_(bad)
    {
    }
    bool atEnd() const { return p_ >= end_; }
    const unsigned char *position() const { return p_; }
    char32_t next()
    {
        const unsigned char b0 = *p_++;
        if (b0 < 0x80)
            return b0;
        if (b0 < 0xC0)
            return bad_;
        const int expected = b0 >= 0xF8 ? -1 : b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : 1;
        char32_t c = b0 & (b0 >= 0xF0 ? 0x07 : b0 >= 0xE0 ? 0x0F : 0x1F);
        int extra = 0;
        while (p_ < end_ && (*p_ & 0xC0) == 0x80) {
            if (extra < 4)
                c = (c << 6) | (*p_ & 0x3F);
            ++extra;
            ++p_;
        }
        const char32_t minimum = expected == 3 ? 0x10000 : expected == 2 ? 0x800 : 0x80;
        if (extra != expected || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return bad_;
        return c;
    }

private:
    const unsigned char *p_;
    const unsigned char *end_;
    char32_t bad_;
};

class Utf16Reader {
public:
    explicit Utf16Reader(QStringView text, char32_t bad = kReplacement)
        : p_(text.utf16()), end_(p_ + text.size()), bad_(bad)
    {
    }
    bool atEnd() const { return p_ >= end_; }
    char32_t next()
    {
        const char16_t u = *p_++;
        if (QChar::isHighSurrogate(u) && p_ < end_ && QChar::isLowSurrogate(*p_))
            return QChar::surrogateToUcs4(u, *p_++);
        if (QChar::isSurrogate(u))
            return bad_;
        return u;
    }

private:
    const char16_t *p_;
    const char16_t *end_;
    char32_t bad_;
};

constexpr std::array<unsigned char, 256> makeAsciiFold()
{
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[std::size_t(i)] = (i >= 'A' && i <= 'Z') ? (unsigned char)(i + ('a' - 'A')) : (unsigned char)i;
    return t;
}
constexpr std::array<unsigned char, 256> kAsciiFold = makeAsciiFold();

bool equalAsciiFolded(const unsigned char *text, const unsigned char *needle, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (kAsciiFold[text[i]] != needle[i])
            return false;
    }
    return true;
}

// Whether the UTF-8 text holds needle (ASCII, folded) in either case of each
// letter. Every needle byte is ASCII and no byte of a character beyond ASCII
// is, so a match can neither start nor end inside one. Sixteen places at a
// time are tested for the needle's first and last byte, and only where both
// agree is the rest compared: a common word's first occurrence in a page of
// text is then found at a small part of a byte-by-byte search's cost.
bool containsAsciiFolded(const unsigned char *text, std::size_t size, const std::string &needleText)
{
    const std::size_t m = needleText.size();
    if (m == 0)
        return true;
    if (size < m)
        return false;
    const auto *needle = reinterpret_cast<const unsigned char *>(needleText.data());
    const unsigned char first = needle[0];
    const unsigned char last = needle[m - 1];
    const std::size_t middle = m > 2 ? m - 2 : 0;
    std::size_t pos = 0;
#if defined(__SSE2__)
    // A letter's two cases differ in bit 0x20 alone, and no other byte sets
    // to the same value with it: OR-ing 0x20 in folds a letter exactly.
    auto caseBit = [](unsigned char c) { return char(c >= 'a' && c <= 'z' ? 0x20 : 0); };
    const __m128i firstByte = _mm_set1_epi8(char(first));
    const __m128i lastByte = _mm_set1_epi8(char(last));
    const __m128i firstBit = _mm_set1_epi8(caseBit(first));
    const __m128i lastBit = _mm_set1_epi8(caseBit(last));
    for (; pos + (m - 1) + 16 <= size; pos += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + pos));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + pos + m - 1));
        const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, firstBit), firstByte),
                                           _mm_cmpeq_epi8(_mm_or_si128(b, lastBit), lastByte));
        unsigned bits = unsigned(_mm_movemask_epi8(both));
        while (bits) {
            const std::size_t at = pos + std::size_t(__builtin_ctz(bits));
            if (equalAsciiFolded(text + at + 1, needle + 1, middle))
                return true;
            bits &= bits - 1;
        }
    }
#endif
    for (; pos + m <= size; ++pos) {
        if (kAsciiFold[text[pos]] == first && kAsciiFold[text[pos + m - 1]] == last
            && equalAsciiFolded(text + pos + 1, needle + 1, middle))
            return true;
    }
    return false;
}

// The characters beyond a fold's own value that fold to it (k: the Kelvin
// sign; σ: Σ and ς), for every folded value that has any: the one walk
// through Qt's folding of every cased character, made once.
const std::map<char32_t, std::u32string> &foldedFrom()
{
    static const std::map<char32_t, std::u32string> members = [] {
        std::map<char32_t, std::u32string> m;
        for (char32_t c = 0; c <= kLastCasedCharacter; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            if (const char32_t f = foldCase(c); f != c)
                m[f].push_back(c);
        }
        return m;
    }();
    return members;
}

// ASCII characters that a character beyond ASCII folds to as well (k: the
// Kelvin sign, s: the long s). Found from the fold itself, so a newer Unicode
// table cannot make the byte search below miss a match.
const std::array<bool, 128> &asciiWithWiderClass()
{
    static const std::array<bool, 128> wide = [] {
        std::array<bool, 128> w{};
        for (const auto &[folded, members] : foldedFrom()) {
            if (folded < 0x80)
                w[folded] = std::any_of(members.begin(), members.end(), [](char32_t c) { return c >= 0x80; });
        }
        return w;
    }();
    return wide;
}

unsigned char firstUtf8Byte(char32_t c)
{
    if (c < 0x80)
        return (unsigned char)c;
    if (c < 0x800)
        return (unsigned char)(0xC0 | (c >> 6));
    if (c < 0x10000)
        return (unsigned char)(0xE0 | (c >> 12));
    return (unsigned char)(0xF0 | (c >> 18));
}

// Never more code points than input units, so the buffer is sized once.
template <typename Reader>
std::size_t decodeFolded(Reader reader, std::size_t maxCount, std::vector<char32_t> &out)
{
    if (out.size() < maxCount)
        out.resize(maxCount);
    char32_t *p = out.data();
    while (!reader.atEnd())
        *p++ = foldCase(reader.next());
    return std::size_t(p - out.data());
}

// One buffer per thread for the text being matched: a search calls the match
// once per row and should not allocate each time.
std::vector<char32_t> &textBuffer()
{
    thread_local std::vector<char32_t> buffer(256);
    return buffer;
}

template <typename Reader>
int compareFolded(Reader a, Reader b)
{
    while (!a.atEnd() && !b.atEnd()) {
        const char32_t ca = foldCase(a.next());
        const char32_t cb = foldCase(b.next());
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.atEnd() && b.atEnd())
        return 0;
    return a.atEnd() ? -1 : 1;
}

std::vector<char32_t> decodePattern(QStringView pattern)
{
    std::vector<char32_t> cps;
    cps.reserve(std::size_t(pattern.size()));
    Utf16Reader reader(pattern, kNoCharacter);
    while (!reader.atEnd())
        cps.push_back(reader.next());
    return cps;
}

} // namespace

namespace {

// Every comparison folds each character it reads: looked up in a table for
// the Basic Multilingual Plane (where nearly all text is), built once from
// Qt's own folding, rather than asked of Qt character by character.
const std::array<char16_t, 0x10000> &bmpFold()
{
    static const auto table = [] {
        auto t = std::make_unique<std::array<char16_t, 0x10000>>();
        // 0 where the folded value would not fit (no such character is
        // known, but a later Unicode table may bring one): asked of Qt then.
        for (char32_t c = 0; c < 0x10000; ++c) {
            const char32_t f = QChar::toCaseFolded(c);
            (*t)[c] = f < 0x10000 ? char16_t(f) : char16_t(0);
        }
        return t;
    }();
    return *table;
}

} // namespace

char32_t foldCase(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    if (c < 0x10000) {
        if (const char16_t f = bmpFold()[c])
            return f;
    }
    if (c > 0x10FFFF)
        return c;
    return QChar::toCaseFolded(c);
}

LikePattern::LikePattern(QStringView pattern)
{
    compile(decodePattern(pattern));
}

LikePattern LikePattern::fromUtf8(const char *data, std::size_t size)
{
    std::vector<char32_t> cps;
    cps.reserve(size);
    Utf8Reader reader(data, size, kNoCharacter);
    while (!reader.atEnd())
        cps.push_back(reader.next());
    LikePattern p;
    p.compile(cps);
    return p;
}

void LikePattern::compile(const std::vector<char32_t> &p)
{
    const std::size_t n = p.size();
    // The first ']' at or after each position, found in one pass from the
    // end: looking for it afresh at every '[' would make a text of many '['
    // cost the square of its length.
    std::vector<std::size_t> nextClose(n + 1, n);
    for (std::size_t i = n; i-- > 0;)
        nextClose[i] = p[i] == U']' ? i : nextClose[i + 1];

    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = p[i];
        switch (c) {
        case U'*':
            // A run of stars is one star.
            if (tokens_.empty() || tokens_.back().kind != Kind::Star)
                tokens_.push_back({Kind::Star});
            hasStar_ = true;
            continue;
        case U'?':
            tokens_.push_back({Kind::AnyChar});
            continue;
        case U'#':
            tokens_.push_back({Kind::Digit});
            continue;
        case U'[': {
            // The list runs to the first ']' after it; a ']' cannot be in a list.
            const std::size_t close = nextClose[i + 1];
            if (close >= n)
                break; // no closing bracket: an ordinary '['
            std::size_t j = i + 1;
            Token token{Kind::Set};
            if (j < close && p[j] == U'!') {
                token.negated = true;
                ++j;
            }
            token.rangeBegin = unsigned(ranges_.size());
            while (j < close) {
                const char32_t low = p[j];
                // "a-z" is a range; a '-' first or last in the list is itself.
                if (j + 2 < close && p[j + 1] == U'-') {
                    const char32_t high = p[j + 2];
                    ranges_.push_back({foldCase(low), foldCase(high)});
                    j += 3;
                } else {
                    ranges_.push_back({foldCase(low), foldCase(low)});
                    ++j;
                }
            }
            token.rangeEnd = unsigned(ranges_.size());
            i = close;
            if (!token.negated && token.rangeBegin == token.rangeEnd)
                continue; // "[]" is the empty string
            tokens_.push_back(token);
            continue;
        }
        default:
            break;
        }
        Token literal{Kind::Literal};
        literal.ch = foldCase(c);
        tokens_.push_back(literal);
    }

    minLength_ = 0;
    for (const Token &t : tokens_) {
        if (t.kind != Kind::Star)
            ++minLength_;
    }

    // "*text*" with only ordinary characters between the stars.
    if (tokens_.size() >= 3 && tokens_.front().kind == Kind::Star && tokens_.back().kind == Kind::Star
        && std::all_of(tokens_.begin() + 1, tokens_.end() - 1,
                       [](const Token &t) { return t.kind == Kind::Literal; }))
        prepareNeedle();
}

void LikePattern::prepareNeedle()
{
    substringOnly_ = true;
    for (auto it = tokens_.begin() + 1; it != tokens_.end() - 1; ++it)
        needle_.push_back(it->ch);
    failure_.assign(needle_.size(), 0);
    std::size_t k = 0;
    for (std::size_t i = 1; i < needle_.size(); ++i) {
        while (k > 0 && needle_[i] != needle_[k])
            k = failure_[k - 1];
        if (needle_[i] == needle_[k])
            ++k;
        failure_[i] = k;
    }
    const auto &wide = asciiWithWiderClass();
    needleBytes_ = std::all_of(needle_.begin(), needle_.end(),
                               [&wide](char32_t c) { return c < 0x80 && !wide[c]; });
    if (needleBytes_) {
        needleFolded_.assign(needle_.begin(), needle_.end());
    } else {
        std::string run;
        for (char32_t c : needle_) {
            if (c < 0x80 && !wide[c]) {
                run.push_back(char(c));
                continue;
            }
            if (run.size() > anchorFolded_.size())
                anchorFolded_ = run;
            run.clear();
        }
        if (run.size() > anchorFolded_.size())
            anchorFolded_ = run;
        const char32_t first = needle_.front();
        if (first != kReplacement && first <= 0x10FFFF) {
            std::u32string members;
            if (foldCase(first) == first)
                members.push_back(first);
            const auto &wider = foldedFrom();
            if (const auto it = wider.find(first); it != wider.end())
                members += it->second;
            for (char32_t c : members) {
                const unsigned char b = firstUtf8Byte(c);
                if (!isFirstByte_[b]) {
                    isFirstByte_[b] = true;
                    firstBytes_.push_back(char(b));
                }
            }
        }
    }
}

bool LikePattern::matchesOne(const Token &token, char32_t c) const
{
    switch (token.kind) {
    case Kind::Literal:
        return c == token.ch;
    case Kind::AnyChar:
        return true;
    case Kind::Digit:
        return c >= U'0' && c <= U'9';
    case Kind::Set: {
        bool in = false;
        for (unsigned r = token.rangeBegin; r < token.rangeEnd && !in; ++r)
            in = c >= ranges_[r].low && c <= ranges_[r].high;
        return in != token.negated;
    }
    case Kind::Star:
        break;
    }
    return false;
}

bool LikePattern::matchFolded(const char32_t *text, std::size_t size) const
{
    if (size < minLength_ || (!hasStar_ && size != minLength_))
        return false;

    // Every token but the star takes exactly one character, so the classic
    // greedy walk that remembers only the last star is exact: a later star
    // can always absorb what an earlier one would have, and one retry point
    // is enough. Worst case text size × token count steps.
    const std::size_t m = tokens_.size();
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t starP = m; // none yet
    std::size_t starT = 0;
    while (t < size) {
        if (p < m && tokens_[p].kind == Kind::Star) {
            starP = p++;
            starT = t;
            continue;
        }
        if (p < m && matchesOne(tokens_[p], text[t])) {
            ++p;
            ++t;
            continue;
        }
        if (starP == m)
            return false;
        p = starP + 1;
        t = ++starT;
    }
    while (p < m && tokens_[p].kind == Kind::Star)
        ++p;
    return p == m;
}

// "*needle*" on UTF-8, folding each character as it is compared rather than
// the whole text first.
bool LikePattern::containsNeedleUtf8(const unsigned char *text, std::size_t size) const
{
    if (needleBytes_)
        return containsAsciiFolded(text, size, needleFolded_);
    if (!anchorFolded_.empty() && !containsAsciiFolded(text, size, anchorFolded_))
        return false;
    if (!firstBytes_.empty())
        return containsNeedleFromFirstBytes(text, size);
    return containsNeedleKmp(text, size);
}

// Knuth-Morris-Pratt over folded code points, decoded one at a time.
bool LikePattern::containsNeedleKmp(const unsigned char *text, std::size_t size) const
{
    const std::size_t m = needle_.size();
    Utf8Reader reader(reinterpret_cast<const char *>(text), size);
    std::size_t k = 0;
    while (!reader.atEnd()) {
        const char32_t c = foldCase(reader.next());
        while (k > 0 && needle_[k] != c)
            k = failure_[k - 1];
        if (needle_[k] == c && ++k == m)
            return true;
    }
    return false;
}

// Compares the needle at each byte that can start its first character. A
// common word is found after a few short comparisons, where the search above
// decodes and folds every character before it. Texts that make the
// comparisons run long (a needle of one letter repeated, in a text of that
// letter) are handed to that search once they have cost about two steps a
// byte, so no text costs more than a small multiple of the linear search.
bool LikePattern::containsNeedleFromFirstBytes(const unsigned char *text, std::size_t size) const
{
    const std::size_t m = needle_.size();
    std::size_t budget = 2 * size + 64;
    const auto matchesAt = [&](std::size_t at) {
        Utf8Reader reader(reinterpret_cast<const char *>(text + at), size - at);
        std::size_t k = 0;
        while (k < m && !reader.atEnd() && foldCase(reader.next()) == needle_[k])
            ++k;
        budget -= std::min(budget, k + 1);
        return k == m;
    };
    std::size_t pos = 0;
#if defined(__SSE2__)
    if (firstBytes_.size() <= 3) {
        const auto byte = [this](std::size_t i) { return char(firstBytes_[std::min(i, firstBytes_.size() - 1)]); };
        const __m128i b0 = _mm_set1_epi8(byte(0));
        const __m128i b1 = _mm_set1_epi8(byte(1));
        const __m128i b2 = _mm_set1_epi8(byte(2));
        for (; pos + 16 <= size; pos += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + pos));
            const __m128i hit =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a, b0), _mm_cmpeq_epi8(a, b1)), _mm_cmpeq_epi8(a, b2));
            unsigned bits = unsigned(_mm_movemask_epi8(hit));
            while (bits) {
                if (matchesAt(pos + std::size_t(__builtin_ctz(bits))))
                    return true;
                if (budget == 0)
                    return containsNeedleKmp(text, size);
                bits &= bits - 1;
            }
        }
    }
#endif
    for (; pos < size; ++pos) {
        if (!isFirstByte_[text[pos]])
            continue;
        if (matchesAt(pos))
            return true;
        if (budget == 0)
            return containsNeedleKmp(text, size);
    }
    return false;
}

bool LikePattern::matches(QStringView text) const
{
    std::vector<char32_t> &buffer = textBuffer();
    const std::size_t count = decodeFolded(Utf16Reader(text), std::size_t(text.size()) + 1, buffer);
    return matchFolded(buffer.data(), count);
}

bool LikePattern::matchesUtf8(const char *data, std::size_t size) const
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    if (substringOnly_)
        return containsNeedleUtf8(bytes, size);
    std::vector<char32_t> &buffer = textBuffer();
    const std::size_t count = decodeFolded(Utf8Reader(data, size), size + 1, buffer);
    return matchFolded(buffer.data(), count);
}

std::optional<TextSpan> LikePattern::firstMatch(QStringView text) const
{
    // The text's characters, folded as matches() folds them, and the unit
    // each starts at (one more for the end).
    std::vector<char32_t> chars;
    std::vector<qsizetype> at;
    chars.reserve(std::size_t(text.size()));
    at.reserve(std::size_t(text.size()) + 1);
    for (qsizetype i = 0; i < text.size();) {
        at.push_back(i);
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            chars.push_back(foldCase(QChar::surrogateToUcs4(u, text[i + 1].unicode())));
            i += 2;
        } else {
            chars.push_back(QChar::isSurrogate(u) ? kReplacement : foldCase(u));
            ++i;
        }
    }
    at.push_back(text.size());
    const std::size_t n = chars.size();
    auto span = [&at](std::size_t from, std::size_t to) { return TextSpan{at[from], at[to] - at[from]}; };

    if (substringOnly_) {
        if (needle_.empty())
            return span(0, 0);
        std::size_t k = 0;
        for (std::size_t i = 0; i < n; ++i) {
            while (k > 0 && chars[i] != needle_[k])
                k = failure_[k - 1];
            if (chars[i] == needle_[k])
                ++k;
            if (k == needle_.size())
                return span(i + 1 - k, i + 1);
        }
        return std::nullopt;
    }

    // The tokens between the outer stars, run as a set of states: state k
    // has taken the first k tokens, and keeps the earliest start that got
    // there (two starts in one state go on alike, and the earlier wins).
    const bool anchoredStart = tokens_.empty() || tokens_.front().kind != Kind::Star;
    const bool anchoredEnd = tokens_.empty() || tokens_.back().kind != Kind::Star;
    std::size_t first = 0;
    std::size_t last = tokens_.size();
    while (first < last && tokens_[first].kind == Kind::Star)
        ++first;
    while (last > first && tokens_[last - 1].kind == Kind::Star)
        --last;
    const std::size_t m = last - first;
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> active(m + 1, kNone);
    std::vector<std::size_t> next(m + 1, kNone);
    for (std::size_t i = 0;; ++i) {
        if (i == 0 || !anchoredStart)
            active[0] = std::min(active[0], i);
        for (std::size_t k = 0; k < m; ++k) { // a star may take nothing
            if (tokens_[first + k].kind == Kind::Star)
                active[k + 1] = std::min(active[k + 1], active[k]);
        }
        // The first stretch to end is also the earliest start's shortest:
        // a stretch from an earlier start that ended later could have ended
        // here, its stars taking up the difference.
        if (active[m] != kNone && (!anchoredEnd || i == n))
            return span(active[m], i);
        if (i == n)
            return std::nullopt;
        std::fill(next.begin(), next.end(), kNone);
        for (std::size_t k = 0; k < m; ++k) {
            if (active[k] == kNone)
                continue;
            const Token &token = tokens_[first + k];
            if (token.kind == Kind::Star)
                next[k] = std::min(next[k], active[k]);
            else if (matchesOne(token, chars[i]))
                next[k + 1] = std::min(next[k + 1], active[k]);
        }
        std::swap(active, next);
    }
}

std::vector<std::u32string> LikePattern::literalRuns() const
{
    std::vector<std::u32string> runs(1);
    for (const Token &t : tokens_) {
        if (t.kind == Kind::Literal && t.ch != kNoCharacter) {
            runs.back().push_back(t.ch);
        } else if (!runs.back().empty()) {
            runs.emplace_back();
        }
    }
    if (runs.back().empty())
        runs.pop_back();
    return runs;
}

QByteArray patternToUtf8(QStringView pattern)
{
    QByteArray out;
    out.reserve(pattern.size() * 3);
    const char16_t *p = pattern.utf16();
    const char16_t *end = p + pattern.size();
    auto put = [&out](char32_t c) {
        if (c < 0x80) {
            out.append(char(c));
        } else if (c < 0x800) {
            out.append(char(0xC0 | (c >> 6)));
            out.append(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // Surrogates included: three bytes that no reader takes as a character.
            out.append(char(0xE0 | (c >> 12)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        } else {
            out.append(char(0xF0 | (c >> 18)));
            out.append(char(0x80 | ((c >> 12) & 0x3F)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        }
    };
    while (p < end) {
        const char16_t u = *p++;
        if (QChar::isHighSurrogate(u) && p < end && QChar::isLowSurrogate(*p))
            put(QChar::surrogateToUcs4(u, *p++));
        else
            put(u);
    }
    return out;
}

std::vector<std::u32string> caseFoldClasses()
{
    std::vector<std::u32string> classes;
    classes.reserve(foldedFrom().size());
    for (const auto &[folded, members] : foldedFrom())
        classes.push_back(folded + members);
    return classes;
}

bool likeMatches(QStringView pattern, QStringView text)
{
    return LikePattern(pattern).matches(text);
}

bool likeValueMatches(const QVariant &pattern, const QVariant &value)
{
    if (pattern.isNull() || value.isNull())
        return false;
    return likeMatches(pattern.toString(), value.toString());
}

int compareCaseless(QStringView a, QStringView b)
{
    return compareFolded(Utf16Reader(a), Utf16Reader(b));
}

void appendCaselessKey(const char *data, std::size_t size, std::string &key, std::size_t asNocase)
{
    // Written through a pointer into room made once: a character's folded
    // form takes at most three times its bytes (a malformed byte becomes
    // U+FFFD), and a store's editor makes a key for tens of thousands of titles.
    const std::size_t start = key.size();
    key.resize(start + 3 * size);
    auto *out = reinterpret_cast<unsigned char *>(key.data() + start);
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto &fold = bmpFold();
    // The start that NOCASE orders rightly folds as NOCASE folds it.
    std::size_t i = 0;
    for (; i < asNocase; ++i)
        *out++ = kAsciiFold[p[i]];
    while (i < size) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            *out++ = kAsciiFold[b];
            ++i;
            continue;
        }
        char32_t c = 0;
        // The two-byte letters of most titles (accented Latin, Greek,
        // Cyrillic) are read here; the rest goes to the reader, one character
        // at a time.
        if (b >= 0xC2 && b <= 0xDF && i + 1 < size && (p[i + 1] & 0xC0) == 0x80
            && (i + 2 == size || (p[i + 2] & 0xC0) != 0x80)) {
            c = char32_t(((b & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
        } else {
            Utf8Reader reader(data + i, size - i);
            c = reader.next();
            i = std::size_t(reader.position() - p);
        }
        const char16_t tabled = c < 0x10000 ? fold[c] : char16_t(0);
        const char32_t f = tabled ? char32_t(tabled) : foldCase(c);
        if (f < 0x80) {
            *out++ = (unsigned char)f;
        } else if (f < 0x800) {
            *out++ = (unsigned char)(0xC0 | (f >> 6));
            *out++ = (unsigned char)(0x80 | (f & 0x3F));
        } else if (f < 0x10000) {
            *out++ = (unsigned char)(0xE0 | (f >> 12));
            *out++ = (unsigned char)(0x80 | ((f >> 6) & 0x3F));
            *out++ = (unsigned char)(0x80 | (f & 0x3F));
        } else {
            *out++ = (unsigned char)(0xF0 | (f >> 18));
            *out++ = (unsigned char)(0x80 | ((f >> 12) & 0x3F));
            *out++ = (unsigned char)(0x80 | ((f >> 6) & 0x3F));
            *out++ = (unsigned char)(0x80 | (f & 0x3F));
        }
    }
    key.resize(std::size_t(reinterpret_cast<char *>(out) - key.data()));
}

std::size_t nocaseOrderedLength(const char *data, std::size_t size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto &fold = bmpFold();
    std::size_t i = 0;
    while (i < size) {
#if defined(__SSE2__)
        // Titles are mostly ASCII between their letters beyond it: the run
        // up to the next byte that is not ASCII, or is NUL, is skipped
        // sixteen bytes at a time, wherever it starts.
        const __m128i zero = _mm_setzero_si128();
        bool stopped = false;
        while (i + 16 <= size) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            const int stop = _mm_movemask_epi8(_mm_or_si128(a, _mm_cmpeq_epi8(a, zero)));
            if (stop != 0) {
                i += std::size_t(__builtin_ctz(unsigned(stop)));
                stopped = true;
                break;
            }
            i += 16;
        }
        if (!stopped) {
            while (i < size && p[i] - 1u < 0x7Fu)
                ++i;
            if (i == size)
                break;
        }
#endif
        const unsigned char b = p[i];
        if (b < 0x80) {
            if (b == 0)
                return i;
            ++i;
            continue;
        }
        // Most letters beyond ASCII in titles (accented Latin, Greek,
        // Cyrillic) are two bytes: read here, without the reader. A lead
        // byte followed by a further continuation byte is malformed, and
        // left to the reader with everything else.
        if (b >= 0xC2 && b <= 0xDF && i + 1 < size && (p[i + 1] & 0xC0) == 0x80
            && (i + 2 == size || (p[i + 2] & 0xC0) != 0x80)) {
            const char16_t c = char16_t(((b & 0x1F) << 6) | (p[i + 1] & 0x3F));
            if (fold[c] != c)
                return i;
            i += 2;
            continue;
        }
        // Any other character, one at a time.
        Utf8Reader reader(data + i, size - i, kNoCharacter);
        const char32_t c = reader.next();
        if (c == kNoCharacter || foldCase(c) != c)
            return i;
        i = std::size_t(reader.position() - p);
    }
    return size;
}

int compareNocaseTextWithKey(const char *text, std::size_t textSize, const char *key, std::size_t keySize)
{
    // The text's key is the text with its ASCII letters folded.
    const auto *a = reinterpret_cast<const unsigned char *>(text);
    const auto *b = reinterpret_cast<const unsigned char *>(key);
    const std::size_t n = std::min(textSize, keySize);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ca = kAsciiFold[a[i]];
        if (ca != b[i])
            return ca < b[i] ? -1 : 1;
    }
    return textSize == keySize ? 0 : (textSize < keySize ? -1 : 1);
}

int compareCaselessUtf8(const char *a, std::size_t aSize, const char *b, std::size_t bSize)
{
    // Sorting calls this for every pair it looks at: ASCII letters are
    // compared in place, and only from the first character beyond ASCII on
    // are both texts decoded. (Code point order of the folded texts is the
    // same either way: a folded ASCII byte is its own code point.)
    const auto *pa = reinterpret_cast<const unsigned char *>(a);
    const auto *pb = reinterpret_cast<const unsigned char *>(b);
    const std::size_t n = std::min(aSize, bSize);
    std::size_t i = 0;
    for (; i < n; ++i) {
        const unsigned char ca = pa[i];
        const unsigned char cb = pb[i];
        if ((ca | cb) >= 0x80)
            break;
        if (kAsciiFold[ca] != kAsciiFold[cb])
            return kAsciiFold[ca] < kAsciiFold[cb] ? -1 : 1;
    }
    if (i == n && (i == aSize || i == bSize))
        return aSize == bSize ? 0 : (aSize < bSize ? -1 : 1);
    return compareFolded(Utf8Reader(a + i, aSize - i), Utf8Reader(b + i, bSize - i));
}

} // namespace db
