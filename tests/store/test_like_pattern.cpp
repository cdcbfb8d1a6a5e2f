// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern match of the searches, as a pure function and as SQL's like().
#include "store/database.h"
#include "store/like_pattern.h"
#include "store/page_stores.h"
#include "store/store_schema.h"
#include "db_test_support.h"
#include "support/test_registry.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// The tests go from the bare matcher through stored bytes and ordering to the same rules inside
// SQL. Qt Test calls a slot once for each row of the _data slot that shares its name.
class LikePatternTest : public QObject {
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
    void substringOnStoredBytes_data();
    void substringOnStoredBytes();
    void nullMatchesNothing();
    void backtrackingStaysLinear_data();
    void backtrackingStaysLinear();
    void caselessOrder_data();
    void caselessOrder();
    void sqlOperatorUsesTheRules_data();
    void sqlOperatorUsesTheRules();
    void sqlNullIsNoMatch();
    void sqlPatternLongerThanSqliteLimit();
    void sqlOrderByTitleIgnoresCase();
    void noCaseBeyondTheLastCasedCharacter();
};

// Each row is checked on UTF-16 and on UTF-8, so an expectation here has to hold for both.
void LikePatternTest::matches_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    // Plain characters and the whole-text rule.
    QTest::newRow("same text") << "abc" << "abc" << true;
    QTest::newRow("prefix only") << "ab" << "abc" << false;
    QTest::newRow("longer pattern") << "abcd" << "abc" << false;
    QTest::newRow("empty pattern, empty text") << "" << "" << true;
    QTest::newRow("empty pattern, some text") << "" << "a" << false;

    // *
    QTest::newRow("* alone, empty text") << "*" << "" << true;
    QTest::newRow("* alone") << "*" << "anything" << true;
    QTest::newRow("*x* in the middle") << "*ell*" << "Hello" << true;
    QTest::newRow("*x* at the start") << "*he*" << "hello" << true;
    QTest::newRow("*x* at the end") << "*lo*" << "hello" << true;
    QTest::newRow("*x* absent") << "*xyz*" << "hello" << false;
    QTest::newRow("** on empty text") << "**" << "" << true;
    // The star may take nothing, but each a needs a character of its own.
    QTest::newRow("a*a needs two") << "a*a" << "a" << false;
    QTest::newRow("a*b*c") << "a*b*c" << "aXXbYYc" << true;
    QTest::newRow("a*b*c wrong end") << "a*b*c" << "aXXbYYcd" << false;
    // With the star taking nothing, a fits and b fails on the second a; the star then has to take
    // one character and the suffix is tried again.
    QTest::newRow("star then suffix retried") << "*ab" << "aab" << true;
    // The attempt at index 1 agrees on "issi" and fails on the next s; the match starts at index
    // 4, inside the stretch already compared.
    QTest::newRow("star, suffix repeated") << "*issip*" << "mississippi" << true;
    // "*text*", the searches' own shape, has a substring search of its own.
    QTest::newRow("substring after a false start") << "*aab*" << "aaab" << true;
    // The attempt at 0 breaks after "aba"; the match starts at 3. A search that skipped too far
    // after a failure would miss such rows.
    QTest::newRow("substring overlapping itself") << "*abab*" << "abaabab" << true;
    // The match starts at 2, within the part that had agreed from 0, so the search may not resume
    // behind the failed attempt.
    QTest::newRow("substring restarting inside") << "*abac*" << "ababac" << true;
    QTest::newRow("substring absent") << "*abac*" << "ababab" << false;
    QTest::newRow("substring longer than text") << "*abcdef*" << "abc" << false;
    // The Kelvin sign folds to k, so an ASCII needle can match text that is not ASCII.
    QTest::newRow("substring, non-ASCII text folds to ASCII") << "*kelvin*" << QStringLiteral("\u212Aelvin") << true;
    // Simple folding maps one character to one character: sharp s never becomes "ss".
    QTest::newRow("substring, non-ASCII needle, ASCII text") << QStringLiteral("*\u00DF*") << "strasse" << false;
    // Long texts: the byte search tests sixteen places at a time, then the
    // last few one by one; a needle beyond ASCII is first looked for by its
    // longest ASCII run.
    const QString filler = QString(QStringLiteral("xy \u00E9")).repeated(20);
    // The filler is 80 characters but 100 bytes in UTF-8, since each of its twenty é takes two
    // bytes. It holds no letter of the needles WORD and Q.
    QTest::newRow("long text, match in the first block") << "*WORD*" << QStringLiteral("a word") + filler << true;
    QTest::newRow("long text, match across blocks") << "*WORD*" << filler.left(14) + QStringLiteral("wOrD") + filler
                                                    << true;
    // In UTF-8 the needle takes bytes 100 to 103 of 104, behind the last full sixteen, which end
    // at 96.
    QTest::newRow("long text, match at the very end") << "*WORD*" << filler + QStringLiteral("WORD") << true;
    // In "wxyd" the w and d stand as far apart as in the needle, so a test of first and last
    // letter alone would accept it; the letters between must be compared too.
    QTest::newRow("long text, first and last agree only") << "*WORD*" << filler + QStringLiteral("wxyd wad") + filler
                                                          << false;
    QTest::newRow("long text, one-letter needle") << "*Q*" << filler + QStringLiteral("q") << true;
    // @ is 0x40 and the backquote 0x60. They differ in just the bit that separates upper from
    // lower case in ASCII letters, so ignoring that bit for every byte would make them equal.
    QTest::newRow("long text, letter bit on a non-letter") << "*@x*" << filler + QStringLiteral("`x") << false;
    // The four letters come in order, but é stands between them, so they are no substring.
    QTest::newRow("long text, needle cut by a wide character")
        << "*word*" << filler + QStringLiteral("wo\u00E9rd") << false;
    // The longest ASCII run of the needle is "stra". The text holds it twice, never followed by a
    // sharp s, so finding the run is not yet a match.
    QTest::newRow("non-ASCII needle, run present, match absent")
        << QStringLiteral("*stra\u00DFe*") << filler + QStringLiteral("strasse stra") << false;
    // Capital sharp s folds to the small one, and the run "STRA" has to be found whatever its
    // case.
    QTest::newRow("non-ASCII needle found by its run")
        << QStringLiteral("*STRA\u1E9EE*") << filler + QStringLiteral("Stra\u00DFe") << true;
    // The run "ka" does not occur as ASCII bytes in this text, because the Kelvin sign takes three
    // bytes of its own. Failing to find the run must not be taken for failing to match.
    QTest::newRow("non-ASCII needle, Kelvin sign where k is")
        << QStringLiteral("*\u00E9ka*") << filler + QStringLiteral("\u00C9\u212AA") << true;
    // With no ASCII in the needle there is no run to look for. Both small sigmas fold to the same
    // character as the capital.
    QTest::newRow("non-ASCII needle without a run") << QStringLiteral("*\u03A3\u03A3*")
                                                    << filler + QStringLiteral("\u03C3\u03C2") << true;

    // ?
    QTest::newRow("? one character") << "a?c" << "abc" << true;
    QTest::newRow("? not zero") << "a?c" << "ac" << false;
    QTest::newRow("? not two") << "a?c" << "abbc" << false;
    QTest::newRow("? a blank") << "a?c" << "a c" << true;
    // The character is two units in UTF-16 and four bytes in UTF-8; ? has to take it whole in
    // both.
    QTest::newRow("? one astral character") << "a?c" << QStringLiteral("a\U0001F600c") << true;

    // #
    QTest::newRow("# digit") << "r#d" << "r2d" << true;
    QTest::newRow("# not a letter") << "r#d" << "rxd" << false;
    QTest::newRow("## two digits") << "##" << "42" << true;
    QTest::newRow("# only 0-9") << "#" << QStringLiteral("\u0663") << false; // Arabic-Indic three

    // Lists, ranges, negation
    QTest::newRow("list hit") << "[abc]x" << "bx" << true;
    QTest::newRow("list miss") << "[abc]x" << "dx" << false;
    QTest::newRow("list is one character") << "[abc]" << "ab" << false;
    QTest::newRow("range") << "[a-f]1" << "d1" << true;
    QTest::newRow("range miss") << "[a-f]1" << "g1" << false;
    QTest::newRow("two ranges") << "[a-cx-z]" << "y" << true;
    // The capital E falls in a-f because range ends and text are compared after folding.
    QTest::newRow("range and digits") << "[0-9a-f][0-9a-f]" << "3E" << true;
    QTest::newRow("negated list") << "[!abc]" << "d" << true;
    QTest::newRow("negated list miss") << "[!abc]" << "b" << false;
    QTest::newRow("negated range") << "x[!0-9]" << "xa" << true;
    QTest::newRow("negated range miss") << "x[!0-9]" << "x5" << false;
    // The hyphen forms a range only between two members; first, last or directly after the ! it is
    // a member itself.
    QTest::newRow("hyphen first is itself") << "[-a]" << "-" << true;
    QTest::newRow("hyphen last is itself") << "[a-]" << "-" << true;
    QTest::newRow("hyphen after ! is itself") << "[!-]" << "-" << false;
    QTest::newRow("! outside a list is itself") << "a!" << "a!" << true;
    // No character is both at or after z and at or before a, so the list is never hit. The ends
    // are not swapped.
    QTest::newRow("descending range holds nothing") << "[z-a]" << "m" << false;
    QTest::newRow("[] is the empty string") << "a[]b" << "ab" << true;
    QTest::newRow("[] does not take a character") << "a[]b" << "axb" << false;
    // Nothing is excluded, so any character fits, but one there must be, unlike with [].
    QTest::newRow("[!] any one character") << "a[!]b" << "axb" << true;

    // Literal pattern characters
    QTest::newRow("[*] literal star") << "a[*]b" << "a*b" << true;
    QTest::newRow("[*] not a wildcard") << "a[*]b" << "axxb" << false;
    QTest::newRow("[?] literal question mark") << "why[?]" << "why?" << true;
    QTest::newRow("[?] not a wildcard") << "why[?]" << "whyx" << false;
    QTest::newRow("[#] literal number sign") << "[#]1" << "#1" << true;
    QTest::newRow("[#] not a digit class") << "[#]1" << "21" << false;
    // The list closes at the first ] and holds only [; the x and the second ] are literals after
    // it.
    QTest::newRow("[[] literal bracket") << "[[]x]" << "[x]" << true;
    QTest::newRow("] outside a list is itself") << "x]" << "x]" << true;
    // No ] follows, so the [ is literal, while the stars on both sides remain wildcards.
    QTest::newRow("unclosed [ is itself") << "*a[b*" << "xa[bx" << true;
    QTest::newRow("unclosed [ not a list") << "a[b" << "ab" << false;
    // % and _ are the wildcards of standard SQL's LIKE. They have no such meaning here.
    QTest::newRow("% is ordinary") << "100%" << "100%" << true;
    QTest::newRow("% is not a wildcard") << "1%" << "123" << false;
    QTest::newRow("_ is ordinary") << "a_b" << "a_b" << true;
    QTest::newRow("_ is not a wildcard") << "a_b" << "axb" << false;
    QTest::newRow("quote is ordinary") << "*O'Reilly*" << "The O'Reilly book" << true;

    // Letter case across scripts (simple case folding)
    QTest::newRow("ASCII") << "*HELLO*" << "say hello" << true;
    QTest::newRow("ASCII in a range") << "[A-C]" << "b" << true;
    QTest::newRow("ASCII in a negated list") << "[!A-C]" << "b" << false;
    QTest::newRow("Latin-1") << QStringLiteral("*ÉCOLE*") << QStringLiteral("une école") << true;
    QTest::newRow("Greek") << QStringLiteral("ΑΘΗΝΑ") << QStringLiteral("αθηνα") << true;
    // The capital sigma and the final one both fold to the ordinary small sigma, so the place in
    // the word does not matter.
    QTest::newRow("Greek final sigma") << QStringLiteral("ΟΔΟΣ") << QStringLiteral("οδος") << true;
    QTest::newRow("Greek sigma forms") << QStringLiteral("*σ") << QStringLiteral("ὁδός") << true;
    QTest::newRow("Cyrillic") << QStringLiteral("*МОСКВА*") << QStringLiteral("город москва") << true;
    QTest::newRow("Cyrillic Ё") << QStringLiteral("ЁЛКА") << QStringLiteral("ёлка") << true;
    QTest::newRow("Cyrillic range") << QStringLiteral("[А-Я]") << QStringLiteral("ж") << true;
    // Capital and small sharp s are a one-to-one pair in simple folding, so the lengths still
    // agree.
    QTest::newRow("capital sharp s") << QStringLiteral("STRA\u1E9EE") << QStringLiteral("straße") << true;
    QTest::newRow("sharp s is not ss") << QStringLiteral("strasse") << QStringLiteral("straße") << false;
    QTest::newRow("Kelvin sign") << QStringLiteral("\u212Aelvin") << QStringLiteral("kelvin") << true;
    // Each letter is a surrogate pair in UTF-16, so folding must work on the joined character and
    // not on single units.
    QTest::newRow("Deseret (astral)") << QStringLiteral("\U00010400") << QStringLiteral("\U00010428") << true;
    QTest::newRow("Turkish I is i") << "I" << "i" << true;
    QTest::newRow("Turkish dotless i is itself") << QStringLiteral("\u0131") << "I" << false;
    QTest::newRow("Turkish dotted I is itself") << QStringLiteral("\u0130") << "i" << false;
    QTest::newRow("Turkish dotted I matches itself") << QStringLiteral("\u0130") << QStringLiteral("\u0130") << true;
    QTest::newRow("CJK has no case") << QStringLiteral("*東京*") << QStringLiteral("東京タワー") << true;
}

void LikePatternTest::matches()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, expected);
    // The one-call form takes the UTF-16 text; the check after it compiles the same pattern for
    // the UTF-8 copy.
    QCOMPARE(db::likeMatches(pattern, text), expected);
    // The compiled pattern gives the same answer on UTF-8, as SQL hands it over.
    const QByteArray utf8 = text.toUtf8();
    QCOMPARE(db::LikePattern(pattern).matchesUtf8(utf8.constData(), std::size_t(utf8.size())), expected);
}

// A needle beyond ASCII is compared from each byte that can start its first
// character; stored texts may hold bytes that are no UTF-8 at all, and a
// text made to defeat the shortcut must still get the right answer.
void LikePatternTest::substringOnStoredBytes_data()
{
    QTest::addColumn<QString>("pattern");
    // The text is raw bytes and not a QString, because some rows hold sequences that decoding to a
    // QString would change.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("expected");

    // The Kelvin sign starts with the byte E2, unlike k or K, so a search for places where the
    // needle may start has to count that byte in as well.
    QTest::newRow("first letter as the Kelvin sign") << QStringLiteral("*k\u00F6*") << QByteArray("\xE2\x84\xAA\xC3\xB6")
                                                     << true;
    // The long s is C5 BF and folds to s, another start byte that is not ASCII.
    QTest::newRow("first letter as the long s") << QStringLiteral("*S\u00F6*") << QByteArray("x\xC5\xBF\xC3\x96")
                                                << true;
    // Final sigma is CF 82, while the capital in the needle is CE A3: the two differ already in
    // their first byte.
    QTest::newRow("first letter as final sigma") << QStringLiteral("*\u03A3\u03B1*") << QByteArray("\xCF\x82\xCE\xB1")
                                                 << true;
    // The first CE lacks its second byte. It must not swallow the next CE, which begins the real
    // kappa.
    QTest::newRow("cut character before the match") << QStringLiteral("*\u03BA\u03B1*")
                                                    << QByteArray("x\xCE\xCE\xBA\xCE\xB1") << true;
    // The kappa is whole, but of the alpha only the first byte is left. The comparison has to stop
    // at the end of the text without a match.
    QTest::newRow("match cut at the end") << QStringLiteral("*\u03BA\u03B1*") << QByteArray("\xCE\xBA\xCE") << false;
    // A9 is the second byte of é (C3 A9). By itself it is not that letter, so comparing from the
    // middle of a character would go wrong.
    QTest::newRow("stray continuation byte is not the letter") << QStringLiteral("*\u00E9*") << QByteArray("a\xA9")
                                                               << false;
    // The first A9 completes é and the second one stands alone, which reads as U+FFFD. The literal
    // is split because a would otherwise continue the hex escape.
    QTest::newRow("U+FFFD finds a stray byte") << QStringLiteral("*\uFFFDa*") << QByteArray("\xC3\xA9\xA9" "a")
                                               << true;
    // Here A9 belongs to é, so the character before the a is é and not U+FFFD.
    QTest::newRow("U+FFFD is not inside a whole character") << QStringLiteral("*\uFFFDa*")
                                                            << QByteArray("\xC3\xA9" "a") << false;
    // 3000 é against a needle of 40 É and an x: nearly every start agrees for forty characters and
    // then fails at the x.
    const QByteArray es = QString(3000, QChar(0xE9)).toUtf8();
    const QString longNeedle = QLatin1Char('*') + QString(40, QChar(0xC9)) + QStringLiteral("x*");
    // The only x stands before all the é, so a search for the needle's ASCII letter finds one and
    // still there is no match.
    QTest::newRow("near misses everywhere, no match") << longNeedle << "x" + es << false;
    QTest::newRow("near misses everywhere, match at the end") << longNeedle << es + "X" << true;
}

void LikePatternTest::substringOnStoredBytes()
{
    QFETCH(QString, pattern);
    QFETCH(QByteArray, text);
    QFETCH(bool, expected);
    QCOMPARE(db::LikePattern(pattern).matchesUtf8(text.constData(), std::size_t(text.size())), expected);
}

void LikePatternTest::nullMatchesNothing()
{
    // The star takes any text, even empty text, so the refusal here comes from the null and not
    // from the pattern.
    QVERIFY(!db::likeValueMatches(QVariant(QStringLiteral("*")), QVariant()));
    QVERIFY(!db::likeValueMatches(QVariant(), QVariant(QStringLiteral("x"))));
    QVERIFY(!db::likeValueMatches(QVariant(), QVariant()));
    // An empty string that is not null is still a value, and the star matches it.
    QVERIFY(db::likeValueMatches(QVariant(QStringLiteral("*")), QVariant(QString(QLatin1String("")))));
}

void LikePatternTest::backtrackingStaysLinear_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    const QString as(100000, QLatin1Char('a'));
    // A naive recursive matcher needs about text^stars steps for these.
    QTest::newRow("*a*a*a*a*b, no b") << "*a*a*a*a*a*a*a*a*b" << as << false;
    QTest::newRow("*a*a*a*a*b, b at the end") << "*a*a*a*a*a*a*a*a*b" << as + QLatin1Char('b') << true;
    QTest::newRow("*?*?*?*x") << "*?*?*?*?*?*?*x" << as << false;
    // Every start agrees on up to 500 letters before the b fails. Comparing afresh from each of
    // the 100,000 starts comes to about 50 million steps: slow, but not exponential.
    QTest::newRow("long literal tail") << QLatin1Char('*') + QString(500, QLatin1Char('a')) + QLatin1Char('b') << as
                                       << false;
}

void LikePatternTest::backtrackingStaysLinear()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(db::likeMatches(pattern, text), expected);
}

void LikePatternTest::caselessOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // The sign expected for a against b; the test turns it round for b against a.
    QTest::addColumn<int>("sign");
    QTest::newRow("equal but for case") << "Hello" << "hELLO" << 0;
    QTest::newRow("Greek sigmas") << QStringLiteral("ΟΔΟΣ") << QStringLiteral("οδος") << 0;
    // By code value B comes before a, so this order comes out only if both sides are folded first.
    QTest::newRow("case does not decide order") << "apple" << "BANANA" << -1;
    // When one text runs out with everything equal so far, the shorter one comes first.
    QTest::newRow("prefix first") << "abc" << "ABCD" << -1;
    QTest::newRow("empty first") << "" << "a" << -1;
}

void LikePatternTest::caselessOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    // Only the sign of a comparison has a meaning, so its size is dropped before comparing.
    auto signOf = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    QCOMPARE(signOf(db::compareCaseless(a, b)), sign);
    // Swapping the arguments must turn the sign round; a sort relies on that.
    QCOMPARE(signOf(db::compareCaseless(b, a)), -sign);
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    // The UTF-8 comparison has to give the same order as the UTF-16 one.
    QCOMPARE(signOf(db::compareCaselessUtf8(ua.constData(), std::size_t(ua.size()), ub.constData(),
                                            std::size_t(ub.size()))),
             sign);
}

namespace {

// A connection of the engine on a fresh store: like() and the collation are there.
struct SqlFixture {
    // Declared before the database on purpose of order: members are destroyed in reverse, so the
    // connection goes before the directory holding its file is removed.
    QTemporaryDir dir;
    db::Database database;
    // Has to succeed before scalar() is used. It returns false if either creating the store or
    // opening it fails.
    bool open()
    {
        const QString path = dir.filePath(QStringLiteral("url.mdb"));
        if (!db::createStore(path, db::StoreKind::Bookmarks))
            return false;
        return database.open(path).ok();
    }
    // Gives the first column of the first row, so a test can compare one value without handling
    // rows.
    QVariant scalar(const QString &sql, const QVariantList &parameters = {})
    {
        // Stays in place if the statement yields no row. It is not null, so a missing row cannot
        // pass for an SQL NULL.
        QVariant result = QStringLiteral("no row");
        const db::Status s = database.forEachRow(sql, parameters, [&result](const QVariantList &row) {
            result = row.at(0);
            // Returning false ends the walk after the first row.
            return false;
        });
        // A failed statement gives its error message in place of a value; the ESCAPE check reads
        // the message this way.
        if (!s)
            return s.message();
        return result;
    }
};

} // namespace

void LikePatternTest::sqlOperatorUsesTheRules_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("expected");
    QTest::newRow("star, case") << "Hello World" << "*WORLD*" << true;
    QTest::newRow("% is ordinary") << "Hello" << "H%" << false;
    QTest::newRow("_ is ordinary") << "Hello" << "H_llo" << false;
    QTest::newRow("? wildcard") << "Hello" << "H?llo" << true;
    QTest::newRow("list") << "Hello" << "[gh]ello" << true;
    QTest::newRow("Cyrillic case") << QStringLiteral("Привет") << QStringLiteral("*ПРИВЕТ*") << true;
}

void LikePatternTest::sqlOperatorUsesTheRules()
{
    QFETCH(QString, value);
    QFETCH(QString, pattern);
    QFETCH(bool, expected);
    // Every row gets a store of its own in a new temporary directory, so rows cannot affect each
    // other.
    SqlFixture f;
    QVERIFY(f.open());
    // "X LIKE Y" is like(Y, X): both spellings must agree.
    QCOMPARE(f.scalar(QStringLiteral("SELECT ? LIKE ?"), {value, pattern}).toInt(), expected ? 1 : 0);
    QCOMPARE(f.scalar(QStringLiteral("SELECT like(?, ?)"), {pattern, value}).toInt(), expected ? 1 : 0);
}

void LikePatternTest::sqlNullIsNoMatch()
{
    SqlFixture f;
    QVERIFY(f.open());
    // The answer must be NULL and not 0. With 0, a NOT around the LIKE would turn a missing value
    // into a match.
    QVERIFY(f.scalar(QStringLiteral("SELECT NULL LIKE '*'")).isNull());
    QVERIFY(f.scalar(QStringLiteral("SELECT 'x' LIKE NULL")).isNull());
    // SQLite's own rules never come back through ESCAPE.
    QVERIFY(f.scalar(QStringLiteral("SELECT 'a%' LIKE 'a!%' ESCAPE '!'")).toString().contains(QLatin1String("ESCAPE")));
    // One row has no title and the other an empty one; the two counts below must each take in only
    // the second.
    QVERIFY(f.database.execute(QStringLiteral("INSERT INTO tURL (Title, URL) VALUES (NULL, 'n'), ('', 'e')")));
    // The empty title matches the stars, while NULL gives NULL, which WHERE does not accept: 1.
    QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM tURL WHERE Title LIKE '**'")).toInt(), 1);
    // NOT of NULL is NULL again, so the row without a title is left out here too, and only the
    // empty title counts.
    QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM tURL WHERE NOT (Title LIKE 'zzz')")).toInt(), 1);
}

void LikePatternTest::sqlPatternLongerThanSqliteLimit()
{
    // SQLite's own LIKE refuses patterns over 50,000 bytes; the search box has
    // no limit, so ours must take them.
    SqlFixture f;
    QVERIFY(f.open());
    const QString longText(100000, QLatin1Char('q'));
    // The pattern is 100,002 bytes with its stars, about twice that limit.
    QCOMPARE(f.scalar(QStringLiteral("SELECT ? LIKE ?"), {longText, QLatin1Char('*') + longText + QLatin1Char('*')})
                 .toInt(),
             1);
    // The long pattern must be taken and answered with no match when the text is short, too.
    QCOMPARE(f.scalar(QStringLiteral("SELECT ? LIKE ?"), {QStringLiteral("short"), longText}).toInt(), 0);
}

void LikePatternTest::sqlOrderByTitleIgnoresCase()
{
    SqlFixture f;
    QVERIFY(f.open());
    // Inserted out of order and in mixed case, with two titles that differ only in the case of the
    // omega.
    const QStringList titles = {QStringLiteral("banana"), QStringLiteral("Apple"), QStringLiteral("cherry"),
                                QStringLiteral("BLUEBERRY"), QStringLiteral("apricot"), QStringLiteral("Ωmega"),
                                QStringLiteral("ωmega"), QStringLiteral("αlpha")};
    for (const QString &t : titles)
        QVERIFY(f.database.execute(QStringLiteral("INSERT INTO tURL (Title, URL) VALUES (?, 'u')"), {t}));
    QStringList ordered;
    // Runs the statement of the bookmark list itself, so the order checked is the one its own
    // ORDER BY gives. The title is read from column 0, and a change of its columns has to be
    // followed here.
    QVERIFY(f.database.forEachRow(QString::fromLatin1(db::kBookmarkStatement), {},
                                  [&ordered](const QVariantList &row) {
                                      ordered.append(row.at(0).toString());
                                      // Returning true asks for the next row; all of them are
                                      // needed.
                                      return true;
                                  }));
    QCOMPARE(ordered.size(), titles.size());
    // The titles are compared folded because the two omega titles are equal in this order and
    // either may come first. The Greek ones follow the Latin ones, alpha before omega.
    const QStringList expectedFolded = {"apple", "apricot", "banana", "blueberry", "cherry",
                                        QStringLiteral("αlpha"), QStringLiteral("ωmega"), QStringLiteral("ωmega")};
    QStringList folded;
    for (const QString &t : ordered)
        folded.append(t.toCaseFolded());
    QCOMPARE(folded, expectedFolded);
}

// The case classes are gathered from the planes below kLastCasedCharacter
// only: a Unicode that gave case to a character above it would leave the
// search index's check of folding blind to that character.
void LikePatternTest::noCaseBeyondTheLastCasedCharacter()
{
    // Goes through every code point above the limit up to U+10FFFF, the last there is.
    for (char32_t c = db::kLastCasedCharacter + 1; c <= 0x10FFFF; ++c) {
        // All three mappings are needed: a small letter folds and lowers to itself, and only its
        // upper case would give it away.
        if (db::foldCase(c) != c || QChar::toLower(c) != c || QChar::toUpper(c) != c)
            QFAIL(qPrintable(QStringLiteral("U+%1 has case").arg(uint(c), 4, 16, QLatin1Char('0'))));
    }
    // The classes reach into the second plane (Deseret, Adlam).
    const std::vector<std::u32string> classes = db::caseFoldClasses();
    // It is enough that one class begins with a character from U+10000 up. This fails if the
    // gathering stops at the end of the first plane.
    QVERIFY(std::any_of(classes.begin(), classes.end(), [](const std::u32string &c) { return c.front() >= 0x10000; }));
}

PATHLARK_TEST(LikePatternTest)
#include "test_like_pattern.moc"
