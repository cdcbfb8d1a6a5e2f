// SPDX-License-Identifier: GPL-3.0-or-later
// Random patterns and texts through the pattern builder, both matchers
// (UTF-16 and UTF-8) and the search for where a pattern first matches,
// compared with a plain recursive reading of the Like rules. Seeded, so a failure names the case that reproduces it, and bounded
// by a case count and a time limit.
#include "store/like_pattern.h"
#include "support/test_registry.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include <map>
#include <utility>

namespace {

// The rules read straight off the pattern text, memoized on (pattern
// position, text position); nothing shared with LikePattern but the fold.
class ReferenceMatcher {
public:
    // Both strings are decoded once here, with different treatment of lone surrogates, so every
    // later position is an index into whole characters and not into UTF-16 units.
    ReferenceMatcher(const QString &pattern, const QString &text)
        : p_(codePoints(pattern, true)), t_(codePoints(text, false))
    {
    }
    // The whole text has to be used up: the recursion starts at both beginnings and succeeds only
    // where both ends are reached together.
    bool match() { return at(0, 0); }

private:
    // A lone surrogate in a pattern is a character no text holds; in a text
    // it reads as U+FFFD.
    static constexpr char32_t kNever = 0x110000;
    // Joins each surrogate pair into one character, so that ? and a list take an astral character
    // in one step, as they must in UTF-8 too.
    static std::vector<char32_t> codePoints(const QString &s, bool pattern)
    {
        std::vector<char32_t> out;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s.at(i);
            // The bound on i + 1 comes before s.at(i + 1), because a high surrogate may be the
            // last unit of the string.
            if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
                out.push_back(QChar::surrogateToUcs4(c, s.at(i + 1)));
                ++i;
            } else if (c.isSurrogate()) {
                // kNever is one above U+10FFFF, so no text character equals it. As the upper end
                // of a range it still admits everything from the lower end up.
                out.push_back(pattern ? kNever : 0xFFFD);
            } else {
                out.push_back(c.unicode());
            }
        }
        return out;
    }
    // kNever is no code point, so it is kept away from Qt's folding and stays distinct.
    static char32_t fold(char32_t c) { return c == kNever ? c : QChar::toCaseFolded(c); }

    // Each pair of positions is computed once, which keeps patterns with many stars from growing
    // exponentially. The recursion cannot meet a pair still being computed, because every step in
    // compute() moves at least one position forward.
    bool at(std::size_t pi, std::size_t ti)
    {
        const auto key = std::make_pair(pi, ti);
        if (auto it = memo_.find(key); it != memo_.end())
            return it->second;
        const bool r = compute(pi, ti);
        memo_[key] = r;
        return r;
    }

    // Decides one pattern element at pi and leaves the rest to at(). The element is a single
    // character or a whole list up to its closing bracket.
    bool compute(std::size_t pi, std::size_t ti)
    {
        const std::size_t np = p_.size();
        const std::size_t nt = t_.size();
        if (pi == np)
            return ti == nt;
        const char32_t c = p_[pi];
        // The star either takes nothing and is passed, or takes one character and stays in force.
        // For "a*a" on "a" the star meets the end of the text, so only the first way is left, and
        // the second a finds no character.
        if (c == U'*')
            return at(pi + 1, ti) || (ti < nt && at(pi, ti + 1));
        if (c == U'?')
            return ti < nt && at(pi + 1, ti + 1);
        if (c == U'#')
            return ti < nt && t_[ti] >= U'0' && t_[ti] <= U'9' && at(pi + 1, ti + 1);
        if (c == U'[') {
            std::size_t close = pi + 1;
            // The first ] closes the list, even directly after the [, and a [ inside is an
            // ordinary member. "[[]" is therefore a list holding just [.
            while (close < np && p_[close] != U']')
                ++close;
            // Without a closing bracket the code falls through to the last line, where [ is
            // compared as itself.
            if (close < np) {
                std::size_t j = pi + 1;
                const bool negated = j < close && p_[j] == U'!';
                if (negated)
                    ++j;
                // "[!]" does not stop here: its list is empty but negated, so it goes on and takes
                // any one character.
                if (!negated && j == close)
                    return at(close + 1, ti); // [] is the empty string
                if (ti >= nt)
                    return false;
                const char32_t t = fold(t_[ti]);
                bool in = false;
                while (j < close) {
                    // A hyphen makes a range only with a member on both sides before the bracket.
                    // In "[a-]" close is 3 and j + 2 is 3 as well, so a and the hyphen are each
                    // taken as themselves.
                    if (j + 2 < close && p_[j + 1] == U'-') {
                        in = in || (t >= fold(p_[j]) && t <= fold(p_[j + 2]));
                        // The range's upper end is used up with it: in "[a-c-e]" the second hyphen
                        // is a plain member, and so is e.
                        j += 3;
                    } else {
                        in = in || t == fold(p_[j]);
                        ++j;
                    }
                }
                // A hit in a plain list and a miss in a negated one both succeed; either way
                // exactly one text character is used.
                return in != negated && at(close + 1, ti + 1);
            }
        }
        return ti < nt && fold(t_[ti]) == fold(c) && at(pi + 1, ti + 1);
    }

    std::vector<char32_t> p_;
    std::vector<char32_t> t_;
    // The keys are positions only, so the results hold for this one pattern and text.
    std::map<std::pair<std::size_t, std::size_t>, bool> memo_;
};

// Pieces the random texts are made of: the pattern characters, letters
// whose case folding reaches beyond ASCII, an astral character, NUL and a
// lone surrogate.
const QStringList &pieces()
{
    static const QStringList p = {
        QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("k"), QStringLiteral("s"),
        QStringLiteral("1"), QStringLiteral("-"), QStringLiteral("!"), QStringLiteral("*"), QStringLiteral("?"),
        QStringLiteral("#"), QStringLiteral("["), QStringLiteral("]"), QStringLiteral("%"),
        QStringLiteral("\u00DF"),      // ß
        QStringLiteral("\u1E9E"),      // ẞ
        QStringLiteral("\u03C3"),      // σ
        QStringLiteral("\u03C2"),      // ς
        QStringLiteral("\u03A3"),      // Σ
        QStringLiteral("\u212A"),      // Kelvin sign
        QStringLiteral("\u017F"),      // long s
        QStringLiteral("\u00E9"),      // é
        QStringLiteral("e\u0301"),     // e and a combining acute
        QStringLiteral("\U0001F600"),  // an astral character
        QString(QChar(0)),             // NUL
        QString(QChar(0xD800)),        // a lone surrogate
    };
    return p;
}

// Draws up to maxPieces pieces. A piece that is not allowed is skipped and not drawn again, so the
// result may be shorter than n pieces, or empty.
QString randomText(QRandomGenerator &random, int maxPieces, bool withPatternCharacters, bool withLoneSurrogate)
{
    const QStringList &p = pieces();
    QString out;
    // bounded() excludes its upper limit; the + 1 makes maxPieces itself possible.
    const int n = int(random.bounded(maxPieces + 1));
    for (int i = 0; i < n; ++i) {
        const QString &piece = p.at(int(random.bounded(p.size())));
        const QChar first = piece.at(0);
        if (!withPatternCharacters && QStringLiteral("*?#[]!-").contains(first))
            continue;
        // The astral piece starts with a surrogate too; its size of two units tells it from the
        // lone one.
        if (!withLoneSurrogate && first.isSurrogate() && piece.size() == 1)
            continue;
        out += piece;
    }
    return out;
}

QString shown(const QString &s)
{
    QString out;
    for (QChar c : s)
        out += (c.unicode() >= 0x20 && c.unicode() < 0x7F) ? QString(c)
                                                           : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
    return out;
}

} // namespace

class LikeFuzzTest : public QObject {
    Q_OBJECT

private slots:
    void randomPatternsAgreeWithTheReference_data();
    void randomPatternsAgreeWithTheReference();
};

void LikeFuzzTest::randomPatternsAgreeWithTheReference_data()
{
    QTest::addColumn<quint32>("seed");
    // A negative number asks for the search shape: its magnitude limits the pieces between two
    // stars, and none of those pieces is a pattern character.
    QTest::addColumn<int>("patternPieces");
    QTest::addColumn<int>("textPieces");
    QTest::newRow("short patterns") << quint32(20261218) << 6 << 10;
    QTest::newRow("longer patterns") << quint32(7) << 14 << 24;
    QTest::newRow("search shape") << quint32(31337) << -8 << 30; // *text*, the searches' own shape
}

void LikeFuzzTest::randomPatternsAgreeWithTheReference()
{
    QFETCH(quint32, seed);
    QFETCH(int, patternPieces);
    QFETCH(int, textPieces);
    QRandomGenerator random(seed);
    QElapsedTimer clock;
    clock.start();
    int cases = 0;
    // The clock decides only how many cases run, not which: case n of a seed is the same in every
    // run, as nothing but the generator feeds the draws.
    for (; cases < 20000 && clock.elapsed() < 3000; ++cases) {
        QString pattern;
        if (patternPieces < 0)
            pattern = QLatin1Char('*') + randomText(random, -patternPieces, false, true) + QLatin1Char('*');
        else
            pattern = randomText(random, patternPieces, true, true);
        // About half the texts may hold pattern characters, which a literal or a list in the
        // pattern can then meet. Lone surrogates are kept out, so the UTF-8 copy below holds the
        // same characters.
        const QString text = randomText(random, textPieces, random.bounded(2) == 0, false);
        const bool expected = ReferenceMatcher(pattern, text).match();
        const db::LikePattern compiled(pattern);
        const QByteArray patternUtf8 = db::patternToUtf8(pattern);
        const db::LikePattern compiledUtf8 =
            db::LikePattern::fromUtf8(patternUtf8.constData(), std::size_t(patternUtf8.size()));
        const QByteArray textUtf8 = text.toUtf8();
        const QString where = QStringLiteral("seed %1, case %2: pattern '%3', text '%4'")
                                  .arg(seed)
                                  .arg(cases)
                                  .arg(shown(pattern), shown(text));
        QVERIFY2(compiled.matches(text) == expected, qPrintable(where + QStringLiteral(" (UTF-16)")));
        QVERIFY2(compiledUtf8.matchesUtf8(textUtf8.constData(), std::size_t(textUtf8.size())) == expected,
                 qPrintable(where + QStringLiteral(" (UTF-8)")));
        // Where it first matches: the part between the outer stars matches
        // the stretch found, which has no earlier start and, from there, no
        // shorter end.
        const std::optional<db::TextSpan> span = compiled.firstMatch(text);
        // A stretch must be found exactly when the whole pattern matches, so a missing one is
        // right for a text that does not match.
        QVERIFY2(span.has_value() == expected, qPrintable(where + QStringLiteral(" (first match)")));
        if (!span)
            continue;
        // Takes the outer stars off, leaving the part that the found stretch must match by itself.
        // A star at either end of the pattern cannot be inside a closed list, so only wildcards
        // are removed.
        QString inner = pattern;
        const bool leading = inner.startsWith(QLatin1Char('*'));
        while (inner.startsWith(QLatin1Char('*')))
            inner.remove(0, 1);
        // A pattern of stars alone is already empty after the first loop, so its trailing star has
        // to be read from the original.
        const bool trailing = !inner.isEmpty() ? inner.endsWith(QLatin1Char('*')) : pattern.endsWith(QLatin1Char('*'));
        while (inner.endsWith(QLatin1Char('*')))
            inner.chop(1);
        const qsizetype from = span->from;
        const qsizetype to = from + span->length;
        // True for a position between the two halves of a surrogate pair, where no stretch may
        // begin or end.
        auto inside = [&text](qsizetype at) {
            return at > 0 && at < text.size() && text.at(at - 1).isHighSurrogate() && text.at(at).isLowSurrogate();
        };
        QVERIFY2(!inside(from) && !inside(to), qPrintable(where));
        QVERIFY2(ReferenceMatcher(inner, text.sliced(from, to - from)).match(), qPrintable(where));
        // Without a leading star the match is tied to the start of the text, and without a
        // trailing one to its end.
        QVERIFY2(leading || from == 0, qPrintable(where));
        QVERIFY2(trailing || to == text.size(), qPrintable(where));
        // An earlier start counts whatever its end, if a trailing star allows that; otherwise it
        // would have to run to the end of the text.
        const QString rest = trailing ? inner + QLatin1Char('*') : inner;
        // For "*ab*" on "xab" the start found is 1, so "ab*" is tried on the text from 0 and must
        // fail.
        for (qsizetype earlier = 0; leading && earlier < from; ++earlier) {
            QVERIFY2(inside(earlier) || !ReferenceMatcher(rest, text.sliced(earlier)).match(),
                     qPrintable(where + QStringLiteral(": a match starts at %1").arg(earlier)));
        }
        // Begins with the empty stretch. For "*a*b*" on "xabb" the stretch is "ab", and both ""
        // and "a" must fail to match "a*b".
        for (qsizetype shorter = from; trailing && shorter < to; ++shorter) {
            QVERIFY2(inside(shorter) || !ReferenceMatcher(inner, text.sliced(from, shorter - from)).match(),
                     qPrintable(where + QStringLiteral(": a match ends at %1").arg(shorter)));
        }
    }
    // Keeps a slow machine from passing on a handful of cases when the time limit ends the loop
    // early.
    QVERIFY2(cases >= 1000, "too few cases ran in the time given");
}

PATHLARK_TEST(LikeFuzzTest)
#include "test_like_fuzz.moc"
