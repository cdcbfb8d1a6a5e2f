// SPDX-License-Identifier: GPL-3.0-or-later
// The category toolbar: its eleven positions, dispatch by tag, the category
// windows in their slots, the ICQ window and its press counter.
#include "site_test_support.h"

#include "shell/counter16.h"
#include "app/main_frame.h"
#include "browser/address_box.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "sites/category_toolbar.h"
#include "sites/default_pages.h"
#include "sites/site_directory.h"
#include "support/test_registry.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

using sitetest::SiteFixture;

namespace {

// Closes a window as the user does and waits until its slot lets go of it.
bool closeSlotWindow(MainFrame *frame, const QString &slot)
{
    BrowserWindow *window = frame->slotWindowIfLoaded(slot);
    // An empty slot or a window without its MDI frame gives false, so a caller's QVERIFY reports
    // it instead of the close below being reached with a null pointer.
    if (!window || !window->subWindow())
        return false;
    window->subWindow()->close();
    // The slot may be emptied only after close() has returned, so the event loop is run until it
    // is, for at most 5000 ms. A timeout gives false. After success the old window pointer must no
    // longer be dereferenced.
    return QTest::qWaitFor([&] { return !frame->slotWindowIfLoaded(slot); }, 5000);
}

} // namespace

// A button's position on the bar, counted from 1, only finds its action; the tag stored in that
// action decides what a press does. Most tests press through tbButton(position) and then look at
// slotWindowIfLoaded, which is null while the slot is empty. Position 10 differs from the category
// buttons: its window goes into the slot Ads, and the counter icqPresses decides whether a press
// loads the site or only shows the window. Closing that window can set the counter back, so the
// order of presses and closes matters in those tests.
class CategoryToolbarTest : public QObject {
    Q_OBJECT

private slots:
    void positionsTagsIconsAndTooltips()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        const auto *toolbar = &f.parts().toolbar();
        QVERIFY(toolbar);
        // The count includes the two separators, at positions 4 and 9, so nine of the eleven are
        // real buttons.
        QCOMPARE(toolbar->buttonCount(), 11);
        // The tool bar may hold further actions after these. mid() cuts off the first eleven and
        // returns fewer if there are fewer, which fails the comparison before at() is used below.
        QCOMPARE(frame->tb()->actions().mid(0, 11).size(), 11);
        struct Expect {
            bool separator;
            const char *tag;
            const char *tooltip;
        };
        // The rows stand in the order of the positions, and the tags follow no such order:
        // position 1 has tag 2 and position 8 has tag 11. A separator can carry a tag too, as
        // position 9 does with 7.
        const Expect expected[] = {
            {false, "2", "Business & Finance"}, {false, "1", "News & Information"},
            {false, "3", "Software & Net Resources"}, {true, "", ""},
            {false, "4", "Search the Net"}, {false, "5", "Internet Newsgroups"},
            {false, "6", "Techo News"}, {false, "11", "Intranet Home Page"},
            {true, "7", ""}, {false, "9", "ICQ"},
            {false, "10", "Load Navigator Window"},
        };
        for (int position = 1; position <= 11; ++position) {
            // Positions count from 1 while the array and the action list count from 0, hence the -
            // 1 here and in at() below.
            const Expect &e = expected[position - 1];
            QAction *button = f.tbButton(position);
            QCOMPARE(frame->tb()->actions().at(position - 1), button);
            QCOMPARE(button->isSeparator(), e.separator);
            QCOMPARE(sites::CategoryToolbar::tagOf(button), QString::fromLatin1(e.tag));
            if (!e.separator) {
                QCOMPARE(button->toolTip(), QString::fromLatin1(e.tooltip));
                QVERIFY(!button->icon().isNull());
                // An icon that isn't null may still be unable to produce a picture. Asking for a
                // pixmap shows that there is something to draw.
                QVERIFY(!button->icon().pixmap(32, 32).isNull());
            }
        }
        // Only the six category buttons carry a text of their own.
        for (int position : {8, 10, 11})
            QCOMPARE(toolbar->buttonText(position), QString());
        // The positions just outside the range, 0 and 12, give a null pointer and not the nearest
        // button.
        QVERIFY(!toolbar->button(0));
        QVERIFY(!toolbar->button(12));
    }

    void dispatchIsByTag_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("slot");
        // An empty slot name means that the press must open nothing. Tags are compared as text, so
        // " 2" with its leading blank isn't taken for 2, though it would read as the same number.
        QTest::newRow("2 is business") << "2" << "Business";
        QTest::newRow("1 is news") << "1" << "News";
        QTest::newRow("3 is tools") << "3" << "Tool";
        QTest::newRow("4 is search") << "4" << "Search";
        QTest::newRow("5 is newsgroups") << "5" << "Sift";
        QTest::newRow("6 is IT news") << "6" << "Comic";
        QTest::newRow("11 is intranet") << "11" << "BRintranet";
        QTest::newRow("separator tag 7") << "7" << "";
        QTest::newRow("no button has 8") << "8" << "";
        QTest::newRow("empty tag") << "" << "";
        QTest::newRow("a blank counts") << " 2" << "";
    }

    void dispatchIsByTag()
    {
        QFETCH(QString, tag);
        QFETCH(QString, slot);
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        // The menu command is watched because a button tag can lead there instead of to a window.
        // No tag in these rows may do so, hence the count of 0 at the end.
        QSignalSpy navigator(frame->menuItem(QStringLiteral("Netscape")), &QAction::triggered);
        // A button that is on no bar at all: only its tag can tell where it leads.
        QAction loose(QStringLiteral("anywhere"));
        loose.setData(tag);
        f.parts().toolbar().Tb_ButtonClick(&loose);
        // Every slot is looked at, so a press that fills the right slot and another one besides
        // fails as well. With an empty slot name none matches, and all must be null.
        for (const QString &name : MainFrame::SlotNames)
            QCOMPARE(frame->slotWindowIfLoaded(name) != nullptr, name == slot);
        if (slot.isEmpty()) {
            QVERIFY(frame->browserWindows().isEmpty());
        } else {
            BrowserWindow *window = frame->slotWindowIfLoaded(slot);
            QVERIFY(window);
            QCOMPARE(frame->activeBrowserWindow(), window);
            QVERIFY(sitetest::isMaximized(window));
            QVERIFY(window->subWindow()->isVisible());
            QVERIFY(frame->isVisible()); // showing a child shows the frame
            QVERIFY(sitetest::requestedUrl(window).isEmpty()); // a press loads no page
        }
        QCOMPARE(navigator.count(), 0);
    }

    void businessIsFirstAndNewsSecond()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        f.tbButton(1)->trigger();
        QCOMPARE(frame->activeBrowserWindow(), frame->slotWindowIfLoaded(QStringLiteral("Business")));
        // Position 1 carries tag 2 and position 2 carries tag 1. Mistaking the position for the
        // tag would open News here instead of Business.
        QVERIFY(!frame->slotWindowIfLoaded(QStringLiteral("News")));
        f.tbButton(2)->trigger();
        QCOMPARE(frame->activeBrowserWindow(), frame->slotWindowIfLoaded(QStringLiteral("News")));
        QCOMPARE(frame->browserWindows().size(), 2);
    }

    void pressingAgainShowsTheSameWindowAndKeepsItsPage()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        f.tbButton(1)->trigger();
        BrowserWindow *business = frame->slotWindowIfLoaded(QStringLiteral("Business"));
        QVERIFY(business);
        const QUrl page = f.app.writePage(QStringLiteral("business.html"), QStringLiteral("Business page"));
        QVERIFY(testsupport::loadAndWait(business->web(), page));
        // Another category is brought to the front, so that the press below has to change the
        // active window and can't pass by doing nothing.
        f.tbButton(2)->trigger();
        QCOMPARE(frame->activeBrowserWindow(), frame->slotWindowIfLoaded(QStringLiteral("News")));
        // The recorder is attached only after the page has loaded, so the list it returns at the
        // end starts with whatever the second press causes.
        testsupport::NavigationRecorder navigations(business->web());
        f.tbButton(1)->trigger();
        QCOMPARE(frame->slotWindowIfLoaded(QStringLiteral("Business")), business);
        QCOMPARE(frame->activeBrowserWindow(), business);
        QVERIFY(sitetest::isMaximized(business));
        QCOMPARE(business->web()->url(), page);
        QCOMPARE(frame->browserWindows().size(), 2);
        // A navigation the press set off would reach the view before a later one.
        const QUrl later = f.app.writePage(QStringLiteral("later.html"), QStringLiteral("Later"));
        QCOMPARE(navigations.untilLoaded(later), QStringList{later.toString()});
    }

    void closedWindowComesBackEmpty()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        // Position 6 carries tag 5, which leads to the slot Sift. The position is one higher than
        // the tag because of the separator at position 4.
        f.tbButton(6)->trigger();
        BrowserWindow *first = frame->slotWindowIfLoaded(QStringLiteral("Sift"));
        QVERIFY(first);
        QVERIFY(testsupport::loadAndWait(first->web(), f.app.writePage(QStringLiteral("groups.html"), QStringLiteral("Groups"))));
        QVERIFY(closeSlotWindow(frame, QStringLiteral("Sift")));
        // No window at all may be left, so the one found after the next press must have been made
        // by that press.
        QVERIFY(frame->browserWindows().isEmpty());
        f.tbButton(6)->trigger();
        BrowserWindow *again = frame->slotWindowIfLoaded(QStringLiteral("Sift"));
        QVERIFY(again);
        QVERIFY(sitetest::isMaximized(again));
        QVERIFY(sitetest::requestedUrl(again).isEmpty());
        // Both the address asked for and the address the view is at have to be empty. A window
        // that brought its earlier page back would fail one of the two.
        QVERIFY(again->web()->url().isEmpty());
        // Nor does it set out for a page afterwards: a navigation it started
        // would reach the view before a later one.
        testsupport::NavigationRecorder navigations(again->web());
        const QUrl later = f.app.writePage(QStringLiteral("later.html"), QStringLiteral("Later"));
        QCOMPARE(navigations.untilLoaded(later), QStringList{later.toString()});
    }

    void categoryPressRestoresTheNavigationBars_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("restores");
        // Positions 4 and 9 are left out as separators, and 11 because it runs a menu command and
        // opens no category window. Position 10 gets the row that expects the bars to stay hidden.
        for (int position : {1, 2, 3, 5, 6, 7, 8})
            QTest::addRow("position %d", position) << position << true;
        QTest::newRow("ICQ") << 10 << false;
    }

    void categoryPressRestoresTheNavigationBars()
    {
        QFETCH(int, position);
        QFETCH(bool, restores);
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        // The bars start hidden in each row, so a restoring press has something to change and the
        // other kind can be seen to leave them alone.
        frame->tb2()->setVisible(false);
        frame->addressBox()->setVisible(false);
        f.tbButton(position)->trigger();
        QVERIFY(frame->activeBrowserWindow());
        // One comparison covers both kinds of row: isHidden() must be false after a category press
        // and still true after the press at position 10.
        QCOMPARE(!frame->tb2()->isHidden(), restores);
        QCOMPARE(!frame->addressBox()->isHidden(), restores);
        if (restores) {
            // rez fitted the view to the frame's inner area.
            QCOMPARE(frame->activeBrowserWindow()->web()->width(), frame->mdiArea()->viewport()->width());
        }
    }

    void icqWindowIsNavigatedOncePerLife()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        // A reference, not a copy, so the same name gives the current count after each press and
        // after the close.
        const Counter16 &presses = f.parts().toolbar().icqPresses();
        QCOMPARE(presses.value(), qint16(0));
        QAction *icq = f.tbButton(10);
        const QUrl site(sites::icqSiteAddress());

        icq->trigger();
        BrowserWindow *ads = frame->slotWindowIfLoaded(QStringLiteral("Ads"));
        QVERIFY(ads);
        QCOMPARE(ads->tag(), QStringLiteral("ICQ"));
        QCOMPARE(presses.value(), qint16(1));
        QCOMPARE(sitetest::requestedUrl(ads), site);
        QCOMPARE(frame->activeBrowserWindow(), ads);
        QVERIFY(sitetest::isMaximized(ads));
        QTRY_VERIFY(f.interceptor.blocked.contains(site)); // it did set out, and got no further

        // The second press only brings the window forward.
        f.tbButton(1)->trigger();
        // The recorder is attached between the first press, which did navigate, and the second,
        // which must not.
        testsupport::NavigationRecorder navigations(ads->web());
        icq->trigger();
        QCOMPARE(presses.value(), qint16(2));
        QCOMPARE(frame->activeBrowserWindow(), ads);
        QVERIFY(sitetest::isMaximized(ads));
        // A navigation the press set off would reach the view before a later one.
        const QUrl later = f.app.writePage(QStringLiteral("later.html"), QStringLiteral("Later"));
        QCOMPARE(navigations.untilLoaded(later), QStringList{later.toString()});

        // Closing it resets the counter; the next press loads the site again.
        QVERIFY(closeSlotWindow(frame, QStringLiteral("Ads")));
        QCOMPARE(presses.value(), qint16(0));
        icq->trigger();
        BrowserWindow *again = frame->slotWindowIfLoaded(QStringLiteral("Ads"));
        QVERIFY(again && again != ads);
        // The count starts over at 1, not 3. That is what makes this press a first one again, with
        // the tag and the navigation that go with it.
        QCOMPARE(presses.value(), qint16(1));
        QCOMPARE(again->tag(), QStringLiteral("ICQ"));
        QCOMPARE(sitetest::requestedUrl(again), site);
    }

    void icqCounterStopsAtItsTop()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        Counter16 &presses = f.parts().toolbar().icqPresses();
        // 32766 is one below the top of a signed 16-bit number. The first press reaches 32767, and
        // the second must stay there and not wrap round to -32768.
        presses.set(32766);
        f.tbButton(10)->trigger();
        QCOMPARE(presses.value(), qint16(32767));
        f.tbButton(10)->trigger();
        QCOMPARE(presses.value(), qint16(32767));
        BrowserWindow *ads = frame->slotWindowIfLoaded(QStringLiteral("Ads"));
        QVERIFY(ads);
        // The window is still brought forward at the top of the range, so the press keeps working
        // when the counter can't go on.
        QCOMPARE(frame->activeBrowserWindow(), ads);
        // Counted as a later press: shown, never tagged or navigated.
        QVERIFY(ads->tag().isEmpty());
        QVERIFY(sitetest::requestedUrl(ads).isEmpty());
    }

    // The ICQ window's close resets the counter because of its tag: the
    // window only says that it closes, the toolbar knows what "ICQ" means.
    void onlyTheWindowTaggedIcqResetsTheCounter_data()
    {
        QTest::addColumn<QString>("tagAtClose");
        // The number is what the counter holds after the close. Two presses come before it, so 2
        // means untouched and 0 means reset.
        QTest::addColumn<int>("after");
        QTest::newRow("ICQ") << QStringLiteral("ICQ") << 0;
        QTest::newRow("other letter case") << QStringLiteral("icq") << 2;
        QTest::newRow("no tag") << QString() << 2;
    }

    void onlyTheWindowTaggedIcqResetsTheCounter()
    {
        QFETCH(QString, tagAtClose);
        QFETCH(int, after);
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        f.tbButton(10)->trigger();
        f.tbButton(10)->trigger();
        BrowserWindow *ads = frame->slotWindowIfLoaded(QStringLiteral("Ads"));
        QVERIFY(ads);
        // The first press has already given the window its tag, so it is overwritten just before
        // the close. Only the tag at that moment may decide about the counter.
        ads->setTag(tagAtClose);
        QVERIFY(closeSlotWindow(frame, QStringLiteral("Ads")));
        // The value is a 16-bit number and the column an int. QCOMPARE wants the same type on both
        // sides, hence the conversion.
        QCOMPARE(int(f.parts().toolbar().icqPresses().value()), after);
    }

    void navigatorButtonRunsTheMenuCommand()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        QAction *netscape = frame->menuItem(QStringLiteral("Netscape"));
        QVERIFY(netscape);
        // The spy sits on the menu item, not on the button, so the count of 1 shows that the press
        // was passed on to the command exactly once.
        QSignalSpy triggered(netscape, &QAction::triggered);
        f.tbButton(11)->trigger();
        QCOMPARE(triggered.count(), 1);
        for (const QString &name : MainFrame::SlotNames)
            QVERIFY(!frame->slotWindowIfLoaded(name));
    }
};

PATHLARK_TEST(CategoryToolbarTest)
#include "test_category_toolbar.moc"
