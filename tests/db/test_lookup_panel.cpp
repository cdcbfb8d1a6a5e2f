// SPDX-License-Identifier: GPL-3.0-or-later
// The Database Lookup panel in the main frame: showing and hiding it, the two
// searches on real store files, Clear, and opening a result in the active
// browser window.
#include "app/main_frame.h"
#include "shell/rebar.h"
#include "app/status_panel.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "db/lookup_panel.h"
#include "db/page_databases.h"
#include "store/db_test_support.h"
#include "store/page_stores.h"
#include "store/split_scan.h"
#include "support/test_registry.h"
#include "ui_fixture.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using db::StoreKind;
using dbtest::Row;
using dbtest::UiFixture;

namespace {

// Compared in badStores against the whole message text, so a change of wording, file name or
// punctuation in the panel has to be made here too. The same text is expected whether the store is
// missing, locked or no database; the cause is looked for in the log only.
const QString kUrlStoreError = QStringLiteral(
    "There was an error accessing the database. Make sure the file 'URL.MDB' exists in the Pathlark directory.");
const QString kTextStoreError = QStringLiteral(
    "There was an error accessing the database. Make sure the file 'WEBCAPT.MDB' exists in the Pathlark directory.");

// Copies the entries in list order and keeps duplicates and empty ones. The searches for "mirror"
// and "address" depend on that: the first must give one address twice, the second a single empty
// entry.
QStringList listed(db::LookupPanel *panel)
{
    QStringList items;
    for (int i = 0; i < panel->list1()->count(); ++i)
        items << panel->list1()->text(i);
    return items;
}

// Rows chosen so that each special search text has a title it hits. "100% cotton_wear" and "Star *
// wars" hold pattern characters, the mirrors share an address, and an empty title stands beside a
// Null one, which are told apart by an empty search: of the 12 rows it finds 11, leaving out only
// the Null title.
QList<Row> bookmarkRows()
{
    return {
        {"Rust language", "https://rust.example/", {}},
        {"The RUST belt", "https://belt.example/", {}},
        {"Cooking", "https://cook.example/", {}},
        {"O'Reilly books", "https://oreilly.example/", {}},
        {"100% cotton_wear", "https://cotton.example/", {}},
        {"Star * wars", "https://star.example/", {}},
        {"Mirror A", "https://same.example/", {}},
        {"Mirror B", "https://same.example/", {}},
        {"Ελληνικά ΣΕΛΙΔΑ", "https://greek.example/", {}},
        {"", "https://empty-title.example/", {}},
        {QVariant(), "https://null-title.example/", {}},
        {"No address", QVariant(), {}},
    };
}

// Tens of thousands of titles holding "many", one "Rare find" among them:
// a search of all of them is listed in several batches.
constexpr int kManyRows = 30000;

// A search for "many" finds exactly kManyRows rows, because "Rare find" does not hold that word,
// and a search for "rare" finds just the one. Tests that count results rely on both, so a changed
// title must not blur them.
QList<Row> manyRows()
{
    QList<Row> rows;
    rows.reserve(kManyRows + 1);
    for (int i = 1; i <= kManyRows; ++i) {
        rows.append({QStringLiteral("Page %1 of many").arg(i), QStringLiteral("https://many.example/%1").arg(i), {}});
        // Placed right after page 15000, in the middle of the store, so that a scan has to pass
        // thousands of other rows to reach it.
        if (i == kManyRows / 2)
            rows.append({"Rare find", "https://rare.example/", {}});
    }
    return rows;
}

// Runs onFirst once, as the first entries of a search are listed, while
// the rest of the search is still to come.
void atFirstBatch(db::LookupPanel *panel, QObject *context, const std::function<void()> &onFirst)
{
    // The flag is shared because the connected lambda outlives this function. It is set before
    // onFirst runs, so rows that onFirst itself causes to be inserted do not call it a second
    // time. The connection lasts as long as context, which therefore has to go before whatever
    // onFirst refers to.
    auto done = std::make_shared<bool>(false);
    QObject::connect(panel->list1()->model(), &QAbstractItemModel::rowsInserted, context, [done, onFirst] {
        if (!std::exchange(*done, true))
            onFirst();
    });
}

} // namespace

// Qt Test runs a slot once for each row its _data twin adds. Each test builds a fixture and store
// files of its own, so no result depends on the order of the slots. The usual path is to make the
// store, set the search text, run a button through dbtest::searched and then read the list and the
// recorded messages.
class LookupPanelTest : public dbtest::StoreTestCase {
    Q_OBJECT

private slots:
    void panelHoldsItsControlsAndStartsHidden()
    {
        UiFixture f;
        MainFrame *frame = f.frame();
        QGroupBox *box = frame->frame1();
        QCOMPARE(box->objectName(), QStringLiteral("Frame1"));
        QCOMPARE(box->title(), QStringLiteral("Database Lookup"));
        // Band 3 of the rebar carries the panel. The other tests read its visibility to tell
        // whether the panel is shown or hidden.
        QVERIFY(!frame->coolBar1()->isBandVisible(3));
        // Pairs of object name and caption. The captions are compared character by character,
        // including the two spaces before "text" in that of Command3.
        const QList<QPair<QString, QString>> buttons = {
            {"image1", "Search URL"}, {"Command5", "Search Text in Pages"}, {"Command1", "Clear"}, {"Command2", "Hide"},
            {"Command3", "Select (CTRL-A) and Copy (CTRL-C)  text. Then click here to capture to the Text Database."},
            {"CapturePage", "Capture This Page"}};
        for (const auto &[name, caption] : buttons) {
            auto *b = box->findChild<QPushButton *>(name);
            // Names the missing button in the report and leaves the test before the null pointer
            // is used in the next check.
            QVERIFY2(b, qPrintable(name));
            QCOMPARE(b->text(), caption);
        }
        QCOMPARE(box->findChild<QPushButton *>("Command3")->toolTip(),
                 QStringLiteral("Click to capture the current URL and select text."));
        QVERIFY(box->findChild<QLineEdit *>("qry"));
        QVERIFY(box->findChild<QListView *>("List1"));
        QCOMPARE(box->findChild<QLabel *>("Label1")->text(),
                 QStringLiteral("Type part of page title / content and click on search. This will search the database."));
    }

    // Two menu items lead to the same panel, so one test body serves both; the column holds the
    // item's name as menuItem expects it.
    void menuShowsPanelAndFocusesSearch_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("Search Database") << "sdb";
        QTest::newRow("Capture Page Text To Database") << "Capture";
    }

    void menuShowsPanelAndFocusesSearch()
    {
        QFETCH(QString, item);
        UiFixture f;
        // A search is made before the menu item is used, so that there is a text and a result
        // which showing the panel could wrongly wipe.
        dbtest::makeStore(f.storePath(StoreKind::Bookmarks), StoreKind::Bookmarks, {{"a page", "https://a/", {}}});
        db::LookupPanel *panel = f.panel();
        panel->qry()->setText("page");
        QVERIFY(dbtest::searched(panel, [panel] { panel->image1_Click(); }));
        QCOMPARE(listed(panel), QStringList{"https://a/"});

        f.frame()->menuItem(item)->trigger();
        QVERIFY(f.frame()->coolBar1()->isBandVisible(3));
        // Focus may arrive only after further events have been handled, so this check is repeated
        // for a while instead of being made once.
        QTRY_VERIFY(panel->qry()->hasFocus());
        // Neither the list nor the search text changes.
        QCOMPARE(panel->qry()->text(), QStringLiteral("page"));
        QCOMPARE(listed(panel), QStringList{"https://a/"});
        QVERIFY(f.app.fakes.messages->shown.isEmpty());
    }

    // Each row gives a search text and the addresses it must list, all against bookmarkRows. The
    // order within a row does not matter, since the test sorts both sides.
    void searchUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // Finds "Rust language" and "The RUST belt": the case of the stored title is as free as
        // that of the typed text.
        QTest::newRow("anywhere in the title, any letter case")
            << "rust" << QStringList{"https://rust.example/", "https://belt.example/"};
        QTest::newRow("letter case beyond ASCII") << "σελιδα" << QStringList{"https://greek.example/"};
        QTest::newRow("a single quote is searched for") << "O'Re" << QStringList{"https://oreilly.example/"};
        QTest::newRow("a lone quote") << "'" << QStringList{"https://oreilly.example/"};
        QTest::newRow("no match") << "zebra" << QStringList{};
        QTest::newRow("two rows with one address")
            << "mirror" << QStringList{"https://same.example/", "https://same.example/"};
        // The text sits inside "100% cotton_wear" from its second zero on. If % and _ were
        // wildcards, the next row would show it: "%" alone would then match every title that is
        // not Null, not just this one.
        QTest::newRow("% and _ are ordinary characters") << "0% cotton_" << QStringList{"https://cotton.example/"};
        QTest::newRow("% alone is no wildcard") << "%" << QStringList{"https://cotton.example/"};
        // The question mark stands for one character: in "Cooking" it takes the first "o", and
        // "oking" follows.
        QTest::newRow("? keeps its meaning") << "c?oking" << QStringList{"https://cook.example/"};
        // Brackets make a set of characters, here with the star as its one member, so only the
        // title with a real star in it is found.
        QTest::newRow("[*] is a literal star") << "[*]" << QStringList{"https://star.example/"};
        // "No address" is matched by its title. Its Null address still takes a place in the list,
        // so the count of entries equals the count of matching rows.
        QTest::newRow("a match with a Null address lists it empty") << "address" << QStringList{QString()};
        QTest::newRow("statement text is data") << "' or 1=1 --" << QStringList{};
        QTest::newRow("empty text: every title that is not Null")
            << "" << QStringList{"https://rust.example/", "https://belt.example/", "https://cook.example/",
                                 "https://oreilly.example/", "https://cotton.example/", "https://star.example/",
                                 "https://same.example/", "https://same.example/", "https://greek.example/",
                                 "https://empty-title.example/", QString()};
    }

    void searchUrl()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Bookmarks), StoreKind::Bookmarks, bookmarkRows());
        db::LookupPanel *panel = f.panel();
        // Shows the panel first, because the text and the click below go through real key and
        // mouse events.
        f.frame()->menuItem("sdb")->trigger();
        // Typed where the test keyboard has the keys.
        const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
        // keyClicks sends a key event per character and suits ASCII; the Greek text is set
        // directly. The comparison after it proves that both ways leave the same text in the box
        // before the search starts.
        if (ascii)
            QTest::keyClicks(panel->qry(), text);
        else
            panel->qry()->setText(text);
        QCOMPARE(panel->qry()->text(), text);
        // The list is read straight after this, so the helper's result must be checked: an
        // unfinished search would leave a partial list to compare.
        QVERIFY(dbtest::searched(panel, [panel] { QTest::mouseClick(panel->image1(), Qt::LeftButton); }));
        QStringList got = listed(panel);
        // The searches have no order of their own.
        std::sort(got.begin(), got.end());
        // Sorting both lists keeps duplicates, so the "mirror" row still needs its address twice.
        // An empty and a null QString compare equal, which lets the Null address match whichever
        // of the two the list holds.
        std::sort(found.begin(), found.end());
        QCOMPARE(got, found);
        QVERIFY(f.app.fakes.messages->shown.isEmpty());
    }

    void searchTextInPages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // The stored word is "KETTLE", so this row also shows that letter case is ignored in page
        // texts.
        QTest::newRow("a word of the page text") << "kettle" << QStringList{"https://tea.example/"};
        QTest::newRow("not the title") << "Coffee" << QStringList{};
        QTest::newRow("across a line break") << "line\none" << QStringList{"https://lines.example/"};
        QTest::newRow("quotes") << "\"best\" it's" << QStringList{"https://quotes.example/"};
        // Four of the five rows are expected. The page with an empty text counts as a match, and
        // only the one whose text is Null is left out, just as with Null titles in the other
        // search.
        QTest::newRow("empty text skips a Null text")
            << "" << QStringList{"https://tea.example/", "https://lines.example/", "https://quotes.example/",
                                 "https://empty.example/"};
    }

    void searchTextInPages()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        UiFixture f;
        // Only the store of captures is made here. The message check at the end therefore also
        // fails if this button goes to the bookmarks, which do not exist.
        dbtest::makeStore(f.storePath(StoreKind::Captures), StoreKind::Captures,
                          {{"Coffee", "https://tea.example/", "Boil the KETTLE first."},
                           {"Lines", "https://lines.example/", "first line\none more"},
                           {"Quotes", "https://quotes.example/", "the \"best\" it's ever been"},
                           {"Empty", "https://empty.example/", ""},
                           {"Nothing", "https://null.example/", QVariant()}});
        db::LookupPanel *panel = f.panel();
        panel->qry()->setText(text);
        QVERIFY(dbtest::searched(panel, [panel] { QTest::mouseClick(panel->command5(), Qt::LeftButton); }));
        QStringList got = listed(panel);
        std::sort(got.begin(), got.end());
        std::sort(found.begin(), found.end());
        QCOMPARE(got, found);
        QVERIFY(f.app.fakes.messages->shown.isEmpty());
    }

    // Showing the panel opens the stores on the searches' thread ahead of
    // the first search; what happens to a store in between is still seen.
    void storeChangedAfterThePanelOpenedIsSearchedAsItIsNow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("row added") << "added";
        QTest::newRow("store replaced") << "replaced";
        QTest::newRow("store made after") << "made";
    }

    // The three changes differ in what is on disk when the panel opens: for "added" and "replaced"
    // the full bookmarkRows, for "made" no file at all. The search comes after the change in each
    // case and must see the new state.
    void storeChangedAfterThePanelOpenedIsSearchedAsItIsNow()
    {
        QFETCH(QString, change);
        UiFixture f;
        const QString path = f.storePath(StoreKind::Bookmarks);
        if (change != QLatin1String("made"))
            dbtest::makeStore(path, StoreKind::Bookmarks, bookmarkRows());
        db::LookupPanel *panel = f.panel();
        // Has to come before the change, since it is the showing of the panel that opens the
        // stores early. Changing the file first would test an ordinary search.
        f.frame()->menuItem("sdb")->trigger();
        QVERIFY(f.frame()->coolBar1()->isBandVisible(3));
        if (change == QLatin1String("added")) {
            QVERIFY(db::addBookmark(path, QStringLiteral("Rust later"), QStringLiteral("https://later.example/")).ok());
        } else {
            // The removal is checked because a leftover file would let the old rows into the
            // result. It also requires that the early opening does not keep the file from being
            // removed.
            if (change == QLatin1String("replaced"))
                QVERIFY(QFile::remove(path));
            dbtest::makeStore(path, StoreKind::Bookmarks, {{"Rust later", "https://later.example/", {}}});
        }
        panel->qry()->setText("rust");
        QVERIFY(dbtest::searched(panel, panel->image1()));
        // An added row joins the two older matches for "rust" and comes last, as stored. A
        // replaced or newly made store holds one row, so any older address in the result would
        // come from the former file. This list is compared unsorted.
        const QStringList expected = change == QLatin1String("added")
                                         ? QStringList{"https://rust.example/", "https://belt.example/",
                                                       "https://later.example/"}
                                         : QStringList{"https://later.example/"};
        QCOMPARE(listed(panel), expected);
        QVERIFY(f.app.fakes.messages->shown.isEmpty());
    }

    // Two matches, then one, then the same search again. The repeat shows that a new search
    // replaces the list even when its result is equal, where appending would give two entries.
    void secondSearchShowsOnlyItsResult()
    {
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Bookmarks), StoreKind::Bookmarks, bookmarkRows());
        db::LookupPanel *panel = f.panel();
        panel->qry()->setText("rust");
        QVERIFY(dbtest::searched(panel, panel->image1()));
        QCOMPARE(panel->list1()->count(), 2);
        panel->qry()->setText("cooking");
        QVERIFY(dbtest::searched(panel, panel->image1()));
        QCOMPARE(listed(panel), QStringList{"https://cook.example/"});
        QVERIFY(dbtest::searched(panel, panel->image1()));
        QCOMPARE(listed(panel), QStringList{"https://cook.example/"});
    }

    // The list fills while the search runs; in the end it holds every match
    // in the search's order, and the status line counts them.
    void aLargeStoreListsItsFirstBatchBeforeTheSearchEnds()
    {
        UiFixture f;
        const QString store = f.storePath(StoreKind::Bookmarks);
        dbtest::makeStore(store, StoreKind::Bookmarks, manyRows());
        db::LookupPanel *panel = f.panel();
        panel->qry()->setText("many");
        // Stays at -1 if no row was ever inserted; the range check below then fails and prints
        // that number.
        int firstListed = -1;
        bool searchingThen = false;
        // Declared after the variables the callback writes to, so it is destroyed before them and
        // takes the connection along.
        QObject watch;
        atFirstBatch(panel, &watch, [&] {
            firstListed = panel->list1()->count();
            searchingThen = panel->isSearching();
        });
        QVERIFY(dbtest::searched(panel, panel->image1()));
        QVERIFY(searchingThen);
        // At least one entry and fewer than 30000 must be there at the first insertion. A list
        // filled in one go at the end would report the full number and fail.
        QVERIFY2(firstListed > 0 && firstListed < kManyRows, qPrintable(QString::number(firstListed)));
        // The direct call to searchTitles serves as the reference for both content and order, so
        // the batches have to be joined without a gap, a repeat or a swap. Nothing is sorted here
        // on purpose: order is part of the check.
        QCOMPARE(listed(panel), *db::searchTitles(store, "many"));
        QCOMPARE(f.frame()->panel1()->text(), QStringLiteral("%1 pages found.").arg(kManyRows));
        QVERIFY(f.app.fakes.messages->shown.isEmpty());
    }

    // The replacing search may come from either button. The second row makes the two searches run
    // on different stores, where leftovers of the first would be bookmark addresses among the
    // captures.
    void anotherSearchDuringAScanListsOnlyItsOwn_data()
    {
        QTest::addColumn<bool>("pageTexts"); // the second search's button
        QTest::addColumn<QStringList>("found");
        QTest::newRow("Search URL again") << false << QStringList{"https://rare.example/"};
        QTest::newRow("Search Text in Pages") << true << QStringList{"https://rare-text.example/"};
    }

    void anotherSearchDuringAScanListsOnlyItsOwn()
    {
        QFETCH(bool, pageTexts);
        QFETCH(QStringList, found);
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Bookmarks), StoreKind::Bookmarks, manyRows());
        dbtest::makeStore(f.storePath(StoreKind::Captures), StoreKind::Captures,
                          {{"Rare", "https://rare-text.example/", "a rare word"}});
        db::LookupPanel *panel = f.panel();
        panel->qry()->setText("many");
        QSignalSpy ended(panel, &db::LookupPanel::searchFinished);
        QObject watch;
        // The new text and the click come from inside the first insertion, at which point the scan
        // for "many" has listed some rows and still has others to go.
        atFirstBatch(panel, &watch, [&] {
            panel->qry()->setText("rare");
            (pageTexts ? panel->command5() : panel->image1())->click();
        });
        panel->image1()->click();
        // Returns at the first searchFinished, or fails after 20 seconds. As the replaced search
        // sends none, this is the end of the second one.
        QVERIFY(ended.wait(20000));
        // Waits for the search thread to finish and then handles the events it has queued. Without
        // both steps a late signal or batch of the first search could arrive after the checks and
        // go unnoticed.
        QVERIFY(db::backgroundSearchesEnd(10000));
        QCoreApplication::processEvents();
        // The first search never ends: it was replaced.
        QCOMPARE(ended.size(), 1);
        QCOMPARE(listed(panel), found);
        // One result is worded in the singular, against "30000 pages found." in the test of the
        // large store.
        QCOMPARE(f.frame()->panel1()->text(), QStringLiteral("1 page found."));
    }

    // Both buttons must stop a running scan. They differ in other ways, which
    // clearEmptiesTextAndList and hideThenSearchDatabase check.
    void clearOrHideDuringAScanStopsIt_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Clear") << "Command1";
        QTest::newRow("Hide") << "Command2";
    }

    void clearOrHideDuringAScanStopsIt()
    {
        QFETCH(QString, button);
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Bookmarks), StoreKind::Bookmarks, manyRows());
        db::LookupPanel *panel = f.panel();
        f.frame()->menuItem("sdb")->trigger();
        StatusPanel *status = f.frame()->panel1();
        // Emptied after the panel is shown and before the search, so that any text found at the
        // end was put there by the scan that was stopped.
        status->setText(QString());
        panel->qry()->setText("many");
        QSignalSpy ended(panel, &db::LookupPanel::searchFinished);
        QObject watch;
        atFirstBatch(panel, &watch, [&] { f.frame()->frame1()->findChild<QPushButton *>(button)->click(); });
        panel->image1()->click();
        // Polls isSearching, because a stopped search sends no searchFinished that could be waited
        // for; the spy is expected to stay empty.
        QVERIFY(QTest::qWaitFor([&] { return !panel->isSearching(); }, 20000));
        QVERIFY(db::backgroundSearchesEnd(10000));
        QCoreApplication::processEvents();
        // Rows were already listed when the button was pressed, so zero means that they were
        // removed and that no later batch was added after them.
        QCOMPARE(panel->list1()->count(), 0);
        QCOMPARE(ended.size(), 0);
        QVERIFY2(status->text().isEmpty(), qPrintable(status->text()));
        QVERIFY(f.app.fakes.messages->shown.isEmpty());
    }

    // Nothing the search thread still hands over reaches the panel once the
    // program is gone.
    void closingTheProgramDuringAScan()
    {
        // Held by pointer so that the whole fixture can be destroyed in the middle of the test.
        auto f = std::make_unique<UiFixture>();
        dbtest::makeStore(f->storePath(StoreKind::Bookmarks), StoreKind::Bookmarks, manyRows());
        db::LookupPanel *panel = f->panel();
        panel->qry()->setText("many");
        QSignalSpy listedSome(panel->list1()->model(), &QAbstractItemModel::rowsInserted);
        panel->image1()->click();
        // Makes sure the scan is under way and handing over rows before the fixture goes;
        // destroying it earlier might test nothing but a search that had not begun.
        QVERIFY(listedSome.wait(20000));
        // From here on the panel pointer is dangling and must not be used. What remains is to let
        // the thread end and its queued events run: the test passes if they touch nothing that has
        // been destroyed.
        f.reset();
        QVERIFY(db::backgroundSearchesEnd(10000));
        QCoreApplication::processEvents();
    }

    // The search box keeps at most kMaxSearchChars: a longer text (typed,
    // pasted or set) is cut, never inside a surrogate pair, and the status bar
    // says so; a text within the limit is searched whole.
    void longSearchTextIsCutAndSaidSo()
    {
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Bookmarks), StoreKind::Bookmarks, bookmarkRows());
        // The unit has 7 characters, so this page text is 210000 characters long, enough to hold
        // the longest pattern searched for below.
        dbtest::makeStore(f.storePath(StoreKind::Captures), StoreKind::Captures,
                          {{"Big", "https://big.example/", QStringLiteral("ab[c]'\"").repeated(30000)}});
        db::LookupPanel *panel = f.panel();
        StatusPanel *status = f.frame()->panel1();
        // Six characters repeated 16667 times make 100002, a text over the limit made of quotes
        // and brackets only. Both searches must still end normally and find nothing.
        panel->qry()->setText(QStringLiteral("'\"[]);").repeated(100000 / 6 + 1));
        QCOMPARE(panel->qry()->text().size(), db::LookupPanel::kMaxSearchChars);
        QVERIFY2(status->text().contains(QLatin1String("cut")), qPrintable(status->text()));
        QVERIFY(dbtest::searched(panel, panel->image1()));
        QCOMPARE(panel->list1()->count(), 0);
        QVERIFY(dbtest::searched(panel, panel->command5()));
        QCOMPARE(panel->list1()->count(), 0);

        // Clears the notice of the first cut, so that an empty status below proves that a text
        // within the limit causes none.
        status->setText(QString());
        // Here "[[]" is a set holding one opening bracket, so 9 pattern characters match the 7
        // stored ones "ab[c]'\"". The division rounds down, which keeps the text at or under
        // kMaxSearchChars, and the many repeats show that the pattern is used in full.
        const QString within = QStringLiteral("ab[[]c]'\"").repeated(db::LookupPanel::kMaxSearchChars / 9);
        panel->qry()->setText(within);
        QCOMPARE(panel->qry()->text(), within);
        QVERIFY(status->text().isEmpty());
        QVERIFY(dbtest::searched(panel, panel->command5()));
        QCOMPARE(listed(panel), QStringList{"https://big.example/"});

        // The emoji takes two UTF-16 units, so the text is one unit over the limit and a plain cut
        // would leave half of the pair. The whole character is dropped instead, and the result is
        // one unit shorter than the limit.
        panel->qry()->setText(QString(db::LookupPanel::kMaxSearchChars - 1, QLatin1Char('a'))
                              + QStringLiteral("\U0001F600"));
        QCOMPARE(panel->qry()->text(), QString(db::LookupPanel::kMaxSearchChars - 1, QLatin1Char('a')));
        QVERIFY(f.app.fakes.messages->shown.isEmpty());
    }

    // A lone surrogate (which UTF-8 cannot hold) matches nothing, instead of
    // turning into a '?' that matches every title.
    void loneSurrogateMatchesNothing()
    {
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Bookmarks), StoreKind::Bookmarks, bookmarkRows());
        db::LookupPanel *panel = f.panel();
        // 0xD83D is the first half of a surrogate pair without its second. Taken as '?', it would
        // match the ten titles that have at least one character; the expected count is zero.
        panel->qry()->setText(QString(QChar(0xD83D)));
        QVERIFY(dbtest::searched(panel, panel->image1()));
        QCOMPARE(panel->list1()->count(), 0);
        QVERIFY(f.app.fakes.messages->shown.isEmpty());
    }

    void clearEmptiesTextAndList()
    {
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Bookmarks), StoreKind::Bookmarks, bookmarkRows());
        db::LookupPanel *panel = f.panel();
        f.frame()->menuItem("sdb")->trigger();
        panel->qry()->setText("rust");
        QVERIFY(dbtest::searched(panel, panel->image1()));
        // Enter in the search box searches nothing: only the buttons do.
        panel->qry()->setText("cooking");
        // The text now says "cooking" while the list still shows the two results for "rust". Had
        // Return started a search, the list would change to the one address of the cooking page.
        QTest::keyClick(panel->qry(), Qt::Key_Return);
        QVERIFY(!panel->isSearching());
        QCOMPARE(listed(panel), (QStringList{"https://rust.example/", "https://belt.example/"}));
        QTest::mouseClick(panel->command1(), Qt::LeftButton);
        QCOMPARE(panel->qry()->text(), QString());
        QCOMPARE(panel->list1()->count(), 0);
        // Clear empties text and list but leaves the panel open, whereas Hide closes it and keeps
        // the text.
        QVERIFY(f.frame()->coolBar1()->isBandVisible(3));
    }

    void hideThenSearchDatabase()
    {
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Bookmarks), StoreKind::Bookmarks, bookmarkRows());
        db::LookupPanel *panel = f.panel();
        f.frame()->menuItem("sdb")->trigger();
        panel->qry()->setText("rust");
        QVERIFY(dbtest::searched(panel, panel->image1()));
        QCOMPARE(panel->list1()->count(), 2);

        QTest::mouseClick(panel->command2(), Qt::LeftButton);
        QVERIFY(!f.frame()->coolBar1()->isBandVisible(3));
        // The list is emptied at the moment of hiding, not on the next showing; the checks after
        // the menu item confirm that it does not come back while the search text does.
        QCOMPARE(panel->list1()->count(), 0);

        f.frame()->menuItem("sdb")->trigger();
        QVERIFY(f.frame()->coolBar1()->isBandVisible(3));
        QCOMPARE(panel->qry()->text(), QStringLiteral("rust"));
        QCOMPARE(panel->list1()->count(), 0);
        QTRY_VERIFY(panel->qry()->hasFocus());
        QVERIFY(f.app.fakes.messages->shown.isEmpty());
    }

    void doubleClickOpensTheAddressInTheActiveWindow()
    {
        UiFixture f;
        // Two pages are opened so that the test can tell which one navigates. The target is opened
        // last and is the active window when the entry is double-clicked.
        BrowserWindow *first = f.openPage("first.html", "First");
        BrowserWindow *target = f.openPage("target.html", "Target");
        const QUrl found = f.app.writePage("found.html", "Found page");
        dbtest::makeStore(f.storePath(StoreKind::Bookmarks), StoreKind::Bookmarks,
                          {{"Found page", found.toString(), {}}});
        db::LookupPanel *panel = f.panel();
        f.frame()->menuItem("sdb")->trigger();
        panel->qry()->setText("found");
        QVERIFY(dbtest::searched(panel, panel->image1()));
        QCOMPARE(listed(panel), QStringList{found.toString()});
        // Counted before the double click, to show afterwards that the page opened in an existing
        // window and not in a new one.
        const int windows = f.frame()->mdiArea()->subWindowList().size();
        // With the entry's tooltip up, as when the mouse has rested on it.
        QCOMPARE(dbtest::tooltipOf(panel->list1(), 0), QStringLiteral("<p>Found page</p>"));

        // The rectangle is in viewport coordinates, which is why the clicks below are sent to the
        // viewport and not to the list widget.
        const QRect rect = panel->list1()->visualRect(panel->list1()->model()->index(0, 0));
        // Set up before the clicks, so that a load that ends quickly is not missed.
        QSignalSpy loaded(target->web()->page(), &QWebEnginePage::loadFinished);
        // A double click is a click and a second click soon after.
        QTest::mouseClick(panel->list1()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(panel->list1()->viewport(), Qt::LeftButton, {}, rect.center());
        QVERIFY(loaded.wait(20000));
        QCOMPARE(target->web()->LocationName(), QStringLiteral("Found page"));
        QCOMPARE(first->web()->LocationName(), QStringLiteral("First"));
        QCOMPARE(f.frame()->mdiArea()->subWindowList().size(), windows);
        QCOMPARE(listed(panel), QStringList{found.toString()});
    }

    // From the keyboard: the arrow keys go to an entry, and Return, Enter or
    // Space opens it as a double-click does.
    void theKeysOpenTheEntryTheyAreOn_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        // Enter on the numeric keypad is a key code of its own and comes with the keypad modifier,
        // so it needs a row beside Return.
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }

    void theKeysOpenTheEntryTheyAreOn()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        UiFixture f;
        BrowserWindow *target = f.openPage("target.html", "Target");
        const QUrl one = f.app.writePage("one.html", "Found one");
        const QUrl two = f.app.writePage("two.html", "Found two");
        dbtest::makeStore(f.storePath(StoreKind::Bookmarks), StoreKind::Bookmarks,
                          {{"Found one", one.toString(), {}}, {"Found two", two.toString(), {}}});
        db::LookupPanel *panel = f.panel();
        f.frame()->menuItem("sdb")->trigger();
        panel->qry()->setText("found");
        QVERIFY(dbtest::searched(panel, panel->image1()));
        QCOMPARE(panel->list1()->count(), 2);
        panel->list1()->setFocus();
        QTRY_VERIFY(panel->list1()->hasFocus());
        // Goes to the second entry, so that a handler which opened the first one regardless of the
        // current row would load the wrong address.
        QTest::keyClick(panel->list1(), Qt::Key_End);
        QCOMPARE(panel->list1()->currentIndex().row(), 1);
        QSignalSpy loaded(target->web()->page(), &QWebEnginePage::loadFinished);
        QTest::keyClick(panel->list1(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(loaded.wait(20000));
        QCOMPARE(target->web()->url(), QUrl(panel->list1()->text(1)));
        QCOMPARE(panel->list1()->count(), 2);
        QVERIFY(f.app.fakes.messages->shown.isEmpty());
    }

    void doubleClickWithoutBrowserWindowDoesNothing()
    {
        UiFixture f;
        BrowserWindow *w = f.openPage("first.html", "First");
        // A plain label in a subwindow takes the activation away from the browser window, so
        // activeBrowserWindow has nothing to return. The MDI area takes ownership of what it is
        // given, so there is no delete here.
        auto *other = new QLabel("not a browser");
        QMdiSubWindow *sub = f.frame()->mdiArea()->addSubWindow(other);
        sub->show();
        f.frame()->mdiArea()->setActiveSubWindow(sub);
        QVERIFY(!f.frame()->activeBrowserWindow());
        db::LookupPanel *panel = f.panel();
        // The entry is put into the list directly, without a store or a search, because only the
        // opening is under test.
        panel->list1()->addItems({f.app.writePage("second.html", "Second").toString()});
        const qsizetype windows = f.frame()->mdiArea()->subWindowList().size();
        testsupport::NavigationRecorder navigations(w->web());
        panel->List1_DblClick(panel->list1()->model()->index(0, 0));
        QCOMPARE(w->web()->LocationName(), QStringLiteral("First"));
        QCOMPARE(panel->list1()->count(), 1);
        QVERIFY(f.app.fakes.messages->shown.isEmpty());
        // Not even the browser window behind it goes there: its navigation
        // would come before a later one.
        const QUrl later = f.app.writePage("later.html", "Later");
        // Works as a fence: navigations are recorded in order, so if the double click had sent the
        // window behind to second.html, that address would stand before the one of later.html.
        // Finding just one entry proves it did not, with no need to wait for a fixed time.
        QCOMPARE(navigations.untilLoaded(later), QStringList{later.toString()});
        QCOMPARE(f.frame()->mdiArea()->subWindowList().size(), windows);
    }

    // Four kinds of failure and one store that looks similar but must work. The reason is searched
    // for in the log, and the read-only row leaves it empty because nothing is logged there.
    void badStores_data()
    {
        QTest::addColumn<QString>("badness");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("reason"); // part of what is logged: the message names only the store
        QTest::newRow("missing") << "missing" << true << "does not exist";
        QTest::newRow("not a database") << "not a database" << true << "not a database";
        QTest::newRow("no tURL") << "no tURL" << true << "tURL";
        QTest::newRow("locked") << "locked" << true << "in use by another program";
        QTest::newRow("read-only can be searched") << "read-only" << false << QString();
    }

    void badStores()
    {
        QFETCH(QString, badness);
        QFETCH(bool, fails);
        QFETCH(QString, reason);
        UiFixture f;
        const QString bookmarks = f.storePath(StoreKind::Bookmarks);
        const QString captures = f.storePath(StoreKind::Captures);
        dbtest::makeBadStore(bookmarks, StoreKind::Bookmarks, badness);
        dbtest::makeBadStore(captures, StoreKind::Captures, badness);
        const QByteArray before = dbtest::fileBytes(bookmarks);
        db::LookupPanel *panel = f.panel();
        panel->qry()->setText("kept");
        if (fails) {
            // The reason is escaped, so it is matched as plain text, and anything may stand
            // between the prefix and the reason.
            const QRegularExpression logged(
                QStringLiteral("^The search failed: .*%1").arg(QRegularExpression::escape(reason)));
            // One call covers one warning, so two are needed. Qt Test also fails the test if an
            // announced message does not arrive, which makes this a check that both searches write
            // to the log.
            QTest::ignoreMessage(QtWarningMsg, logged); // the search of titles
            QTest::ignoreMessage(QtWarningMsg, logged); // and of page texts
        }
        QStringList urlResult, textResult;
        {
            // The lockers live only in this block: both searches run against locked files, and the
            // good store is made after the locks are gone. For the other kinds of badness the
            // pointers stay empty.
            std::unique_ptr<dbtest::StoreLocker> lockBookmarks, lockCaptures;
            if (badness == QLatin1String("locked")) {
                lockBookmarks = std::make_unique<dbtest::StoreLocker>(bookmarks);
                lockCaptures = std::make_unique<dbtest::StoreLocker>(captures);
                QVERIFY(lockBookmarks->locked() && lockCaptures->locked());
            }
            QVERIFY(dbtest::searched(panel, panel->image1()));
            // Copied at once, because the search of page texts that follows replaces the contents
            // of the list.
            urlResult = listed(panel);
            panel->qry()->setText("kept text");
            QVERIFY(dbtest::searched(panel, panel->command5()));
            textResult = listed(panel);
        }
        const auto &shown = f.app.fakes.messages->shown;
        if (fails) {
            // One message per failed search, in the order the buttons were pressed.
            QCOMPARE(shown.size(), 2);
            QCOMPARE(shown[0].text, kUrlStoreError);
            QCOMPARE(shown[0].icon, platform::MessageIcon::None);
            QCOMPARE(shown[0].buttons, platform::MessageButtons::Ok);
            QCOMPARE(shown[1].text, kTextStoreError);
            QVERIFY(urlResult.isEmpty());
            QVERIFY(textResult.isEmpty());
        } else {
            QVERIFY(shown.isEmpty());
            QCOMPARE(urlResult, QStringList{"https://kept.example/"});
            QCOMPARE(textResult, QStringList{"https://kept.example/"});
        }
        QCOMPARE(dbtest::fileBytes(bookmarks), before);
        // A search must not create a missing store; the other kinds of bad file must still be in
        // place.
        QCOMPARE(QFileInfo::exists(bookmarks), badness != QLatin1String("missing"));

        // The program goes on: the panel works on a good store.
        QFile::setPermissions(bookmarks, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The result is not checked, since in the "missing" case there is nothing to remove. The
        // write permission restored above is for the read-only store.
        QFile::remove(bookmarks);
        dbtest::makeStore(bookmarks, StoreKind::Bookmarks, {{"good", "https://good.example/", {}}});
        panel->qry()->setText("good");
        QVERIFY(dbtest::searched(panel, panel->image1()));
        QCOMPARE(listed(panel), QStringList{"https://good.example/"});
    }
};

// The class is declared in a source file, so the moc output has to be included below it for its
// signals and slots to be known.
PATHLARK_TEST(LookupPanelTest)
#include "test_lookup_panel.moc"
