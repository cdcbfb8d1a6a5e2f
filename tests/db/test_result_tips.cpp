// SPDX-License-Identifier: GPL-3.0-or-later
// The lookup panel's results explain themselves: the tooltip of an entry
// (its page's title, and after a text search the words around the match),
// read from real store files when the mouse rests on the entry, and the
// count of results on the status line.
#include "app/main_frame.h"
#include "app/status_panel.h"
#include "db/lookup_panel.h"
#include "db/result_tips.h"
#include "store/db_test_support.h"
#include "support/test_registry.h"
#include "ui_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

using db::StoreKind;
using dbtest::Row;
using dbtest::tooltipOf;
using dbtest::UiFixture;

namespace {

// Runs real searches through the lookup panel over stores filled with known rows, then checks the
// rich-text tooltip of an entry and the count on the frame's status line. The two row builders
// supply the data, the search helper opens the panel from the frame's menu and clicks the button
// for one kind of search, and the tests read the listed entries by address or by row. A test that
// expects results writes its stores before it calls the helper, because the first use of the panel
// loads the program. Titles and page text have to reach the tip escaped, with bold around the
// match alone.
QList<Row> bookmarkRows()
{
    return {{"Rust language", "https://rust.example/", {}},
            {"The RUST belt & <braces>", "https://belt.example/", {}},
            {"", "https://rusty.example/", {}}};
}

// The third field is the page's text. Three of the four rows hold the word kettle: inside angle
// brackets and in upper case, between a line break and a tab, and inside quotes. One search for it
// therefore meets all three escaping cases and must count 3.
QList<Row> captureRows()
{
    return {{"Tea <i>time</i>", "https://tea.example/", "Boil the <KETTLE> & wait."},
            {"Lines", "https://lines.example/", "first line\none kettle\tmore"},
            {"Quotes", "https://quotes.example/", "it's the \"kettle\""},
            {"Ёлка", "https://tree.example/", "Новая ёлка"}};
}

// Clicks command5 for a search of page texts and image1 for the other kind. The result says only
// that the search ended in time, so a search that ends in a message returns true as well, and
// failedSearchCountsNothing relies on that.
[[nodiscard]] bool search(UiFixture &f, bool texts, const QString &text)
{
    db::LookupPanel *panel = f.panel();
    f.frame()->menuItem("sdb")->trigger();
    panel->qry()->setText(text);
    return dbtest::searched(panel, texts ? panel->command5() : panel->image1());
}

} // namespace

class ResultTipsTest : public dbtest::StoreTestCase {
    Q_OBJECT

private slots:
    // Qt's tooltip belongs to the application and not to a fixture, so one left up by a test would
    // still be there when the next test starts.
    void cleanup()
    {
        QToolTip::hideText();
        StoreTestCase::cleanup();
    }

    void entryShowsItsPage_data()
    {
        QTest::addColumn<bool>("texts");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("tip");

        QTest::newRow("bookmark: its title") << false << "rust" << "https://rust.example/" << "<p>Rust language</p>";
        QTest::newRow("bookmark: markup in the title is text")
            << false << "belt" << "https://belt.example/" << "<p>The RUST belt &amp; &lt;braces&gt;</p>";
        // The empty search text lists this row too. A search for rust would not, because the row
        // has the word only in its address.
        QTest::newRow("bookmark without a title") << false << "" << "https://rusty.example/" << "<p>(No title)</p>";
        // Searching in lower case finds KETTLE, and the tip keeps the page's own spelling. The
        // bold tags go inside the escaped angle brackets, since those are not part of the match.
        QTest::newRow("page text: markup in the page is text")
            << true << "kettle" << "https://tea.example/"
            << "<p>Tea &lt;i&gt;time&lt;/i&gt;</p><p>Boil the &lt;<b>KETTLE</b>&gt; &amp; wait.</p>";
        QTest::newRow("page text: line breaks and tabs as spaces")
            << true << "kettle" << "https://lines.example/" << "<p>Lines</p><p>first line one <b>kettle</b> more</p>";
        QTest::newRow("page text: quotes")
            << true << "kettle" << "https://quotes.example/"
            << "<p>Quotes</p><p>it's the &quot;<b>kettle</b>&quot;</p>";
        // Case is ignored beyond ASCII too. The same word in the title stays unmarked, as only the
        // snippet shows the match.
        QTest::newRow("page text: letters beyond ASCII")
            << true << "ЁЛКА" << "https://tree.example/" << "<p>Ёлка</p><p>Новая <b>ёлка</b></p>";
    }

    void entryShowsItsPage()
    {
        QFETCH(bool, texts);
        QFETCH(QString, search);
        QFETCH(QString, url);
        QFETCH(QString, tip);
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Bookmarks), StoreKind::Bookmarks, bookmarkRows());
        dbtest::makeStore(f.storePath(StoreKind::Captures), StoreKind::Captures, captureRows());
        // The leading colons reach the file's helper; the fetched variable of the same name hides
        // it inside this method.
        QVERIFY(::search(f, texts, search));
        db::LookupPanel *panel = f.panel();
        // The entry is found by its address, so the test does not depend on the order in which
        // results are listed.
        int row = -1;
        for (int i = 0; i < panel->list1()->count(); ++i) {
            if (panel->list1()->text(i) == url)
                row = i;
        }
        QVERIFY2(row >= 0, qPrintable(url));
        QCOMPARE(tooltipOf(panel->list1(), row), tip);
        // Asked again, the same tip, from what was read the first time.
        QCOMPARE(tooltipOf(panel->list1(), row), tip);
        QVERIFY(f.app.fakes.messages->shown.isEmpty());
    }

    // The words around a match in a long page, cut between words, with the
    // cuts shown.
    void longPageShowsTheWordsAroundTheMatch()
    {
        UiFixture f;
        QStringList words;
        for (int i = 0; i < 2000; ++i)
            words << QStringLiteral("w%1").arg(i);
        // Inserting at index 1000 puts the word between w999 and w1000, with a thousand words on
        // either side, so the snippet has to be cut at both ends.
        words.insert(1000, QStringLiteral("Quixotically"));
        dbtest::makeStore(f.storePath(StoreKind::Captures), StoreKind::Captures,
                          {{"Long", "https://long.example/", words.join(QLatin1Char(' '))}});
        QVERIFY(search(f, true, QStringLiteral("quixotic")));
        const QString tip = tooltipOf(f.panel()->list1(), 0);
        // The w straight after the ellipsis shows that the cut fell at the start of a word. A cut
        // inside w950 would leave a digit there.
        QVERIFY2(tip.startsWith(QStringLiteral("<p>Long</p><p>\u2026w")), qPrintable(tip));
        QVERIFY2(tip.contains(QStringLiteral(" <b>Quixotic</b>ally w1000 ")), qPrintable(tip));
        QVERIFY2(tip.endsWith(QStringLiteral("\u2026</p>")), qPrintable(tip));
    }

    void tipMarksTheParts()
    {
        db::PageTip tip;
        // The control character must come out as a space, here and in the snippet below.
        tip.title = QStringLiteral("T\u0007<x>");
        tip.titleCut = true;
        // The match is a start and a length in the raw text: a is at 0, the control character at
        // 1, and the three characters from 2 are <b>. Escaping first would shift these positions.
        // The two flags ask for an ellipsis before the text and none after it.
        tip.snippet = db::Snippet{QStringLiteral("a\u0007<b>&c"), {2, 3}, true, false};
        QCOMPARE(db::ResultTips::toolTipText(tip),
                 QStringLiteral("<p>T &lt;x&gt;\u2026</p><p>\u2026a <b>&lt;b&gt;</b>&amp;c</p>"));
    }

    // A second search: the entries' tips are the new results'.
    void tipsFollowTheLastSearch()
    {
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Bookmarks), StoreKind::Bookmarks, bookmarkRows());
        dbtest::makeStore(f.storePath(StoreKind::Captures), StoreKind::Captures, captureRows());
        QVERIFY(search(f, false, QStringLiteral("rust")));
        QCOMPARE(tooltipOf(f.panel()->list1(), 0), QStringLiteral("<p>Rust language</p>"));
        QVERIFY(search(f, true, QStringLiteral("boil")));
        QCOMPARE(f.panel()->list1()->text(0), QStringLiteral("https://tea.example/"));
        // Row 0 now stands for another page. A tip remembered by row number from the first search
        // would still say Rust language.
        QCOMPARE(tooltipOf(f.panel()->list1(), 0),
                 QStringLiteral("<p>Tea &lt;i&gt;time&lt;/i&gt;</p><p><b>Boil</b> the &lt;KETTLE&gt; &amp; wait.</p>"));
    }

    void statusLineCountsTheResults_data()
    {
        QTest::addColumn<bool>("texts");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("status");
        QTest::newRow("none") << false << "coffee" << "0 pages found.";
        QTest::newRow("one") << false << "language" << "1 page found.";
        // Only titles count here: the third bookmark has rust in its address but an empty title,
        // so the answer is 2 and not 3.
        QTest::newRow("several") << false << "rust" << "2 pages found.";
        QTest::newRow("page texts") << true << "kettle" << "3 pages found.";
    }

    void statusLineCountsTheResults()
    {
        QFETCH(bool, texts);
        QFETCH(QString, search);
        QFETCH(QString, status);
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Bookmarks), StoreKind::Bookmarks, bookmarkRows());
        dbtest::makeStore(f.storePath(StoreKind::Captures), StoreKind::Captures, captureRows());
        QVERIFY(::search(f, texts, search));
        QCOMPARE(f.frame()->panel1()->text(), status);
    }

    // A search that fails says so as before, and counts nothing.
    void failedSearchCountsNothing()
    {
        UiFixture f;
        // Cleared first, so that an empty line at the end means the search wrote no count there.
        f.frame()->panel1()->setText(QString());
        // No store file was made for this fixture, so the search has nothing to read and ends with
        // its message.
        QVERIFY(search(f, true, QStringLiteral("kettle")));
        QCOMPARE(f.app.fakes.messages->shown.size(), 1);
        QVERIFY(f.frame()->panel1()->text().isEmpty());
    }
};

PATHLARK_TEST(ResultTipsTest)
#include "test_result_tips.moc"
