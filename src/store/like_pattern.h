// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pattern match of the stores' searches, with the rules users of the old
// Jet databases know from `Like`:
//   *        any run of characters, the empty run included
//   ?        exactly one character
//   #        exactly one digit 0-9
//   [abc]    one character of the list; [a-z] ranges, several per list
//   [!abc]   one character not in the list
//   [*] [?] [#] [[]   the character itself; % and _ are ordinary characters
//   []       matches nothing, consumes nothing (the empty string)
// Letter case is ignored for all of Unicode by comparing simple case foldings
// (one code point to one code point, so ? still counts characters): A/a,
// Σ/σ/ς, Ё/ё, ẞ/ß and the Kelvin sign K/k are equal; ß is not "ss".
// A pattern is never refused: a '[' without a closing ']' is an ordinary
// character, and a descending range such as [z-a] holds no character.
// A pattern that is not valid Unicode (a lone UTF-16 surrogate, a malformed
// UTF-8 sequence) keeps the bad unit as a character that no text holds, so
// it matches nothing there; NUL is an ordinary character.
// Building a pattern is linear in its length; matching costs at most text
// length × pattern length steps, whatever the pattern (no backtracking
// blow-up on patterns such as *a*a*a*b).
#include <QByteArray>
#include <QStringView>
#include <QVariant>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace db {

// A stretch of a text, in UTF-16 units.
struct TextSpan {
    qsizetype from = 0;
    qsizetype length = 0;
};

class LikePattern {
public:
    explicit LikePattern(QStringView pattern);
    static LikePattern fromUtf8(const char *data, std::size_t size);

    bool matches(QStringView text) const;
    bool matchesUtf8(const char *data, std::size_t size) const;

    // The runs of ordinary characters the pattern requires, in order, case
    // folded: every text the pattern matches holds each of them. "*ab?cd*"
    // gives "ab" and "cd". A character that matches nothing ends a run.
    std::vector<std::u32string> literalRuns() const;

    // Where the pattern, its leading and trailing stars left out, first
    // matches in text: the earliest start, and from there the shortest
    // stretch ("*qu?ck*" in "Quick quack" gives 0 and 5). Nothing when the
    // pattern does not match the text. The stretch never starts or ends
    // inside a surrogate pair. At most text length × pattern length steps;
    // a plain "*word*" takes one pass over the text.
    std::optional<TextSpan> firstMatch(QStringView text) const;

private:
    LikePattern() = default;
    void compile(const std::vector<char32_t> &pattern);
    // For "*text*": the needle, its KMP borders and the byte-level filters.
    void prepareNeedle();
    bool matchFolded(const char32_t *text, std::size_t size) const;
    bool containsNeedleUtf8(const unsigned char *text, std::size_t size) const;

    struct Range {
        char32_t low;
        char32_t high;
    };
    enum class Kind : unsigned char { Literal, AnyChar, Digit, Set, Star };
    struct Token {
        Kind kind;
        bool negated = false;
        char32_t ch = 0;           // Literal: the folded character
        unsigned rangeBegin = 0;   // Set: its ranges in ranges_
        unsigned rangeEnd = 0;
    };
    bool matchesOne(const Token &token, char32_t c) const;

    std::vector<Token> tokens_;
    std::vector<Range> ranges_;
    std::size_t minLength_ = 0;  // characters the pattern needs at least
    bool hasStar_ = false;
    // "*literal*": the search statements' shape, matched by a substring
    // search (Knuth-Morris-Pratt, linear in the text whatever the needle).
    bool substringOnly_ = false;
    std::vector<char32_t> needle_;
    std::vector<std::size_t> failure_; // KMP: longest proper border of each needle prefix
    // The needle's characters each match only their two ASCII cases, so it
    // can be looked for among the bytes of any UTF-8 text as they are.
    bool needleBytes_ = false;
    std::string needleFolded_;         // the needle as lower-case bytes
    // Otherwise the needle's longest run of such characters, which every
    // match holds as bytes: a text without it is passed over without
    // decoding it. Empty when the needle has no such run.
    std::string anchorFolded_;
    // The first bytes of every character that folds to the needle's first
    // one (r, R; k, K, the Kelvin sign's E2): a match can start only at such
    // a byte, and each of them starts a character, so the text is compared
    // only from there, folding as it goes. Empty when the needle starts with
    // U+FFFD, which a stray byte in the middle of a character would read as.
    std::string firstBytes_;
    std::array<bool, 256> isFirstByte_{};
    bool containsNeedleFromFirstBytes(const unsigned char *text, std::size_t size) const;
    bool containsNeedleKmp(const unsigned char *text, std::size_t size) const;
};

// The UTF-8 form of a pattern for SQL's like(): as QString::toUtf8, but a lone
// surrogate is written as its own three bytes, which like() reads as a
// character no text holds (toUtf8 would write '?', which matches anything).
QByteArray patternToUtf8(QStringView pattern);

// The characters that case folding makes equal, one list per folded value
// with more than one member (A/a, K/k/Kelvin sign, Σ/σ/ς, ...).
std::vector<std::u32string> caseFoldClasses();
// Every character that folds to another lies at or below this one: Unicode
// has letters with case in its first two planes only. Reading the other
// fifteen planes as well would cost every process's first search 6 ms.
inline constexpr char32_t kLastCasedCharacter = 0x1FFFF;

// The Like of one value: true when text matches pattern.
bool likeMatches(QStringView pattern, QStringView text);
// Null (an invalid or null QVariant) on either side matches nothing.
bool likeValueMatches(const QVariant &pattern, const QVariant &value);

// Simple case folding of one code point, the comparison key of every caseless
// comparison in store/.
char32_t foldCase(char32_t c);

// Caseless order for titles: code point order of the case-folded texts. It does
// not depend on the user's locale, so an index built with it stays valid
// whatever the locale of the next session.
int compareCaseless(QStringView a, QStringView b);
int compareCaselessUtf8(const char *a, std::size_t aSize, const char *b, std::size_t bSize);

// Appends the sort key of a UTF-8 text for that order: the text folded and
// written as UTF-8 (a malformed unit as U+FFFD), so that comparing keys byte
// by byte (shorter first on a tie) gives compareCaselessUtf8's order. The
// first asNocase bytes are a start of the text for which nocaseOrderedLength
// holds, whose key is those bytes with their ASCII letters folded.
void appendCaselessKey(const char *data, std::size_t size, std::string &key, std::size_t asNocase = 0);
// The length of the longest start of a UTF-8 text that is valid, holds no
// NUL, and whose only characters changed by folding are ASCII capitals: the
// whole size when SQLite's built-in NOCASE collation orders the text exactly
// as compareCaselessUtf8 does (its key is then the text with ASCII letters
// folded).
std::size_t nocaseOrderedLength(const char *data, std::size_t size);
// Compares a text that nocaseOrderedLength takes whole with a key of
// appendCaselessKey as their two keys compare, without making the first.
int compareNocaseTextWithKey(const char *text, std::size_t textSize, const char *key, std::size_t keySize);

} // namespace db
