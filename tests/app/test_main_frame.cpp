// The main frame's named parts, menus, bars and window arrangement.
#include "shell/app_context.h"
#include "shell/flat_toolbar.h"
#include "app/main_frame.h"
#include "app/main_menus.h"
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
#include <QShortcut>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

using testsupport::AppFixture;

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

    void menuBarHoldsEveryMenuAndItem()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        QStringList menuOrder;
        for (QAction *top : frame->menuBar()->actions())
            if (top->menu())
                menuOrder << top->menu()->objectName();
        QCOMPARE(menuOrder, (QStringList{"mnuPDs", "File", "bdb", "surfing", "MyOptions", "Go", "Intranet", "mnmail",
                                         "Toolbars", "Window", "Help", "mnuBar"}));
        for (const MenuDefinition &entry : mainMenuDefinitions()) {
            QMenu *menu = frame->menu(QString::fromLatin1(entry.name));
            QVERIFY2(menu, entry.name);
            QCOMPARE(menu->title(), QString::fromUtf8(entry.caption));
            const QList<QAction *> items = menu->actions();
            QVERIFY(items.size() >= static_cast<int>(entry.items.size()));
            for (size_t i = 0; i < entry.items.size(); ++i) {
                QCOMPARE(items[int(i)]->objectName(), QString::fromLatin1(entry.items[i].name));
                QCOMPARE(items[int(i)]->text(), QString::fromUtf8(entry.items[i].caption));
            }
        }
        QVERIFY(!frame->menu(QStringLiteral("mnuPDs"))->menuAction()->isVisible());
        QVERIFY(!frame->menu(QStringLiteral("mnuBar"))->menuAction()->isVisible());
        QVERIFY(frame->menu(QStringLiteral("File"))->menuAction()->isVisible());
        for (const char *name : {"NewWin", "Down", "Show", "Options", "ShowAddSites", "personal", "RunMail"})
            QVERIFY2(!frame->menuItem(QString::fromLatin1(name))->shortcut().isEmpty(), name);
        QCOMPARE(frame->menuItem(QStringLiteral("n12"))->text(), QStringLiteral("S&tate"));
        QCOMPARE(frame->menuItem(QStringLiteral("Capture"))->text(), QStringLiteral("&Capture Page Text To Database"));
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
        QTest::addColumn<QString>("item");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("New Window") << "NewWin" << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("Exit") << "exit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("Add to Database") << "adb" << QKeySequence(Qt::CTRL | Qt::Key_D);
        QTest::newRow("Back") << "GoBack" << QKeySequence(Qt::ALT | Qt::Key_Left);
        QTest::newRow("Forward") << "GoForward" << QKeySequence(Qt::ALT | Qt::Key_Right);
        QTest::newRow("Refresh") << "GoRefresh" << QKeySequence(Qt::Key_F5);
        QTest::newRow("Stop") << "GoStop" << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Help") << "HelpQF" << QKeySequence(Qt::Key_F1);
    }

    // The menu item holds the key, so the menu shows it beside the caption
    // and it acts wherever the frame has the focus.
    void menusShowTheirKeys()
    {
        QFETCH(QString, item);
        QFETCH(QKeySequence, keys);
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        QAction *action = frame->menuItem(item);
        QVERIFY(action);
        QCOMPARE(action->shortcut(), keys);
        QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
    }

    // Qt fires neither of two shortcuts bound to the same keys in one window,
    // so every key is bound once: in the menus, the frame and its windows.
    void noKeyIsBoundTwice()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        testsupport::openBrowserWindow(frame);
        QMultiMap<QString, QString> owners;
        for (QMenu *menu : frame->menuBar()->findChildren<QMenu *>())
            for (QAction *action : menu->actions())
                for (const QKeySequence &keys : action->shortcuts())
                    owners.insert(keys.toString(), action->objectName());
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

    void windowMenuArrangesAndListsChildren()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        frame->show();
        frame->resize(900, 760);
        QList<BrowserWindow *> windows;
        for (const char *title : {"One", "Two", "Three"}) {
            BrowserWindow *w = frame->createBrowserWindow();
            w->setCaption(QString::fromLatin1(title));
            w->showWindow();
            windows << w;
        }
        const QRect area = frame->mdiArea()->viewport()->rect();

        frame->menuItem(QStringLiteral("tilev"))->trigger();
        for (BrowserWindow *w : windows) {
            QCOMPARE(w->subWindow()->height(), area.height());
            QVERIFY(w->subWindow()->width() <= area.width() / 3 + 2);
        }
        frame->menuItem(QStringLiteral("TileH"))->trigger();
        for (BrowserWindow *w : windows) {
            QCOMPARE(w->subWindow()->width(), area.width());
            QVERIFY(w->subWindow()->height() <= area.height() / 3 + 2);
        }
        frame->menuItem(QStringLiteral("Cascade"))->trigger();
        QVERIFY(windows[0]->subWindow()->pos() != windows[1]->subWindow()->pos());

        windows[0]->subWindow()->showMinimized();
        windows[1]->subWindow()->showMinimized();
        frame->menuItem(QStringLiteral("Arrange"))->trigger();
        const QRect m0 = windows[0]->subWindow()->geometry();
        const QRect m1 = windows[1]->subWindow()->geometry();
        QCOMPARE(m0.bottom(), area.bottom());
        QCOMPARE(m1.top(), m0.top());
        QVERIFY(m1.left() >= m0.right());

        // The window list names every child and checks the current one.
        QMenu *menu = frame->menu(QStringLiteral("Window"));
        windows[2]->showWindow();
        emit menu->aboutToShow();
        QStringList listed;
        QString checked;
        for (QAction *a : menu->actions())
            if (a->property("windowListEntry").toBool() && !a->isSeparator()) {
                listed << a->text();
                if (a->isChecked())
                    checked = a->text();
            }
        QCOMPARE(listed, (QStringList{"&1 One", "&2 Two", "&3 Three"}));
        QCOMPARE(checked, QStringLiteral("&3 Three"));
        // Showing the menu again does not repeat the entries.
        emit menu->aboutToShow();
        int entries = 0;
        for (QAction *a : menu->actions())
            entries += a->property("windowListEntry").toBool() && !a->isSeparator();
        QCOMPARE(entries, 3);
        // A child hidden on purpose is not listed.
        windows[0]->subWindow()->hide();
        emit menu->aboutToShow();
        listed.clear();
        for (QAction *a : menu->actions())
            if (a->property("windowListEntry").toBool() && !a->isSeparator())
                listed << a->text();
        QCOMPARE(listed, (QStringList{"&1 Two", "&2 Three"}));
        windows[0]->subWindow()->show();
        emit menu->aboutToShow();
        // Choosing an entry activates that child.
        for (QAction *a : menu->actions())
            if (a->text() == QLatin1String("&2 Two"))
                a->trigger();
        QCOMPARE(frame->activeBrowserWindow(), windows[1]);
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
