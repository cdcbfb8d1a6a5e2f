// SPDX-License-Identifier: GPL-3.0-or-later
// What a search result's tooltip is made of: where a pattern first matches,
// the words cut around it, and the one row read back from real store files.
#include "store/like_pattern.h"
#include "store/page_stores.h"
#include "store/page_tip.h"
#include "store/store_schema.h"
#include "db_test_support.h"
#include "support/test_registry.h"

#include <QTemporaryDir>
#include <QTest>

using db::StoreKind;
using dbtest::Row;

// Follows a tooltip from the pattern to the stored row. LikePattern::firstMatch gives the span of
// a match, snippetAround cuts a limited stretch of text around a span, and readPageTip reads one
// row of a store and returns its title, for captures with a snippet where the match is within the
// text it reads. The first two are tested on plain strings, readPageTip on store files made in
// temporary directories. Spans and lengths count UTF-16 units, as QString does, so a character
// outside the Basic Multilingual Plane counts as two.
class PageTipTest : public dbtest::StoreTestCase {
    Q_OBJECT

private slots:
    void firstMatch_data();
    void firstMatch();
    void snippetAround_data();
    void snippetAround();
    void tipOfEachKind_data();
    void tipOfEachKind();
    void snippetOfALongPage_data();
    void snippetOfALongPage();
    void entryPicksItsOwnRow_data();
    void entryPicksItsOwnRow();
    void longTitleIsCut();
    void missingStoreFails();
};

// The patterns here carry their outer stars: "*boil*" looks anywhere in the text, while a pattern
// without a star at one end is tied to that end.
void PageTipTest::firstMatch_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from"); // -1: no match
    QTest::addColumn<int>("length");

    QTest::newRow("word at the start") << "*boil*" << "Boil the kettle" << 0 << 4;
    QTest::newRow("word in the middle") << "*KETTLE*" << "Boil the kettle first" << 9 << 6;
    QTest::newRow("word at the end") << "*first*" << "Boil the kettle first" << 16 << 5;
    // "tea" is found inside "steam" at 1, not as the word at 10: a match need not start at a word.
    QTest::newRow("the first of two") << "*tea*" << "steam and tea" << 1 << 3;
    // From 0 the pattern fails at its third letter. The next try has to start at 1, inside the
    // part already compared, or the match is missed.
    QTest::newRow("after a false start") << "*aab*" << "aaab" << 1 << 3;
    QTest::newRow("absent") << "*coffee*" << "Boil the kettle" << -1 << 0;
    // An empty match at 0 is still a match, unlike the absent case with its -1.
    QTest::newRow("empty search") << "**" << "anything" << 0 << 0;
    QTest::newRow("empty search, empty text") << "**" << "" << 0 << 0;
    // Letters beyond ASCII, by their case folding, as the search matches them.
    QTest::newRow("Cyrillic") << "*ёЛКА*" << "Новая Ёлка" << 6 << 4;
    // The pattern ends in a capital sigma and the text in the final form of the small one. Both
    // fold to the same letter, which plain lower-casing of each side would not ensure.
    QTest::newRow("final sigma") << "*ΣΕΛΙΔΑΣ*" << "οι σελιδας" << 3 << 7;
    // The Kelvin sign is a character of its own, beyond ASCII, that folds to a plain k.
    QTest::newRow("Kelvin sign") << "*k*" << "0 \u212A" << 2 << 1;
    // UTF-16 units: a pair before the match moves it by two.
    QTest::newRow("after a surrogate pair") << "*hello*" << "\U0001F600 hello" << 3 << 5;
    // The match starts after "ab" and has length 2, since the one pictograph is two units.
    QTest::newRow("a pair matched") << "*\U0001F600*" << "ab\U0001F600cd" << 2 << 2;
    // The question mark takes both halves of the pair: a, two units and b make 4 units from
    // position 1.
    QTest::newRow("any character takes a whole pair") << "*a?b*" << "xa\U0001F600b" << 1 << 4;
    // A high surrogate without its partner stands for one character and must not swallow the b
    // after it, which is found at 2.
    QTest::newRow("lone surrogate in the text") << "*b*" << (QString(u'a') + QChar(0xD800) + u'b') << 2 << 1;
    // Pattern characters: the earliest start, then the shortest stretch.
    QTest::newRow("any character") << "*qu?ck*" << "the quack, the quick" << 4 << 5;
    // Two digits in a row are asked for, so the single 7 at position 5 is passed over for the 42
    // at 10.
    QTest::newRow("digits") << "*##*" << "page 7 of 42" << 10 << 2;
    QTest::newRow("a list") << "*[xyz]a*" << "aa ya" << 3 << 2;
    // At 0 the b follows an a, which the list excludes; the c at 3 is the first character that
    // fits before a b.
    QTest::newRow("not in the list") << "*[!a]b*" << "ab cb" << 3 << 2;
    // The shortest stretch of all would be "ab" at 2, but the earlier start at 1 wins, and from
    // there the match ends at the first b: "aab", 3 units.
    QTest::newRow("star inside, shortest") << "*a*b*" << "xaab b" << 1 << 3;
    // The match begins with the first "ab" at 0 and ends with the first "cd", which takes up 6 and
    // 7, so its length is 8.
    QTest::newRow("star inside, earliest start") << "*ab*cd*" << "ab ab cd cd" << 0 << 8;
    QTest::newRow("star inside, absent") << "*a*b*" << "bbba" << -1 << 0;
    QTest::newRow("no stars: the whole text") << "kettle" << "KETTLE" << 0 << 6;
    QTest::newRow("no stars: more text") << "kettle" << "kettles" << -1 << 0;
    QTest::newRow("no leading star") << "boil*" << "boil it, boil" << 0 << 4;
    // With no star at the end the match has to reach the end of the text, so the "boil" at 0 does
    // not count and the one at 9 does.
    QTest::newRow("no trailing star") << "*boil" << "boil it, boil" << 9 << 4;
}

void PageTipTest::firstMatch()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, length);
    const db::LikePattern like(pattern);
    const std::optional<db::TextSpan> span = like.firstMatch(text);
    // Found exactly where the search's own match says there is one.
    QCOMPARE(span.has_value(), like.matches(text));
    // The absent match becomes -1, as the data rows write it.
    QCOMPARE(span ? int(span->from) : -1, from);
    if (span) {
        QCOMPARE(int(span->length), length);
        // The stretch itself matches what the pattern asks for between its stars.
        QString inner = pattern;
        // The outer stars would let the pattern match with any text around it, so they are taken
        // off before the stretch is tested alone. For "*a*b*" on "xaab b", "a*b" is matched
        // against "aab".
        while (inner.startsWith(u'*'))
            inner.remove(0, 1);
        while (inner.endsWith(u'*'))
            inner.chop(1);
        QVERIFY(db::likeMatches(inner, text.sliced(span->from, span->length)));
    }
}

void PageTipTest::snippetAround_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("matchFrom");
    QTest::addColumn<int>("matchLength");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<QString>("snippet");
    QTest::addColumn<int>("snippetMatchFrom");
    QTest::addColumn<int>("snippetMatchLength");
    QTest::addColumn<bool>("cutBefore");
    QTest::addColumn<bool>("cutAfter");

    // The words start at 0, 6, 11, 17 and 23, and the text is 30 characters long. The rows below
    // give their matches by these positions.
    const QString words = QStringLiteral("alpha beta gamma delta epsilon");
    // "beta gamma delta" takes 16 of the 20 characters. With "alpha " in front it would be 22, so
    // that word is left out whole and the match starts at 5 in the snippet.
    QTest::newRow("middle: whole words either side")
        << words << 11 << 5 << 20 << "beta gamma delta" << 5 << 5 << true << true;
    // With nothing before the match, its side of the room is used after it; " delta" would bring
    // the 16 characters to 22.
    QTest::newRow("start: the room goes after") << words << 0 << 5 << 20 << "alpha beta gamma" << 0 << 5 << false << true;
    // The result has 19 characters; another word in front, "beta ", would make it 24.
    QTest::newRow("end: the room goes before")
        << words << 23 << 7 << 20 << "gamma delta epsilon" << 12 << 7 << true << false;
    // The limit exceeds the text, so the text comes back whole with neither cut flag set.
    QTest::newRow("short text whole") << words << 6 << 4 << 200 << words << 6 << 4 << false << false;
    // An empty match at the start yields the beginning of the text, and "alpha beta" fills the
    // limit of 10 exactly.
    QTest::newRow("empty match") << words << 0 << 0 << 10 << "alpha beta" << 0 << 0 << false << true;
    // When the match alone is over the limit, it is cut to the limit even inside a word, and the
    // match length in the snippet shrinks with it, from 16 to 8.
    QTest::newRow("match longer than the snippet") << words << 0 << 16 << 8 << "alpha be" << 0 << 8 << false << true;

    // Cuts that would fall inside a character: between the halves of a
    // pair (in a run of pictographs, and in one long word of a script beyond
    // the BMP), between a letter and its accent.
    QString pictographs;
    QString gothic;
    QString accented;
    // Each pass adds two units to each string, which makes 60, so a character starts at each even
    // position and a cut at an odd one would split it.
    for (int i = 0; i < 30; ++i) {
        pictographs += QStringLiteral("\U0001F600");
        gothic += QStringLiteral("\U00010330");
        accented += QStringLiteral("e\u0301");
    }
    // The limit of 9 is odd and the characters are two units wide, so the ninth unit would be half
    // a pair. The snippet keeps 8 and starts at the even position 38.
    QTest::newRow("pairs between words") << pictographs << 40 << 2 << 9 << pictographs.sliced(38, 8) << 2 << 2 << true
                                         << true;
    QTest::newRow("pairs in one word") << gothic << 40 << 2 << 9 << gothic.sliced(38, 8) << 2 << 2 << true << true;
    // Of 8 units the match takes 2, which leaves 3 for either side. Three would part a letter from
    // its accent at both ends, so 2 are kept on each side, 6 in all.
    QTest::newRow("a letter and its accent")
        << accented << 20 << 2 << 8 << accented.sliced(18, 6) << 2 << 2 << true << true;
    // The match of 20 units has to be cut to 9, and the ninth would again be half a pair, so 8
    // remain.
    QTest::newRow("a long match ending in a pair")
        << pictographs << 0 << 20 << 9 << pictographs.first(8) << 0 << 8 << false << true;
}

void PageTipTest::snippetAround()
{
    QFETCH(QString, text);
    QFETCH(int, matchFrom);
    QFETCH(int, matchLength);
    QFETCH(int, maxChars);
    QFETCH(QString, snippet);
    QFETCH(int, snippetMatchFrom);
    QFETCH(int, snippetMatchLength);
    QFETCH(bool, cutBefore);
    QFETCH(bool, cutAfter);
    const db::Snippet s = db::snippetAround(text, {matchFrom, matchLength}, maxChars);
    QCOMPARE(s.text, snippet);
    QCOMPARE(int(s.match.from), snippetMatchFrom);
    QCOMPARE(int(s.match.length), snippetMatchLength);
    QCOMPARE(s.cutBefore, cutBefore);
    QCOMPARE(s.cutAfter, cutAfter);
    // The limit applies to the returned text. Cuts are reported by the two flags and put no marks
    // into it.
    QVERIFY(s.text.size() <= maxChars);
}

namespace {

// Words of a page, about 6 characters each, numbered so that none repeats.
QString filler(int words, const QString &prefix)
{
    // With no words the result is an empty string, which snippetOfALongPage relies on for a match
    // at the very start.
    QStringList out;
    for (int i = 0; i < words; ++i)
        out << QStringLiteral("%1%2").arg(prefix).arg(i);
    return out.join(QLatin1Char(' '));
}

} // namespace

void PageTipTest::tipOfEachKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("marked"); // the snippet's match; empty: no snippet

    // The empty last column means that no snippet is expected, even though the search matched: a
    // bookmark's tooltip is its title.
    QTest::newRow("bookmark: the title alone")
        << int(StoreKind::Bookmarks) << "RUST" << "https://rust.example/" << "Rust language" << "";
    QTest::newRow("bookmark with an empty title")
        << int(StoreKind::Bookmarks) << "" << "https://empty.example/" << "" << "";
    // The search lists a Null address as an empty string, so the same empty string has to lead
    // back to that row.
    QTest::newRow("bookmark with a Null address")
        << int(StoreKind::Bookmarks) << "address" << "" << "No address" << "";
    // The marked part is expected in the page's capitals, not in the letters typed.
    QTest::newRow("capture: the title and the match as stored")
        << int(StoreKind::Captures) << "kettle" << "https://tea.example/" << "Tea" << "KETTLE";
    QTest::newRow("capture: letters beyond ASCII")
        << int(StoreKind::Captures) << "ёЛКА" << "https://tree.example/" << "Ёлка" << "Ёлка";
    QTest::newRow("capture: pattern characters")
        << int(StoreKind::Captures) << "qu?ck" << "https://duck.example/" << "Duck" << "quack";
    // Title and snippet come back as the stored characters, with the angle brackets not escaped.
    QTest::newRow("capture: markup is text")
        << int(StoreKind::Captures) << "<b>" << "https://markup.example/" << "<i>Markup</i>" << "<b>";
}

void PageTipTest::tipOfEachKind()
{
    QFETCH(int, kind);
    QFETCH(QString, search);
    QFETCH(QString, url);
    QFETCH(QString, title);
    QFETCH(QString, marked);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.mdb"));
    if (StoreKind(kind) == StoreKind::Bookmarks) {
        dbtest::makeStore(path, StoreKind::Bookmarks,
                          {{"Rust language", "https://rust.example/", {}},
                           {"", "https://empty.example/", {}},
                           {"No address", QVariant(), {}}});
    } else {
        dbtest::makeStore(path, StoreKind::Captures,
                          {{"Tea", "https://tea.example/", "Boil the KETTLE first."},
                           {"Ёлка", "https://tree.example/", "Новая Ёлка в лесу"},
                           {"Duck", "https://duck.example/", "The duck said quack."},
                           {"<i>Markup</i>", "https://markup.example/", "a <b>bold</b> & move"}});
    }
    // The entry is one the search listed.
    const db::Result<QStringList> listed = StoreKind(kind) == StoreKind::Bookmarks ? db::searchTitles(path, search)
                                                                                   : db::searchTexts(path, search);
    // A tooltip belongs to an address a search has returned. Checking this first keeps a wrong
    // data row from looking like a fault in readPageTip.
    QVERIFY(listed);
    QVERIFY(listed->contains(url));

    // The result has two layers: the outer one fails when the store can't be read, the inner
    // optional is empty when no row fits. Both have to be checked before the tip is used.
    const auto tip = db::readPageTip(path, StoreKind(kind), search, url, 0);
    QVERIFY2(tip, qPrintable(tip.status().message()));
    QVERIFY(tip->has_value());
    QCOMPARE((*tip)->title, title);
    QVERIFY(!(*tip)->titleCut);
    const std::optional<db::Snippet> &s = (*tip)->snippet;
    QCOMPARE(s.has_value(), !marked.isEmpty());
    if (s) {
        QCOMPARE(s->text.sliced(s->match.from, s->match.length), marked);
        // The stored pages are a few words long, so each snippet holds its page whole.
        QVERIFY(!s->cutBefore && !s->cutAfter);
    }
}

void PageTipTest::snippetOfALongPage_data()
{
    QTest::addColumn<int>("wordsBefore");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("cutBefore");

    // The numbered words place the match at 28,890 characters for 5,000 words, 107,890 for 17,000
    // and 198,890 for 30,000. The last two rows hold as long as kTipTextChars lies between their
    // positions, so a change of that constant may call for other counts here.
    QTest::newRow("match at the start") << 0 << true << false;
    QTest::newRow("match in the middle") << 5000 << true << true;
    QTest::newRow("match near the end of what is read") << 17000 << true << true;
    // The row is still found and its title shown; what is missing is the snippet.
    QTest::newRow("match beyond what is read") << 30000 << false << false;
}

void PageTipTest::snippetOfALongPage()
{
    QFETCH(int, wordsBefore);
    QFETCH(bool, shown);
    QFETCH(bool, cutBefore);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("webcapt.mdb"));
    QString text = filler(wordsBefore, QStringLiteral("w"));
    // Without words in front no space is added either, so the match starts at 0 and cutBefore can
    // be false.
    if (!text.isEmpty())
        text += QLatin1Char(' ');
    // The search text covers the first 8 letters of "Quixotically", so the match ends inside a
    // word. The 30,000 words after it make sure that there is something to cut at the end in each
    // row.
    text += QStringLiteral("Quixotically ") + filler(30000, QStringLiteral("v"));
    // Guards the setup: a page that fits into what is read would not test the limit.
    QVERIFY(text.size() > db::kTipTextChars);
    dbtest::makeStore(path, StoreKind::Captures, {{"Long", "https://long.example/", text}});

    const auto tip = db::readPageTip(path, StoreKind::Captures, QStringLiteral("quixotic"), "https://long.example/", 0);
    QVERIFY2(tip, qPrintable(tip.status().message()));
    QVERIFY(tip->has_value());
    QCOMPARE((*tip)->title, QStringLiteral("Long"));
    const std::optional<db::Snippet> &s = (*tip)->snippet;
    QCOMPARE(s.has_value(), shown);
    if (!s)
        return;
    QCOMPARE(s->text.sliced(s->match.from, s->match.length), QStringLiteral("Quixotic"));
    QVERIFY(s->text.size() <= db::kTipSnippetChars);
    // Cutting back to whole words may cost a few characters at the ends, but the snippet has to
    // use nearly all the room it is given.
    QVERIFY(s->text.size() > db::kTipSnippetChars - 20);
    QCOMPARE(s->cutBefore, cutBefore);
    QVERIFY(s->cutAfter);
    // Whole words: the snippet is a stretch of the page that starts and ends
    // at a word's edge.
    const qsizetype at = text.indexOf(s->text);
    QVERIFY(at >= 0);
    // No word of the page repeats, so indexOf above finds the stretch the snippet was cut from,
    // and the characters next to it can be checked.
    QVERIFY(at == 0 || text.at(at - 1) == u' ');
    // The position is within the text, because the words after the match run far beyond the
    // snippet.
    QCOMPARE(text.at(at + s->text.size()), u' ');
}

void PageTipTest::entryPicksItsOwnRow_data()
{
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<QString>("title"); // empty: no row

    // Three rows keep one address; the search finds the first and the third.
    QTest::newRow("the first found") << 0 << "Mirror one";
    // The occurrence counts matching rows with this address. "Mirror two" has the address but not
    // the word, so number 1 is "Mirror three".
    QTest::newRow("the second found, past one the search did not find") << 1 << "Mirror three";
    // A number past the last match is no failure: the read succeeds and holds no tip.
    QTest::newRow("no longer there") << 2 << "";
}

void PageTipTest::entryPicksItsOwnRow()
{
    QFETCH(int, occurrence);
    QFETCH(QString, title);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("webcapt.mdb"));
    const QString same = QStringLiteral("https://same.example/");
    // "Other" contains the word under another address, so it is listed by the search but must not
    // be counted among the rows of the shared address.
    dbtest::makeStore(path, StoreKind::Captures,
                      {{"Other", "https://other.example/", "the word"},
                       {"Mirror one", same, "first word"},
                       {"Mirror two", same, "nothing here"},
                       {"Mirror three", same, "third word"}});
    QCOMPARE(db::searchTexts(path, QStringLiteral("word")).value(),
             (QStringList{QStringLiteral("https://other.example/"), same, same}));
    const auto tip = db::readPageTip(path, StoreKind::Captures, QStringLiteral("word"), same, occurrence);
    QVERIFY2(tip, qPrintable(tip.status().message()));
    QCOMPARE(tip->has_value(), !title.isEmpty());
    // Tests the inner optional; the outer result was checked above.
    if (*tip)
        QCOMPARE((*tip)->title, title);
}

void PageTipTest::longTitleIsCut()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("url.mdb"));
    // A pair across the cut goes whole.
    const QString title = QString(db::kTipTitleChars - 1, u'a') + QStringLiteral("\U0001F600") + QString(50, u'b');
    dbtest::makeStore(path, StoreKind::Bookmarks, {{title, "https://long.example/", {}}});
    // The store holds the full title, which the search text still matches; the cut concerns the
    // tip alone.
    const auto tip = db::readPageTip(path, StoreKind::Bookmarks, QStringLiteral("aaa"), "https://long.example/", 0);
    QVERIFY2(tip, qPrintable(tip.status().message()));
    QVERIFY(tip->has_value());
    // The limit falls between the two halves of the pair. Since half a character may not remain,
    // the title ends one unit short of the limit.
    QCOMPARE((*tip)->title, QString(db::kTipTitleChars - 1, u'a'));
    QVERIFY((*tip)->titleCut);
}

// A store that is not there is an error with a message, unlike a missing row, which gives a
// successful result with no tip in it.
void PageTipTest::missingStoreFails()
{
    QTemporaryDir dir;
    const auto tip = db::readPageTip(dir.filePath(QStringLiteral("webcapt.mdb")), StoreKind::Captures,
                                     QStringLiteral("x"), QStringLiteral("https://x.example/"), 0);
    QVERIFY(!tip);
    QVERIFY(!tip.status().message().isEmpty());
}

PATHLARK_TEST(PageTipTest)
#include "test_page_tip.moc"
