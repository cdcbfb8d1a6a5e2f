// SPDX-License-Identifier: GPL-3.0-or-later
// The additional sites panel Frame2 and LoadExtras.
#include "site_test_support.h"

#include "app/main_frame.h"
#include "shell/rebar.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "sites/additional_sites_panel.h"
#include "sites/site_directory.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPushButton>
#include <QMenuBar>
#include <QKeySequence>
#include <QSet>
#include <QTest>

using sites::AdditionalSitesPanel;
using sitetest::SiteFixture;

namespace {

// Names by which the tests reach the panel's controls through box() and check(); index i pairs a
// box with its check box. The spelling, mixed letter case included, is passed on as it stands. The
// order matters as well, because panelLayout reads i % 3 as the row and i >= 3 as the right-hand
// column.
const char *const kBoxes[] = {"SITE1", "SITE2", "SITE3", "site4", "site5", "SiTe6"};
const char *const kChecks[] = {"Check1", "Check2", "Check3", "Check4", "Check5", "Check6"};

} // namespace

// Each test writes its ini text before load(), because the entries are read at start-up, and then
// looks at the windows the frame holds and at the panel's controls. An entry is a switch, c1 to
// c6, and an address, sone to scool, in [Startup1]. [Startup] has start-up page keys of the same
// spelling, so a test that stores or reads one must name the right section. Band 4 of coolBar1 is
// the panel's visibility throughout.
class AdditionalSitesTest : public QObject {
    Q_OBJECT

private slots:
    void firstRunHoldsSixEmptyEntriesAndOpensNothing()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        AdditionalSitesPanel *panel = &f.parts().additionalSites();
        for (int i = 0; i < 6; ++i) {
            // A failed QVERIFY returns from the test, so a name that box() doesn't know ends here
            // instead of being dereferenced on the next line.
            QVERIFY(panel->box(kBoxes[i]));
            QCOMPARE(panel->box(kBoxes[i])->text(), QString());
            QVERIFY(!panel->check(kChecks[i])->isChecked());
        }
        QVERIFY(frame->browserWindows().isEmpty());
        // The band is hidden by the load sequence until the menu asks for it.
        QVERIFY(!frame->coolBar1()->isBandVisible(4));
    }

    void entriesTwoAndFiveOpenFirstInWindowsOfTheirOwn()
    {
        SiteFixture f;
        const QUrl two = f.app.writePage(QStringLiteral("two.html"), QStringLiteral("Two"));
        const QUrl five = f.app.writePage(QStringLiteral("five.html"), QStringLiteral("Five"));
        const QUrl news = f.app.writePage(QStringLiteral("news.html"), QStringLiteral("News"));
        // In [Startup] only c1 is on, which gives the News window. In [Startup1] entries 2 and 5
        // are on, while sone has an address but no c1, so it may fill its box but must not open a
        // window. The %20 in a key stands for a blank in its name.
        f.writeSettings("[Startup]\nc1=1\nc2=0\nc3=0\nc4=0\nc5=0\nc6=0\nc99=0\nShow%20Tips%20at%20Startup=0\nsone=" +
                        news.toString().toUtf8() + "\n[Startup1]\nc2=1\nc5=1\nstwo=" + two.toString().toUtf8() +
                        "\nsfive=" + five.toString().toUtf8() + "\nsone=" + news.toString().toUtf8() + "\n");
        MainFrame *frame = f.load();
        const QList<BrowserWindow *> windows = frame->browserWindows();
        // The count is checked first because the lines below index the list directly. Two entries
        // plus one category window make three.
        QCOMPARE(windows.size(), 3);
        // The requested address can be compared straight away. The titles further down come from
        // the loaded pages, so those checks have to wait with QTRY_COMPARE.
        QCOMPARE(sitetest::requestedUrl(windows[0]), two);
        QCOMPARE(sitetest::requestedUrl(windows[1]), five);
        // The category window comes after them.
        QCOMPARE(windows[2], frame->slotWindowIfLoaded(QStringLiteral("News")));
        // The windows of the entries belong to no slot: each is compared with the window of each
        // slot name, and a match would mean that a category button could later take it over.
        for (BrowserWindow *w : {windows[0], windows[1]}) {
            QVERIFY(f.recorded.wasMaximized(w));
            for (const QString &slot : MainFrame::SlotNames)
                QVERIFY(frame->slotWindowIfLoaded(slot) != w);
        }
        QTRY_COMPARE(windows[0]->web()->title(), QStringLiteral("Two"));
        QTRY_COMPARE(windows[1]->web()->title(), QStringLiteral("Five"));
        AdditionalSitesPanel *panel = &f.parts().additionalSites();
        QCOMPARE(panel->box("SITE2")->text(), two.toString());
        QCOMPARE(panel->box("SITE1")->text(), news.toString()); // shown, though off
        QVERIFY(panel->check("Check2")->isChecked());
        QVERIFY(panel->check("Check5")->isChecked());
        QVERIFY(!panel->check("Check1")->isChecked());
    }

    void anEntryOnWithoutAddressOpensAnEmptyWindow()
    {
        SiteFixture f;
        // Switch 6 is on and scool is not given, so the entry has nothing to load but still counts
        // as on.
        f.writeSettings(testsupport::quietSettings("[Startup1]\nc6=1\n"));
        MainFrame *frame = f.load();
        QCOMPARE(frame->browserWindows().size(), 1);
        // constFirst needs a list that isn't empty, which the size check above has made sure of.
        BrowserWindow *window = frame->browserWindows().constFirst();
        QVERIFY(sitetest::isMaximized(window));
        QVERIFY(sitetest::requestedUrl(window).isEmpty());
    }

    // The rule behind the rows is that the value must read as the number 1. Blanks around it don't
    // matter, but 2 and -1 are off just as 0 is, and so is text that is no number.
    void onOffValues_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("opens");
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow(" 1 ") << QByteArray(" 1 ") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("not a number") << QByteArray("x") << false;
        QTest::newRow("2") << QByteArray("2") << false;
        QTest::newRow("-1") << QByteArray("-1") << false;
    }

    void onOffValues()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, opens);
        SiteFixture f;
        const QUrl page = f.app.writePage(QStringLiteral("three.html"), QStringLiteral("Three"));
        // The quotes keep the blanks of the " 1 " row inside the value. Only entry 3 is given, so
        // the window count alone tells whether it was taken as on.
        f.writeSettings(testsupport::quietSettings("[Startup1]\nc3=\"" + value + "\"\nsthree=" + page.toString().toUtf8() + "\n"));
        MainFrame *frame = f.load();
        // The expected count is exact in both directions: a value that is off must leave the frame
        // without windows, not merely without this page.
        QCOMPARE(frame->browserWindows().size(), opens ? 1 : 0);
    }

    void showSaveAndClose()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        AdditionalSitesPanel *panel = &f.parts().additionalSites();
        // The menu item is triggered rather than the panel's handler called, so the connection
        // between the two is tested along with the band.
        frame->menuItem(QStringLiteral("ShowAddSites"))->trigger();
        QVERIFY(frame->coolBar1()->isBandVisible(4));
        panel->check("Check4")->setChecked(true);
        panel->box("site4")->setText(QStringLiteral("http://127.0.0.1:1/four"));
        // The blanks on both sides are there to show that saving doesn't trim: the same text with
        // its blanks is expected under scool below.
        panel->box("SiTe6")->setText(QStringLiteral(" six "));
        QTest::mouseClick(panel->saveButton(), Qt::LeftButton);
        QVERIFY(!frame->coolBar1()->isBandVisible(4));
        const char *onKeys[] = {"c1", "c2", "c3", "c4", "c5", "c6"};
        // The address keys follow the order of the boxes, and the sixth is scool, which breaks the
        // pattern of the other five. Each index lines up with onKeys.
        const char *addressKeys[] = {"sone", "stwo", "sthree", "sfour", "sfive", "scool"};
        for (int i = 0; i < 6; ++i) {
            QVERIFY(f.isStored("Startup1", onKeys[i]));
            // Index 3 is entry 4, the only one ticked, so c4 must be "1" and the other five "0".
            // Switches that are off are written out too, not left away.
            QCOMPARE(f.stored("Startup1", onKeys[i]), QString::fromLatin1(i == 3 ? "1" : "0"));
            // Four of the six boxes are empty at this point, and their keys must exist all the
            // same.
            QVERIFY(f.isStored("Startup1", addressKeys[i]));
        }
        QCOMPARE(f.stored("Startup1", "sfour"), QStringLiteral("http://127.0.0.1:1/four"));
        QCOMPARE(f.stored("Startup1", "scool"), QStringLiteral(" six "));
        // An empty string compares equal to a null QString, so this line checks the text only.
        // That the key is there at all was settled by isStored in the loop.
        QCOMPARE(f.stored("Startup1", "sone"), QString());
        // Saving opens nothing, and leaves the start-up pages' keys alone.
        QVERIFY(frame->browserWindows().isEmpty());
        // Both sections have a c4. Ticking Check4 made the one in [Startup1] "1", so a save into
        // the wrong section would show up here as "1" instead of "0".
        QCOMPARE(f.stored("Startup", "c4"), QStringLiteral("0"));
        QVERIFY(!f.isStored("Startup", "sfour"));
    }

    void leavingThePanelGivesTheFocusBack_data()
    {
        // One flag picks the button, so both ways out of the panel must pass the same focus
        // checks.
        QTest::addColumn<bool>("save");
        QTest::newRow("Save") << true;
        QTest::newRow("Close") << false;
    }

    void leavingThePanelGivesTheFocusBack()
    {
        // Two windows, the older one (as the intranet window at start-up)
        // behind; the user works in the newer one's page and edits the panel.
        QFETCH(bool, save);
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        f.app.fakes.tray->available = false;
        MainFrame *frame = f.load();
        // QApplication::focusWidget() returns null while no window of the application is active,
        // so the focus checks below mean nothing until the frame is active.
        QVERIFY(QTest::qWaitForWindowActive(frame));
        BrowserWindow *older = testsupport::openBrowserWindow(frame);
        BrowserWindow *newer = testsupport::openBrowserWindow(frame);
        QVERIFY(testsupport::loadAndWait(newer->web(), f.app.writePage(QStringLiteral("page.html"), QStringLiteral("Page"))));
        newer->web()->setFocus(Qt::MouseFocusReason);
        // The focus may settle on a widget inside the web view and not at once. The test therefore
        // waits until the focus widget is any descendant of the newer window.
        QVERIFY(testsupport::waitUntil([&] { return newer->isAncestorOf(QApplication::focusWidget()); }, 5000));
        // The exact widget is remembered, not just its window, because leaving the panel must
        // return the focus to this very widget.
        QWidget *focusBefore = QApplication::focusWidget();

        AdditionalSitesPanel *panel = &f.parts().additionalSites();
        frame->menuItem(QStringLiteral("ShowAddSites"))->trigger();
        // Showing the panel has to move the focus into its first box. Without this check the test
        // could pass although the focus had never left the page.
        QCOMPARE(QApplication::focusWidget(), panel->box("SITE1"));
        QTest::mouseClick(save ? panel->saveButton() : panel->closeButton(), Qt::LeftButton);

        QVERIFY(!frame->coolBar1()->isBandVisible(4));
        QCOMPARE(QApplication::focusWidget(), focusBefore);
        QCOMPARE(frame->mdiArea()->currentSubWindow(), newer->subWindow());
        // In StackingOrder the last window of the list is the topmost one, so this checks what is
        // in front, while currentSubWindow above checks what is active.
        QCOMPARE(frame->mdiArea()->subWindowList(QMdiArea::StackingOrder).constLast(), newer->subWindow());
        // Behind the newer window is fine, hidden is not: the older window must still be there
        // after the focus has moved twice.
        QVERIFY(older->subWindow()->isVisible());
    }

    void closeKeepsTheEditsForThisRunOnly()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings("[Startup1]\nsone=stored\n"));
        MainFrame *frame = f.load();
        AdditionalSitesPanel *panel = &f.parts().additionalSites();
        // The bytes are taken after load() and before the panel is used, so anything written by
        // opening, editing or closing it makes the later comparison fail.
        const QByteArray before = f.settingsFile();
        panel->ShowAddSites_Click();
        panel->box("SITE1")->setText(QStringLiteral("edited"));
        panel->check("Check1")->setChecked(true);
        QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
        QVERIFY(!frame->coolBar1()->isBandVisible(4));
        QCOMPARE(f.settingsFile(), before);
        // Showing the panel again must not refill the boxes from the settings. The file still says
        // "stored" here, while the box has to say "edited".
        frame->menuItem(QStringLiteral("ShowAddSites"))->trigger();
        QVERIFY(frame->coolBar1()->isBandVisible(4));
        QCOMPARE(panel->box("SITE1")->text(), QStringLiteral("edited"));
        QVERIFY(panel->check("Check1")->isChecked());

        // A second fixture plays the next run. It is fed the first one's settings file as it now
        // stands, so only what was really stored can reach it.
        SiteFixture next;
        next.writeSettings(f.settingsFile());
        next.load();
        QCOMPARE(next.parts().additionalSites().box("SITE1")->text(), QStringLiteral("stored"));
        QVERIFY(!next.parts().additionalSites().check("Check1")->isChecked());
        // [Startup1] holds an address but no c1, and the tick made in the first run was never
        // saved, so entry 1 stays off and opens nothing.
        QVERIFY(next.frame()->browserWindows().isEmpty());
    }

    void sectionsAreIndependent_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("newsOpens");
        QTest::addColumn<bool>("extraOpens");
        // These lines switch the remaining start-up pages off. Each row puts them between its c1
        // line and its sone line, so they still fall under [Startup].
        const QByteArray rest = "c2=0\nc3=0\nc4=0\nc5=0\nc6=0\nc99=0\nShow%20Tips%20at%20Startup=0\n";
        QTest::newRow("news page off, site 1 on")
            << QByteArray("[Startup]\nc1=0\n" + rest + "sone=PAGE\n[Startup1]\nc1=1\nsone=EXTRA\n") << false << true;
        QTest::newRow("news page on, site 1 off")
            << QByteArray("[Startup]\nc1=1\n" + rest + "sone=PAGE\n[Startup1]\nc1=0\nsone=EXTRA\n") << true << false;
        // Without a [Startup1] section, entry 1 must count as off. Falling back to the c1=1 and
        // sone of [Startup] would open the news page a second time.
        QTest::newRow("news page on, site 1 never written")
            << QByteArray("[Startup]\nc1=1\n" + rest + "sone=PAGE\n") << true << false;
    }

    void sectionsAreIndependent()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, newsOpens);
        QFETCH(bool, extraOpens);
        SiteFixture f;
        const QUrl page = f.app.writePage(QStringLiteral("page.html"), QStringLiteral("Page"));
        const QUrl extra = f.app.writePage(QStringLiteral("extra.html"), QStringLiteral("Extra"));
        // PAGE and EXTRA are placeholders, because the rows are built before the pages are written
        // and their addresses known. They are filled in before the settings are written.
        ini.replace("PAGE", page.toString().toUtf8());
        ini.replace("EXTRA", extra.toString().toUtf8());
        f.writeSettings(ini);
        MainFrame *frame = f.load();
        // The pointer is null when the News slot has no window. The comparison below tests just
        // that, and the address is only asked for when there is one.
        BrowserWindow *news = frame->slotWindowIfLoaded(QStringLiteral("News"));
        QCOMPARE(news != nullptr, newsOpens);
        if (news)
            QCOMPARE(sitetest::requestedUrl(news), page);
        // Everything that isn't the News window is gathered here. With news null no window is
        // skipped, so each one counts as an extra.
        QList<QUrl> extras;
        for (BrowserWindow *w : frame->browserWindows())
            if (w != news)
                extras << sitetest::requestedUrl(w);
        // Whole lists are compared, so a page opened twice or an unexpected extra window fails as
        // surely as a wrong address.
        QCOMPARE(extras, extraOpens ? QList<QUrl>{extra} : QList<QUrl>{});
    }

    void panelLayout()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        // isVisible() is true only when all parents are shown too, so the frame has to be shown
        // before the boxes are waited for below.
        frame->show();
        AdditionalSitesPanel *panel = &f.parts().additionalSites();
        panel->ShowAddSites_Click();
        QCOMPARE(frame->frame2()->title(), QStringLiteral("Additional Sites"));
        QLabel *warning = panel->warning();
        QCOMPARE(warning->text(),
                 QStringLiteral("Not recommended unless you have a high-speed Internet / Intranet connection."));
        QTRY_VERIFY(panel->box("SITE1")->isVisible());
        // The colour is looked up by the label's own foreground role, which is the one its text is
        // drawn with. The bounds accept shades of blue rather than one exact value.
        const QColor text = warning->palette().color(warning->foregroundRole());
        QVERIFY(text.blue() > 200 && text.red() < 60 && text.green() < 60);
        // Entries 1-3 on the left, 4-6 on the right, each box followed by its check box.
        for (int i = 0; i < 6; ++i) {
            QLineEdit *box = panel->box(kBoxes[i]);
            QCheckBox *check = panel->check(kChecks[i]);
            // A common parent is what makes the x() and y() values of the boxes comparable, since
            // both are relative to the parent widget.
            QCOMPARE(box->parentWidget(), static_cast<QWidget *>(frame->frame2()));
            QVERIFY(box->y() > warning->y());
            QVERIFY(box->x() + box->width() <= check->x());
            // Entries 4, 5 and 6 have i = 3, 4 and 5, so i % 3 sets them against rows 0, 1 and 2.
            // For the first three entries the box is compared with itself.
            QCOMPARE(box->y(), panel->box(kBoxes[i % 3])->y());
            if (i >= 3)
                QVERIFY(box->x() > panel->check(kChecks[i - 3])->x());
        }
        QVERIFY(panel->box("SITE1")->y() < panel->box("SITE2")->y());
        QVERIFY(panel->box("SITE2")->y() < panel->box("SITE3")->y());
        // The panel lives in the frame, so its keys must not be the menu bar's:
        // two owners of one Alt key leave it doing nothing.
        QSet<QChar> menuKeys;
        for (QAction *menu : frame->menuBar()->actions())
            if (const QString key = QKeySequence::mnemonic(menu->text()).toString(); !key.isEmpty())
                menuKeys.insert(key.back().toLower());
        for (QPushButton *button : {panel->saveButton(), panel->closeButton()}) {
            const QString key = QKeySequence::mnemonic(button->text()).toString();
            // A button without a mnemonic would otherwise pass the clash check unnoticed. For a
            // text such as "&Save" the key string is "Alt+S", whose last character, lowered to
            // "s", is what gets compared.
            QVERIFY2(!key.isEmpty(), qPrintable(button->text()));
            QVERIFY2(!menuKeys.contains(key.back().toLower()), qPrintable(button->text()));
        }
        QCOMPARE(panel->saveButton()->objectName(), QStringLiteral("Command7"));
        QCOMPARE(panel->closeButton()->objectName(), QStringLiteral("Command6"));
        QVERIFY(panel->saveButton()->x() < panel->closeButton()->x());
        QVERIFY(panel->saveButton()->y() > panel->box("SITE3")->y());
    }
};

PATHLARK_TEST(AdditionalSitesTest)
#include "test_additional_sites.moc"
