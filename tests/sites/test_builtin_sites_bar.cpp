// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in sites bar: its three lists filled from the catalogue, a pick
// sending the list's category window to the site, and the bar's visibility
// with its setting.
#include "site_test_support.h"

#include "app/main_frame.h"
#include "shell/rebar.h"
#include "browser/address_box.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "build_config.h"
#include "sites/builtin_sites_bar.h"
#include "sites/site_catalogue.h"
#include "sites/site_directory.h"
#include "support/test_registry.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolBar>

using sites::CatalogueList;
using sitetest::SiteFixture;

// Makes the enumeration storable in a QVariant, which addColumn and QFETCH need for the "list"
// columns below. The macro specialises a Qt template and so has to stand at global scope, outside
// the namespace that follows.
Q_DECLARE_METATYPE(CatalogueList)

namespace {

// Picks an entry by its text as the user does: the list shows it, then
// reports the choice.
bool pick(QComboBox *list, const QString &text)
{
    // findText gives the first exact match or -1. Letter case counts, so a test that adds
    // "bloomberg" picks its own new row and not the catalogue's capitalised one.
    const int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    // The index is set first so that code reacting to activated already finds the picked text as
    // the current one. Setting it doesn't emit activated by itself, hence the explicit emit, which
    // also works when the same entry is picked twice.
    list->setCurrentIndex(index);
    emit list->activated(index);
    return true;
}

// The Built-in Sites item's check mark, as the Toolbars menu shows it when opened.
bool checkShown(MainFrame *frame)
{
    // Slots connected directly to aboutToShow have run by the time emit returns, so the mark read
    // on the next line is the one a user opening the menu would see.
    emit frame->menu(QStringLiteral("Toolbars"))->aboutToShow();
    return frame->menuItem(QStringLiteral("bis"))->isChecked();
}

} // namespace

// The bar is driven from outside: pick() chooses in one of its lists, and the test then looks at
// the slot window belonging to that list. Finance leads to the slot Business, Sites to News and
// Tools to Tool. Visibility is band 2 of coolBar2, and it has to agree with two other places, the
// check mark of the menu item bis and the stored setting "Show Builtins". Each test loads a frame
// of its own, so no window or setting carries over.
class BuiltinSitesBarTest : public QObject {
    Q_OBJECT

private slots:
    void listsHoldTheWholeCatalogueInOrder()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        sites::BuiltinSitesBar *bar = &f.parts().builtinSites();
        int total = 0;
        for (CatalogueList l : sites::AllCatalogueLists) {
            QComboBox *list = bar->list(l);
            const auto &info = sites::catalogueListInfo(l);
            QCOMPARE(list->objectName(), QString::fromLatin1(info.objectName));
            QCOMPARE(list->parentWidget(), static_cast<QWidget *>(frame->frame3()));
            QCOMPARE(list->toolTip(), info.tooltip.toString());
            QCOMPARE(list->font().family(), QStringLiteral("Arial"));
            // pointSizeF is needed here because pointSize returns a whole number and couldn't tell
            // 7.5 from its neighbours.
            QCOMPARE(list->font().pointSizeF(), 7.5);
            const auto rows = sites::catalogueRows(l);
            // The counts have to agree before the rows are compared, as the loop runs to the
            // list's count and uses the same index into the catalogue rows.
            QCOMPARE(list->count(), int(rows.size()));
            for (int i = 0; i < list->count(); ++i)
                QCOMPARE(list->itemText(i), rows[std::size_t(i)].name.toString());
            total += list->count();
        }
        // The total equals the three counts below, 53 + 50 + 45 = 148. Adding or removing a
        // catalogue entry means changing both the total and the count of its list.
        QCOMPARE(total, 148);
        QCOMPARE(bar->list(CatalogueList::Finance)->count(), 53);
        QCOMPARE(bar->list(CatalogueList::Sites)->count(), 50);
        QCOMPARE(bar->list(CatalogueList::Tools)->count(), 45);
        // Row 44 is the last of the 45 in this list, so an entry appended to the catalogue after
        // it would fail the count first.
        QCOMPARE(bar->list(CatalogueList::Tools)->itemText(44), QStringLiteral("Quillfern"));
    }

    void barLayout()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        frame->show();
        sites::BuiltinSitesBar *bar = &f.parts().builtinSites();
        QToolButton *image4 = bar->image4();
        QCOMPARE(image4->objectName(), QStringLiteral("Image4"));
        QCOMPARE(image4->size(), QSize(16, 16));
        QCOMPARE(image4->toolTip(), QStringLiteral("Hide the built-in site menus."));
        QVERIFY(!image4->icon().isNull());
        QComboBox *finance = bar->list(CatalogueList::Finance);
        QComboBox *news = bar->list(CatalogueList::Sites);
        QComboBox *tools = bar->list(CatalogueList::Tools);
        // The layout gives the lists their geometry only after the frame is shown. Comparing
        // positions earlier could compare values that were never laid out.
        QTRY_VERIFY(finance->width() > 0);
        QVERIFY(finance->x() < news->x());
        QVERIFY(news->x() < tools->x());
        QVERIFY(tools->x() < image4->x());
        // Equally wide, give or take the layout's rounding.
        QVERIFY(qAbs(finance->width() - news->width()) <= 2);
        QVERIFY(qAbs(news->width() - tools->width()) <= 2);
    }

    void pickNavigatesItsCategoryWindow_data()
    {
        // The column is of the type declared as a metatype at the top. The plain string literals
        // in the rows are stored as QString, which is what the other two columns expect.
        QTest::addColumn<CatalogueList>("list");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("slot");
        QTest::newRow("Bloomberg") << CatalogueList::Finance << "Bloomberg" << "Business";
        QTest::newRow("Wired News") << CatalogueList::Sites << "Wired News" << "News";
        QTest::newRow("Jasc") << CatalogueList::Tools << "Jasc" << "Tool";
        // The name is spelled with blanks between its letters in the catalogue and has to be
        // matched exactly so. The counterpart without blanks is among the rows of
        // onlyAnExactNameMatches.
        QTest::newRow("odd spacing") << CatalogueList::Sites << "R E U T E R S" << "News";
        QTest::newRow("first row") << CatalogueList::Finance << "CNN Finance" << "Business";
        QTest::newRow("the maker") << CatalogueList::Tools << "Quillfern" << "Tool";
    }

    void pickNavigatesItsCategoryWindow()
    {
        QFETCH(CatalogueList, list);
        QFETCH(QString, name);
        QFETCH(QString, slot);
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        // Both bars are hidden beforehand, as otherwise the checks after the pick couldn't tell
        // bars left alone from bars shown again.
        frame->tb2()->setVisible(false);
        frame->addressBox()->setVisible(false);
        QVERIFY(pick(f.parts().builtinSites().list(list), name));
        BrowserWindow *window = frame->slotWindowIfLoaded(slot);
        QVERIFY(window);
        // The address is dereferenced without a check of its own. That works because a row with a
        // name missing from the list has already ended the test at the pick above.
        const QUrl expected(*sites::catalogueAddress(list, name));
        QCOMPARE(sitetest::requestedUrl(window), expected);
        QCOMPARE(frame->activeBrowserWindow(), window);
        QVERIFY(sitetest::isMaximized(window));
        // One window in all: the pick must use the category's slot window and not open another
        // beside it.
        QCOMPARE(frame->browserWindows().size(), 1);
        // Unlike a toolbar press, a pick leaves the navigation bars as they were.
        QVERIFY(frame->tb2()->isHidden());
        // isHidden() reports whether the widget itself was hidden. isVisible() would also be false
        // merely because a parent isn't shown, and would prove nothing here.
        QVERIFY(frame->addressBox()->isHidden());
        if (name == QLatin1String("Quillfern"))
            QCOMPARE(expected, QUrl(QStringLiteral(PATHLARK_MAKER_HOME)));
        // An address outside the local machine has to turn up among those the interceptor blocked,
        // which shows that the view really set out for it. A local address needn't be blocked, so
        // the second half lets it pass.
        QTRY_VERIFY(f.interceptor.blocked.contains(expected) || testsupport::LoopbackOnly::isLocal(expected));
    }

    void onlyAnExactNameMatches_data()
    {
        QTest::addColumn<CatalogueList>("list");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("slot");
        // Each text misses a catalogue name by one thing only: letter case, a blank at either end,
        // a missing rest, the wrong list or the spacing. The slot column still names the list's
        // window, because even a text without a match brings that window forward.
        QTest::newRow("letter case") << CatalogueList::Finance << "bloomberg" << "Business";
        QTest::newRow("trailing blank") << CatalogueList::Finance << "Bloomberg " << "Business";
        QTest::newRow("leading blank") << CatalogueList::Sites << " Wired News" << "News";
        QTest::newRow("part of a name") << CatalogueList::Tools << "Jas" << "Tool";
        QTest::newRow("a name from another list") << CatalogueList::Finance << "Wired News" << "Business";
        QTest::newRow("spacing put right") << CatalogueList::Sites << "REUTERS" << "News";
        QTest::newRow("empty") << CatalogueList::Tools << "" << "Tool";
    }

    void onlyAnExactNameMatches()
    {
        QFETCH(CatalogueList, list);
        QFETCH(QString, text);
        QFETCH(QString, slot);
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        // A window already on a page keeps it.
        BrowserWindow *window = frame->slotWindow(slot);
        const QUrl page = f.app.writePage(QStringLiteral("kept.html"), QStringLiteral("Kept"));
        // The page is loaded before the recorder is attached, so that this first navigation isn't
        // among those recorded.
        QVERIFY(testsupport::loadAndWait(window->web(), page));
        testsupport::NavigationRecorder navigations(window->web());
        QComboBox *combo = f.parts().builtinSites().list(list);
        combo->addItem(text); // the list holds whatever else was put in it
        QVERIFY(pick(combo, text));
        // The same window object must still be in the slot: a pick without a match may activate
        // and maximize it but not replace it.
        QCOMPARE(frame->slotWindowIfLoaded(slot), window);
        QCOMPARE(frame->activeBrowserWindow(), window);
        QVERIFY(sitetest::isMaximized(window));
        QCOMPARE(window->web()->url(), page);
        // A navigation the pick set off would reach the view before a later one.
        const QUrl later = f.app.writePage(QStringLiteral("later.html"), QStringLiteral("Later"));
        QCOMPARE(navigations.untilLoaded(later), QStringList{later.toString()});
    }

    void unknownTextShowsAnEmptyWindowWhenThereWasNone()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        QComboBox *tools = f.parts().builtinSites().list(CatalogueList::Tools);
        // The text is added to the list but not to the catalogue, so the pick finds a row and the
        // address lookup finds nothing. The window must then appear without an address.
        tools->addItem(QStringLiteral("Nowhere"));
        QVERIFY(pick(tools, QStringLiteral("Nowhere")));
        BrowserWindow *window = frame->slotWindowIfLoaded(QStringLiteral("Tool"));
        QVERIFY(window);
        QVERIFY(sitetest::isMaximized(window));
        QVERIFY(sitetest::requestedUrl(window).isEmpty());
    }

    void pickingTheSameEntryTwiceGoesAgain()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        // The window is made before the first pick, because the spy needs its web view and would
        // otherwise miss the first navigation.
        BrowserWindow *business = frame->slotWindow(QStringLiteral("Business"));
        QSignalSpy navigations(business->web(), &WebView::BeforeNavigate);
        QComboBox *finance = f.parts().builtinSites().list(CatalogueList::Finance);
        QVERIFY(pick(finance, QStringLiteral("Bloomberg")));
        // The first navigation is awaited before the second pick is made, so the count of 2
        // further down can only be reached by the second pick itself.
        QTRY_COMPARE(navigations.count(), 1);
        QVERIFY(pick(finance, QStringLiteral("Bloomberg")));
        QTRY_COMPARE(navigations.count(), 2);
        const QUrl bloomberg(*sites::catalogueAddress(CatalogueList::Finance, u"Bloomberg"));
        // Each entry of the spy is the argument list of one signal, and its first argument is the
        // address. Both must be the same, which shows the repeat isn't dropped as already current.
        QCOMPARE(QUrl(navigations.at(0).at(0).toString()), bloomberg);
        QCOMPARE(QUrl(navigations.at(1).at(0).toString()), bloomberg);
        QCOMPARE(finance->currentText(), QStringLiteral("Bloomberg")); // the list keeps the chosen name
    }

    void barVisibilityAtStartup_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<bool>("shown");
        // A missing setting and one that is no number both show the bar, while a number other than
        // 1 hides it. That differs from the additional sites' switches, where text that is no
        // number counts as off.
        QTest::newRow("never stored") << QByteArray() << true;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("01 is the number 1") << QByteArray("01") << true;
        QTest::newRow("2") << QByteArray("2") << false;
        QTest::newRow("not a number") << QByteArray("yes") << true;
    }

    void barVisibilityAtStartup()
    {
        QFETCH(QByteArray, setting);
        QFETCH(bool, shown);
        SiteFixture f;
        QByteArray ini = testsupport::quietSettings();
        // A null byte array marks the row in which the key is absent altogether. The key goes in
        // by replacing the section header with itself plus one line, which relies on that header
        // being in the quiet settings.
        if (!setting.isNull())
            ini.replace("[Startup]\n", "[Startup]\nShow%20Builtins=" + setting + "\n");
        f.writeSettings(ini);
        MainFrame *frame = f.load();
        QCOMPARE(frame->coolBar2()->isBandVisible(2), shown);
        // Start-up only reads the setting.
        QCOMPARE(f.isStored("Startup", "Show Builtins"), !setting.isNull());
    }

    void menuItemTogglesAndPictureHides()
    {
        SiteFixture f;
        // The bar starts hidden so that the first trigger has to show it and write "1" over the
        // "0" given here.
        f.writeSettings(testsupport::quietSettings().replace("[Startup]\n", "[Startup]\nShow%20Builtins=0\n"));
        MainFrame *frame = f.load();
        QAction *bis = frame->menuItem(QStringLiteral("bis"));
        QVERIFY(!frame->coolBar2()->isBandVisible(2));
        QVERIFY(!checkShown(frame));
        bis->trigger();
        QVERIFY(frame->coolBar2()->isBandVisible(2));
        QVERIFY(checkShown(frame));
        // The new state is stored at once by the toggle, not at the end of the run.
        QCOMPARE(f.stored("Startup", "Show Builtins"), QStringLiteral("1"));
        bis->trigger();
        QVERIFY(!frame->coolBar2()->isBandVisible(2));
        QVERIFY(!checkShown(frame));
        QCOMPARE(f.stored("Startup", "Show Builtins"), QStringLiteral("0"));
        // The bar is brought back and the frame shown, since the picture can only be clicked with
        // the mouse once it is visible.
        bis->trigger();
        frame->show();
        QToolButton *image4 = f.parts().builtinSites().image4();
        QTRY_VERIFY(image4->isVisible());
        QVERIFY(checkShown(frame));
        // The button is 16 by 16 pixels, so (8, 8) lies in its middle.
        QTest::mouseClick(image4, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
        QVERIFY(!frame->coolBar2()->isBandVisible(2));
        QVERIFY(!checkShown(frame)); // the button took the mark away too
        QCOMPARE(f.stored("Startup", "Show Builtins"), QStringLiteral("0"));
        // The keyboard presses it as well: Space as any button, and Enter.
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            // Every round hides the bar at its end, so each key needs the menu item to show it
            // again first. Only then is the picture there to take the focus.
            bis->trigger();
            QTRY_VERIFY(image4->isVisible());
            image4->setFocus(Qt::TabFocusReason);
            QTest::keyClick(image4, key);
            // The key's name goes into the failure message, as the same line runs for three keys
            // and its line number wouldn't say which one failed.
            QVERIFY2(!frame->coolBar2()->isBandVisible(2), qPrintable(QKeySequence(key).toString()));
            QCOMPARE(f.stored("Startup", "Show Builtins"), QStringLiteral("0"));
        }
        // Hiding a hidden bar keeps it hidden and stores "0" again.
        f.parts().builtinSites().Image4_Click();
        QVERIFY(!frame->coolBar2()->isBandVisible(2));
        QCOMPARE(f.stored("Startup", "Show Builtins"), QStringLiteral("0"));
    }
};

PATHLARK_TEST(BuiltinSitesBarTest)
#include "test_builtin_sites_bar.moc"
