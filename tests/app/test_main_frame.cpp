// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame's named parts, menus, bars and window arrangement.
#include "shell/app_context.h"
#include "shell/flat_toolbar.h"
#include "app/main_frame.h"
#include "shell/rebar.h"
#include "app/status_panel.h"
#include "browser/address_box.h"
#include "browser/browser_window.h"
#include "browser/find_bar.h"
#include "browser/web_view.h"
#include "support/app_fixture.h"
#include "support/control_names.h"
#include "support/test_registry.h"

#include <QAction>
#include <QKeySequence>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMultiMap>
#include <QPointer>
#include <QSet>
#include <QShortcut>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QToolBar>

using testsupport::AppFixture;

namespace {

// A menu's entries as the user sees them, top to bottom: "----" for a line,
// "[x] " or "[ ] " before an item that shows a check box, "(greyed) " before
// one that cannot be chosen. Hidden entries are left out.
QStringList shownEntries(const QMenu *menu)
{
    QStringList entries;
    for (const QAction *a : menu->actions()) {
        if (!a->isVisible())
            continue;
        if (a->isSeparator()) {
            entries << QStringLiteral("----");
            continue;
        }
        QString entry = a->text();
        if (a->isCheckable())
            entry.prepend(a->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] "));
        if (!a->isEnabled())
            entry.prepend(QStringLiteral("(greyed) "));
        entries << entry;
    }
    return entries;
}

// The Window menu's own items, above the list of windows.
QStringList windowMenuItems()
{
    return {"&Cascade Windows", "Tile &Vertically", "Tile &Horizontally", "&Arrange Icons", "----",
            "&Find in Page...", "Zoom &In", "Zoom &Out", "&Normal Size", "----", "C&lose Window", "Ne&xt Window",
            "&Previous Window"};
}

QString describe(const QMdiSubWindow *sub, const QRect &area)
{
    const QRect g = sub->geometry();
    return QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
        .arg(sub->windowTitle())
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height())
        .arg(area.width())
        .arg(area.height());
}

// What the status feedback asks of the frame: layout requests (by receiver)
// and the texts the panel drew.
class WatchedEvents : public QObject {
public:
    QStringList layoutRequests;
    QStringList paintedTexts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            layoutRequests << watched->objectName();
        if (event->type() == QEvent::Paint)
            if (auto *panel = qobject_cast<StatusPanel *>(watched))
                paintedTexts << panel->text();
        return false;
    }
};

} // namespace

class MainFrameTest : public QObject {
    Q_OBJECT

private slots:
    void partsCarryTheirNames()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        QCOMPARE(frame->objectName(), QStringLiteral("MDIForm1"));
        QCOMPARE(frame->windowTitle(), QStringLiteral("Pathlark"));
        for (const char *name : {"CoolBar1", "CoolBar2", "tb2", "Tb", "text1", "Web2", "Frame1", "Frame2", "Frame3",
                                 "StatusBar1", "pichook", "Image2", "Image3"})
            QVERIFY2(frame->findChild<QWidget *>(QString::fromLatin1(name)), name);

        Rebar *lower = frame->coolBar1();
        QCOMPARE(lower->bandCount(), 4);
        QCOMPARE(lower->bandCaption(1), QStringLiteral("Go:"));
        QCOMPARE(lower->bandKey(1), QStringLiteral("Back"));
        QCOMPARE(lower->bandChild(1), static_cast<QWidget *>(frame->tb2()));
        QCOMPARE(lower->bandCaption(2), QStringLiteral("Address:"));
        QCOMPARE(lower->bandKey(2), QStringLiteral("Loadie"));
        QCOMPARE(lower->bandChild(2), static_cast<QWidget *>(frame->addressBox()));
        QCOMPARE(lower->bandChild(3), static_cast<QWidget *>(frame->frame1()));
        QCOMPARE(frame->frame1()->title(), QStringLiteral("Database Lookup"));
        QCOMPARE(lower->bandChild(4), static_cast<QWidget *>(frame->frame2()));
        QCOMPARE(frame->frame2()->title(), QStringLiteral("Additional Sites"));
        Rebar *upper = frame->coolBar2();
        QCOMPARE(upper->bandCount(), 2);
        QCOMPARE(upper->bandChild(1), static_cast<QWidget *>(frame->tb()));
        QCOMPARE(upper->bandChild(2), static_cast<QWidget *>(frame->frame3()));
        QCOMPARE(frame->web2()->parentWidget(), static_cast<QWidget *>(frame->tb()));
        QCOMPARE(frame->web2()->toolTip(), QStringLiteral("Interesting Information"));

        // The rebars sit above the inner area, the upper one first.
        QVERIFY(upper->geometry().bottom() < lower->geometry().top());
        QVERIFY(lower->geometry().bottom() < frame->mdiArea()->mapTo(frame, QPoint(0, 0)).y());
        QCOMPARE(frame->pichook()->width(), 33);
        QCOMPARE(frame->mdiArea()->background().color(), QColor(192, 192, 192));
    }

    void navigationToolbarButtons()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        const QList<QAction *> actions = frame->tb2()->actions();
        QCOMPARE(actions.size(), 7);
        const QStringList keys{"Back", "Forward", "Stop", "Refresh", "Home", "Search", "Loadit"};
        const QStringList texts{"Back", "Forward", "Stop", "Refresh", "Home", "Search", "Load Address in IE"};
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(actions[i]->objectName(), keys[i]);
            QCOMPARE(actions[i]->toolTip(), texts[i]);
            QVERIFY(!actions[i]->icon().isNull());
        }
        QCOMPARE(frame->tb2()->iconSize(), QSize(24, 24));
        QCOMPARE(frame->tb()->iconSize(), QSize(32, 32));
        QVERIFY(toolbarStyle(frame->tb2()) & ToolbarFlatStyle);
        QVERIFY(toolbarStyle(frame->tb()) & ToolbarFlatStyle);
    }

    void flatToolbarStyles_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("bits");
        QTest::newRow("0 gives flat") << 0 << ToolbarFlatStyle;
        QTest::newRow("1 gives flat") << 1 << ToolbarFlatStyle;
        QTest::newRow("2 adds list") << 2 << (ToolbarFlatStyle | ToolbarListStyle);
        QTest::newRow("3 gives flat") << 3 << ToolbarFlatStyle;
    }

    void flatToolbarStyles()
    {
        QFETCH(int, style);
        QFETCH(int, bits);
        QToolBar bar;
        bar.addAction(QStringLiteral("One"));
        FlatToolbar(&bar, style);
        QCOMPARE(toolbarStyle(&bar), bits);
        QCOMPARE(bar.toolButtonStyle() == Qt::ToolButtonTextBesideIcon, style == 2);
        FlatToolbar(nullptr, style); // no toolbar: nothing happens
    }

    void menuBarShowsTheMenusInOrder()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        QStringList shown;
        QStringList all;
        for (QAction *top : frame->menuBar()->actions()) {
            all << top->menu()->objectName();
            if (top->isVisible())
                shown << top->text();
        }
        // The Personal menu waits for "Show / Hide Personal Details &Menu"; the
        // tray's menu never shows on the bar while the frame is in use.
        QCOMPARE(shown, (QStringList{"&File", "&Database", "&Surfing", "&Options", "&Go", "&Intranet", "&Mail",
                                     "&Toolbars", "&Window", "&Help"}));
        QCOMPARE(all, (QStringList{"mnuPDs", "File", "bdb", "surfing", "MyOptions", "Go", "Intranet", "mnmail",
                                   "Toolbars", "Window", "Help", "mnuBar"}));
        QCOMPARE(frame->menu(QStringLiteral("mnuPDs"))->title(), QStringLiteral("&Personal"));
        QCOMPARE(frame->menu(QStringLiteral("mnuBar"))->title(), QStringLiteral("PopupMenu"));
    }

    void menusHoldTheirItems_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("Personal") << "mnuPDs"
                                  << QStringList{"n1", "n2", "n3", "n4", "n5", "n6", "n12", "n7", "n8", "n9", "n10", "n11"}
                                  << QStringList{"&First Name", "&Surname", "&Email Address", "&URL", "Street &Address",
                                                 "&City", "S&tate", "&Zip / Postcode", "Countr&y", "&Phone", "&Fax",
                                                 "Hide &Menu"};
        QTest::newRow("File") << "File" << QStringList{"NewWin", "local", "browser", "exit"}
                              << QStringList{"&New Window", "Open &Local File...", "Launch &Browser", "E&xit"};
        // Capture This Page sits beside the clipboard's capture; the bookmark
        // transfer follows the described items, behind a line.
        QTest::newRow("Database") << "bdb"
                                  << QStringList{"sdb", "adb", "Capture", "CapturePage", "eURL", "etext", "sepBM",
                                                 "impBM", "expBM"}
                                  << QStringList{"&Search Database", "&Add to Database", "&Capture Page Text To Database",
                                                 "Capture This &Page", "Edit &URL DB", "Edit &Text DB", "----",
                                                 "&Import Bookmarks...", "E&xport Bookmarks..."};
        QTest::newRow("Surfing") << "surfing" << QStringList{"Down", "Netscape", "Show"}
                                 << QStringList{"&Place in tray", "Load &Navigator Window",
                                                "Show / Hide Personal Details &Menu"};
        // Whether the last windows come back at every start follows the
        // described items, behind a line, and shows its state.
        QTest::newRow("Options") << "MyOptions"
                                 << QStringList{"Options", "ttips", "ShowAddSites", "personal", "sepOpt", "restoreWin"}
                                 << QStringList{"&Startup Options...", "Configure &Tooltips", "Edit &Additional Sites...",
                                                "Modify Personal &Details...", "----",
                                                "[ ] &Restore Windows at Start-up"};
        // The way to the address box follows the described items, behind a line.
        QTest::newRow("Go") << "Go"
                            << QStringList{"GoBack", "GoForward", "GoRefresh", "GoHome", "GoSearch", "GoStop", "sepGo",
                                           "GoAddress"}
                            << QStringList{"&Back", "&Forward", "&Refresh", "&Home", "&Search", "S&top", "----",
                                           "&Address Box"};
        QTest::newRow("Intranet") << "Intranet" << QStringList{"IntraOpt", "Word", "Spread", "mnFTP", "mnZip"}
                                  << QStringList{"&Options", "Load &Word Processor", "Load &Spreadsheet", "&FTP...",
                                                 "&Zip Files..."};
        QTest::newRow("Mail") << "mnmail" << QStringList{"RunMail"} << QStringList{"Send &Mail"};
        // "&Main Toolbar" shows and hides the bar but never shows a check mark;
        // "&Built-in Sites" shows whether its bar is up.
        QTest::newRow("Toolbars") << "Toolbars" << QStringList{"MT", "bis"}
                                  << QStringList{"&Main Toolbar", "[x] &Built-in Sites"};
        // The commands on the active window follow the described items.
        QTest::newRow("Window") << "Window"
                                << QStringList{"Cascade", "tilev", "TileH", "Arrange", "sepWin", "findPG", "zoomIn",
                                               "zoomOut", "zoomOne", "sepWinKeys", "closeWin", "nextWin", "prevWin"}
                                << windowMenuItems();
        QTest::newRow("Help") << "Help" << QStringList{"tipday", "HelpQF", "EmailUs", "About"}
                              << QStringList{"&Tip of the Day", "&Help", "&Email Quillfern", "A&bout Pathlark"};
        QTest::newRow("tray") << "mnuBar" << QStringList{"sendMail", "RestoreM", "Feedback", "Aboutit", "mnuMain"}
                              << QStringList{"Send &Mail", "&Restore", "&Send us feedback", "&About", "&Quit"};
    }

    // Each menu as the user opens it right after start-up: its captions with
    // their underlined letters, in order, lines where they are, nothing
    // greyed and a check box only where it shows a state; and each item found
    // by its name.
    void menusHoldTheirItems()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, names);
        QFETCH(QStringList, entries);
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        QMenu *m = frame->menu(menu);
        QVERIFY(m);
        emit m->aboutToShow();
        QCOMPARE(shownEntries(m), entries);
        QStringList found;
        for (QAction *a : m->actions())
            found << a->objectName();
        QCOMPARE(found, names);
    }

    void describedItemsCarryKeys()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        for (const char *name : {"NewWin", "Down", "Show", "Options", "ShowAddSites", "personal", "RunMail"})
            QVERIFY2(!frame->menuItem(QString::fromLatin1(name))->shortcut().isEmpty(), name);
    }

    // Buttons that show a picture only (the toolbars', the find bar's) tell
    // by tooltip and accessible name what they do.
    void iconButtonsAreNamed()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        frame->show();
        BrowserWindow *window = testsupport::openBrowserWindow(frame);
        window->findBar()->open();
        QCOMPARE(testsupport::unnamedIconButtons(frame), QStringList());
    }

    // A rebar whose bands are all hidden takes no room, even when someone
    // asks to show it (the Navigator window gives the bars back as it closes).
    void aRebarWithNoBandShownStaysHidden()
    {
        QWidget holder;
        auto *bar = new Rebar(QStringLiteral("CoolBarX"), &holder);
        RebarBandOptions one;
        one.child = new QLabel(QStringLiteral("one"));
        RebarBandOptions two;
        two.child = new QLabel(QStringLiteral("two"));
        two.newRow = true;
        bar->addBand(one);
        bar->addBand(two);
        holder.show();
        QVERIFY(bar->isVisible());
        bar->setBandVisible(1, false);
        bar->setBandVisible(2, false);
        QVERIFY(!bar->isVisible());
        bar->setVisible(true);
        QVERIFY(!bar->isVisible());
        bar->setBandVisible(2, true);
        QVERIFY(bar->isVisible());
        bar->setVisible(false);
        QVERIFY(!bar->isVisible());
        bar->setVisible(true);
        QVERIFY(bar->isVisible());
    }

    void menusShowTheirKeys_data()
    {
        using Keys = QList<QKeySequence>;
        QTest::addColumn<QString>("item");
        QTest::addColumn<Keys>("keys");
        QTest::newRow("New Window") << "NewWin" << Keys{Qt::CTRL | Qt::Key_N};
        QTest::newRow("Exit") << "exit" << Keys{Qt::CTRL | Qt::Key_Q};
        QTest::newRow("Add to Database") << "adb" << Keys{Qt::CTRL | Qt::Key_D};
        QTest::newRow("Back") << "GoBack" << Keys{Qt::ALT | Qt::Key_Left};
        QTest::newRow("Forward") << "GoForward" << Keys{Qt::ALT | Qt::Key_Right};
        QTest::newRow("Refresh") << "GoRefresh" << Keys{Qt::Key_F5};
        // Esc belongs to the toolbar's Stop (below): the menu's renames the frame.
        QTest::newRow("Stop") << "GoStop" << Keys{};
        QTest::newRow("Address Box") << "GoAddress" << Keys{Qt::CTRL | Qt::Key_L, Qt::Key_F6};
        QTest::newRow("Find in Page") << "findPG" << Keys{Qt::CTRL | Qt::Key_F};
        QTest::newRow("Zoom In") << "zoomIn" << Keys{Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Equal};
        QTest::newRow("Zoom Out") << "zoomOut" << Keys{Qt::CTRL | Qt::Key_Minus};
        QTest::newRow("Normal Size") << "zoomOne" << Keys{Qt::CTRL | Qt::Key_0};
        QTest::newRow("Close Window") << "closeWin" << Keys{Qt::CTRL | Qt::Key_W, Qt::CTRL | Qt::Key_F4};
        QTest::newRow("Next Window") << "nextWin" << Keys{Qt::CTRL | Qt::Key_F6, Qt::CTRL | Qt::Key_Tab};
        QTest::newRow("Previous Window")
            << "prevWin" << Keys{Qt::CTRL | Qt::SHIFT | Qt::Key_F6, Qt::CTRL | Qt::SHIFT | Qt::Key_Tab};
        QTest::newRow("Help") << "HelpQF" << Keys{Qt::Key_F1};
    }

    // The menu item holds the keys, so the menu shows the first beside the
    // caption and they act wherever the frame has the focus.
    void menusShowTheirKeys()
    {
        QFETCH(QString, item);
        QFETCH(QList<QKeySequence>, keys);
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        QAction *action = frame->menuItem(item);
        QVERIFY(action);
        QCOMPARE(action->shortcuts(), keys);
        QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
    }

    // The toolbar's Stop takes Esc from anywhere in the frame; its tooltip
    // stays the button's text.
    void escapeIsTheToolbarsStop()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        QStringList keyed;
        for (QAction *a : frame->tb2()->actions())
            if (!a->shortcuts().isEmpty())
                keyed << a->objectName() + u' ' + a->shortcut().toString();
        QCOMPARE(keyed, QStringList{"Stop Esc"});
        QAction *stop = frame->tb2()->actions().at(2);
        QCOMPARE(stop->toolTip(), QStringLiteral("Stop"));
        QCOMPARE(stop->shortcutContext(), Qt::WindowShortcut);
    }

    // Qt fires neither of two shortcuts bound to the same keys in one window,
    // so every key is bound once: in the menus, the toolbars, the frame and
    // its windows (their own window menus included).
    void noKeyIsBoundTwice()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        testsupport::openBrowserWindow(frame);
        QMultiMap<QString, QString> owners;
        QSet<QAction *> actions;
        for (QAction *action : frame->findChildren<QAction *>())
            actions.insert(action);
        for (QWidget *widget : frame->findChildren<QWidget *>())
            for (QAction *action : widget->actions())
                actions.insert(action);
        for (QMdiSubWindow *sub : frame->mdiArea()->subWindowList())
            for (QAction *action : sub->systemMenu()->actions())
                actions.insert(action);
        for (QAction *action : std::as_const(actions))
            for (const QKeySequence &keys : action->shortcuts())
                owners.insert(keys.toString(), action->objectName() + u' ' + action->text());
        for (QShortcut *shortcut : frame->findChildren<QShortcut *>())
            for (const QKeySequence &keys : shortcut->keys())
                owners.insert(keys.toString(), shortcut->parent()->objectName());
        for (const QString &keys : owners.uniqueKeys())
            QVERIFY2(owners.count(keys) == 1,
                     qPrintable(keys + QStringLiteral(" is bound by ") + QStringList(owners.values(keys)).join(u", ")));
    }

    void mainToolbarToggles()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        QAction *mt = frame->menuItem(QStringLiteral("MT"));
        QVERIFY(frame->coolBar2()->isBandVisible(1));
        mt->trigger();
        QVERIFY(!frame->coolBar2()->isBandVisible(1));
        QVERIFY(!mt->isChecked());
        mt->trigger();
        QVERIFY(frame->coolBar2()->isBandVisible(1));
        QVERIFY(!mt->isCheckable());
    }

    void resizeWidensThePanelAndReloadsWeb2()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        frame->show();
        QSignalSpy loads(frame->web2()->page(), &QWebEnginePage::loadFinished);
        QTRY_VERIFY_WITH_TIMEOUT(loads.count() > 0 && frame->web2()->title() == "Interesting Information", 20000);
        const int web2Width = frame->web2()->width();
        QCOMPARE(web2Width, frame->coolBar2()->width());
        QSignalSpy reloads(frame->web2(), &WebView::BeforeNavigate);
        for (const QSize size : {QSize(900, 700), QSize(700, 640)}) {
            const int before = reloads.count();
            frame->resize(size);
            QTRY_COMPARE(frame->width(), size.width());
            QCOMPARE(frame->panel1()->panelWidth(), frame->width());
            QTRY_VERIFY_WITH_TIMEOUT(reloads.count() > before, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(loads.count() > before + 1, 10000);
            QCOMPARE(frame->web2()->width(), web2Width); // its size stays what start-up gave it
        }
    }

    void web2KeepsItsWordsWhereTheBandShowsThem()
    {
        // The view runs past the frame's edge; its greeting must lie in the
        // part the band shows, also when the buttons leave little room.
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        frame->show();
        WebView *web2 = frame->web2();
        QSignalSpy loads(web2->page(), &QWebEnginePage::loadFinished);
        QTRY_VERIFY_WITH_TIMEOUT(loads.count() > 0 && web2->title() == "Interesting Information", 20000);
        const QString greetingEnd = QStringLiteral("document.querySelector('.hello').getBoundingClientRect().right");
        // As opened, then narrowed until the band shows 100 pixels of it.
        const int narrow = frame->width() - (frame->tb()->width() - web2->x()) + 100;
        for (const int width : {frame->width(), narrow}) {
            const int before = loads.count();
            if (width != frame->width()) {
                frame->resize(width, frame->height());
                QTRY_VERIFY_WITH_TIMEOUT(loads.count() > before, 10000);
            }
            // The view is drawn only inside the toolbar it sits in.
            const int shown = frame->tb()->width() - web2->x();
            QVERIFY(shown < web2->width());
            QVERIFY(testsupport::waitUntil(
                [&] {
                    const double end = testsupport::evaluate(web2->page(), greetingEnd).toDouble();
                    return end > 0 && end <= shown;
                },
                10000));
        }
    }

    void statusReportsRepaintThePanelAlone()
    {
        // Every page's navigation and progress reports write the panel; none
        // of them may make the status bar, and with it the frame, lay itself out again,
        // and once the burst is over the panel shows the last report.
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        StatusPanel *panel = frame->panel1();
        QTRY_VERIFY(panel->updatesEnabled());
        WatchedEvents watch;
        // A new layout of the frame starts in the status bar (or the panel) asking for one.
        frame->statusBar()->installEventFilter(&watch);
        panel->installEventFilter(&watch);

        frame->setStatusText(QStringLiteral("http://127.0.0.1/a"));
        frame->showBusyPicture();
        frame->setStatusText(QStringLiteral("http://127.0.0.1/a/much/longer/address/than/the/one/before/it.html"));
        frame->showIdlePicture();
        frame->showBusyPicture();
        frame->setStatusText(QStringLiteral("Done"));
        frame->showIdlePicture();
        QCOMPARE(panel->text(), QStringLiteral("Done"));
        // Drawn by the panel itself, the text still reaches screen readers.
        QCOMPARE(panel->accessibleName(), QStringLiteral("Done"));
        QCOMPARE(panel->pictureName(), QStringLiteral("Image2"));
        QVERIFY(!frame->image3()->isVisibleTo(frame));

        QTRY_VERIFY(!watch.paintedTexts.isEmpty());
        QTRY_VERIFY(panel->updatesEnabled());
        QCOMPARE(watch.layoutRequests.join(QLatin1Char(',')), QString());
        // The burst came in one turn: it is drawn once, as its last report.
        QCOMPARE(watch.paintedTexts.constLast(), QStringLiteral("Done"));
        QCOMPARE(watch.paintedTexts.count(QStringLiteral("Done")), watch.paintedTexts.count());
    }

    void rezFitsTheActiveWindowsView()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        frame->rez(); // no child window: nothing happens
        BrowserWindow *window = testsupport::openBrowserWindow(frame);
        window->subWindow()->resize(200, 150);
        frame->rez();
        QCOMPARE(window->web()->size(), frame->mdiArea()->viewport()->size());
        QCOMPARE(window->web()->pos(), QPoint(0, 0)); // one twip is less than a pixel
    }

    void aChildWindowsCloseBoxTakesTheFirstClick_data()
    {
        QTest::addColumn<bool>("dragged");
        QTest::newRow("straight from its title") << false;
        QTest::newRow("after a drag by its title") << true;
    }

    void aChildWindowsCloseBoxTakesTheFirstClick()
    {
        // The pointer comes to the close box in one move from the title bar,
        // as it does once the window has been dragged there.
        QFETCH(bool, dragged);
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        f.fakes.tray->available = false;
        MainFrame *frame = f.loadFrame();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QPointer<QMdiSubWindow> sub = testsupport::openBrowserWindow(frame)->subWindow();
        sub->setGeometry(20, 20, 400, 300);
        QStyleOptionTitleBar bar;
        bar.initFrom(sub);
        bar.subControls = QStyle::SC_All;
        bar.titleBarFlags = sub->windowFlags();
        bar.titleBarState = Qt::WindowActive;
        bar.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
        const QPoint closeBox =
            sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, sub).center();
        const QPoint title(sub->width() / 3, bar.rect.center().y());
        QTest::mouseMove(sub, title);
        if (dragged) {
            QTest::mousePress(sub, Qt::LeftButton, {}, title);
            QTest::mouseMove(sub, title + QPoint(30, 20));
            QTest::mouseRelease(sub, Qt::LeftButton, {}, title + QPoint(30, 20));
            QTRY_COMPARE(sub->pos(), QPoint(50, 40));
            QTest::mouseMove(sub, title);
        }
        QTest::mouseMove(sub, closeBox);
        QTest::mouseClick(sub, Qt::LeftButton, {}, closeBox);
        QTRY_VERIFY(sub.isNull());
    }

    void windowMenuArrangesTheWindowsInSight_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("frontMaximised");
        QTest::addColumn<bool>("bystanders");
        for (const char *item : {"tilev", "TileH", "Cascade"}) {
            for (int count : {1, 2, 3, 5})
                QTest::addRow("%s, %d windows", item, count) << QString::fromLatin1(item) << count << false << false;
            QTest::addRow("%s, front one maximised", item) << QString::fromLatin1(item) << 3 << true << false;
            QTest::addRow("%s, beside a minimised and a hidden one", item)
                << QString::fromLatin1(item) << 3 << false << true;
        }
    }

    // What the user sees after the Window menu's Tile and Cascade: tiled
    // windows side by side (Vertically) or one above the other (Horizontally),
    // not overlapping and together covering the inner area; cascaded ones each
    // a step down and right of the one behind, so that every title bar shows,
    // and each large enough to work in. Every window starts stacked at the
    // origin, as a run of New Window leaves them.
    void windowMenuArrangesTheWindowsInSight()
    {
        QFETCH(QString, item);
        QFETCH(int, count);
        QFETCH(bool, frontMaximised);
        QFETCH(bool, bystanders);
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        frame->show();
        frame->resize(1000, 800);
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        QList<QMdiSubWindow *> arranged;
        for (int i = 0; i < count; ++i) {
            BrowserWindow *w = testsupport::openBrowserWindow(frame);
            w->setCaption(QStringLiteral("Window %1").arg(i + 1));
            w->subWindow()->setGeometry(0, 0, 200, 150);
            arranged << w->subWindow();
        }
        // Left alone: a minimised window, and one hidden on purpose as the
        // window switcher is between its uses.
        QMdiSubWindow *minimised = nullptr;
        QMdiSubWindow *hidden = nullptr;
        QRect minimisedPlace;
        if (bystanders) {
            minimised = testsupport::openBrowserWindow(frame)->subWindow();
            minimised->showMinimized();
            minimisedPlace = minimised->geometry();
            hidden = testsupport::openBrowserWindow(frame)->subWindow();
            hidden->hide();
            frame->mdiArea()->setActiveSubWindow(arranged.last());
        }
        if (frontMaximised)
            arranged.last()->showMaximized();
        QMdiSubWindow *front = frame->mdiArea()->activeSubWindow();
        QCOMPARE(front, arranged.last());

        frame->menuItem(item)->trigger();

        const QRect area = frame->mdiArea()->viewport()->rect();
        for (QMdiSubWindow *sub : arranged) {
            QVERIFY2(sub->isVisible() && !sub->isMinimized() && !sub->isMaximized(), qPrintable(sub->windowTitle()));
            QVERIFY2(area.contains(sub->geometry()), qPrintable(describe(sub, area)));
        }
        if (bystanders) {
            QVERIFY(minimised->isMinimized());
            QCOMPARE(minimised->geometry(), minimisedPlace);
            QVERIFY(hidden->isHidden());
        }
        // A window's frame may lose a pixel or two to rounding at an edge.
        const int slack = 3;
        if (item == u"Cascade") {
            for (QMdiSubWindow *sub : arranged)
                QVERIFY2(sub->width() * 10 >= area.width() * 4 && sub->height() * 10 >= area.height() * 3,
                         qPrintable(describe(sub, area)));
            QList<QMdiSubWindow *> backToFront;
            for (QMdiSubWindow *sub : frame->mdiArea()->subWindowList(QMdiArea::StackingOrder))
                if (arranged.contains(sub))
                    backToFront << sub;
            const int titleBar = arranged.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, arranged.first());
            for (qsizetype i = 1; i < backToFront.size(); ++i) {
                const QPoint step = backToFront[i]->pos() - backToFront[i - 1]->pos();
                QVERIFY2(step.x() > 0 && step.y() >= titleBar,
                         qPrintable(QStringLiteral("%1 is %2,%3 from the one behind it")
                                        .arg(backToFront[i]->windowTitle())
                                        .arg(step.x())
                                        .arg(step.y())));
            }
            // The window the user was in stays in front.
            QCOMPARE(backToFront.last(), front);
            QCOMPARE(frame->mdiArea()->activeSubWindow(), front);
            return;
        }
        const bool sideBySide = item == u"tilev";
        qint64 covered = 0;
        for (qsizetype i = 0; i < arranged.size(); ++i) {
            const QRect g = arranged[i]->geometry();
            covered += qint64(g.width()) * g.height();
            for (qsizetype j = i + 1; j < arranged.size(); ++j)
                QVERIFY2(!g.intersects(arranged[j]->geometry()),
                         qPrintable(describe(arranged[i], area) + QStringLiteral(" overlaps ") +
                                    describe(arranged[j], area)));
            // Across the split a window spans the area; along it, no sliver.
            if (sideBySide) {
                QVERIFY2(g.top() <= area.top() + slack && g.bottom() >= area.bottom() - slack, qPrintable(describe(arranged[i], area)));
                QVERIFY2(g.width() >= area.width() / (2 * count), qPrintable(describe(arranged[i], area)));
            } else {
                QVERIFY2(g.left() <= area.left() + slack && g.right() >= area.right() - slack, qPrintable(describe(arranged[i], area)));
                QVERIFY2(g.height() >= area.height() / (2 * count), qPrintable(describe(arranged[i], area)));
            }
        }
        // Disjoint and inside, so the areas add up to what they cover.
        const qint64 whole = qint64(area.width()) * area.height();
        QVERIFY2(covered >= whole - qint64(slack) * count * (area.width() + area.height()),
                 qPrintable(QStringLiteral("%1 of %2 pixels covered").arg(covered).arg(whole)));
    }

    void arrangeIconsLinesUpTheMinimisedWindows()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        frame->show();
        frame->resize(900, 760);
        QList<QMdiSubWindow *> subs;
        for (int i = 0; i < 3; ++i)
            subs << testsupport::openBrowserWindow(frame)->subWindow();
        subs[0]->showMinimized();
        subs[1]->showMinimized();
        const QRect open = subs[2]->geometry();
        frame->menuItem(QStringLiteral("Arrange"))->trigger();
        const QRect area = frame->mdiArea()->viewport()->rect();
        const QRect m0 = subs[0]->geometry();
        const QRect m1 = subs[1]->geometry();
        QCOMPARE(m0.bottom(), area.bottom());
        QCOMPARE(m1.top(), m0.top());
        QVERIFY(m1.left() >= m0.right());
        QVERIFY(subs[0]->isMinimized() && subs[1]->isMinimized());
        QCOMPARE(subs[2]->geometry(), open); // an open window stays where it is
    }

    // The Window menu as the user opens it: its items, then a line and one
    // numbered entry per window that can be gone to, the current one checked.
    void windowMenuListsTheWindows()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        frame->show();
        QMenu *menu = frame->menu(QStringLiteral("Window"));
        const QStringList items = windowMenuItems();
        emit menu->aboutToShow();
        QCOMPARE(shownEntries(menu), items); // no windows: no line either

        QList<BrowserWindow *> windows;
        for (const char *title : {"One", "Two", "Three & Co"}) {
            BrowserWindow *w = testsupport::openBrowserWindow(frame);
            w->setCaption(QString::fromLatin1(title));
            windows << w;
        }
        emit menu->aboutToShow();
        QCOMPARE(shownEntries(menu), (items + QStringList{"----", "[ ] &1 One", "[ ] &2 Two", "[x] &3 Three && Co"}));
        // Opening it again does not repeat the entries.
        emit menu->aboutToShow();
        QCOMPARE(shownEntries(menu), (items + QStringList{"----", "[ ] &1 One", "[ ] &2 Two", "[x] &3 Three && Co"}));
        // A window hidden on purpose is no window to go to.
        windows[0]->subWindow()->hide();
        emit menu->aboutToShow();
        QCOMPARE(shownEntries(menu), (items + QStringList{"----", "[ ] &1 Two", "[x] &2 Three && Co"}));
        windows[0]->subWindow()->show();
        frame->mdiArea()->setActiveSubWindow(windows[2]->subWindow());
        emit menu->aboutToShow();
        // Choosing an entry makes that window the current one.
        for (QAction *a : menu->actions())
            if (a->text() == QLatin1String("&2 Two"))
                a->trigger();
        QCOMPARE(frame->activeBrowserWindow(), windows[1]);
        emit menu->aboutToShow();
        QCOMPARE(shownEntries(menu), (items + QStringList{"----", "[ ] &1 One", "[x] &2 Two", "[ ] &3 Three && Co"}));
    }

    void slotsKeepOneWindowUntilItCloses()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        QVERIFY(!frame->slotWindowIfLoaded(QStringLiteral("Business")));
        BrowserWindow *first = frame->slotWindow(QStringLiteral("Business"));
        QCOMPARE(frame->slotWindow(QStringLiteral("Business")), first);
        QVERIFY(frame->slotWindow(QStringLiteral("News")) != first);
        first->showWindow();
        QPointer<QMdiSubWindow> sub = first->subWindow();
        sub->close();
        QTRY_VERIFY(sub.isNull());
        BrowserWindow *again = frame->slotWindow(QStringLiteral("Business"));
        QVERIFY(again);
        QVERIFY(again->web()->url().isEmpty()); // a fresh window, no page
    }
};

PATHLARK_TEST(MainFrameTest)
#include "test_main_frame.moc"
