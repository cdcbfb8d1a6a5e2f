// SPDX-License-Identifier: GPL-3.0-or-later
// The Navigator window NSOLE on real web views: opening it with the program's
// own Navigator object and without it, opening it twice, its menu standing in
// for the frame's, the bars hidden and shown by the focus, the close box,
// "&Back to IE Windows", the tray from the Navigator window and the shutdown.
#include "navigator_test_support.h"

#include "shell/app_context.h"
#include "shell/counter16.h"
#include "shell/flat_toolbar.h"
#include "app/main_frame.h"
#include "shell/rebar.h"
#include "browser/address_box.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "navigator/navigator_markup.h"
#include "navigator/navigator_subsystem.h"
#include "navigator/navigator_window.h"
#include "navigator/object_container.h"
#include "navigator/tray_mode.h"
#include "navigator/window_switcher.h"
#include "sites/category_toolbar.h"
#include "sites/site_directory.h"
#include "support/test_registry.h"

#include <QAction>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolBar>
#include <QWebEngineProfile>

using navtest::NavFixture;

namespace {

// An object class whose objects are made but refuse to start.
class StubbornObject : public ole::EmbeddedObject {
public:
    using ole::EmbeddedObject::EmbeddedObject;
    // Whatever verb is asked for, starting fails with this text, which the test then expects word
    // for word in the first message.
    platform::Status doVerb(int) override
    {
        return platform::Status::failure(QStringLiteral("The object would not start."));
    }
    // There is nothing to close, since the object never becomes active.
    void closeObject() override {}
    bool isActive() const override { return false; }
};

// The ways a load can fail: no class under the name, an object that is made but will not start,
// and a factory that returns null. Each has a first message of its own.
enum class Breakage { ClassRemoved, ActivationFails, FactoryFails };

// Counts the times the watched widgets are shown.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(std::initializer_list<QWidget *> widgets)
    {
        for (QWidget *widget : widgets)
            widget->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Counting events catches a bar that is shown and hidden again between two checks, which a
        // look at its state afterwards would miss.
        if (event->type() == QEvent::Show)
            ++count;
        // The event is passed on; returning true would keep it from the widget.
        return false;
    }
    int count = 0;
};

// The centre of a child window's close box, in its own coordinates.
QPoint closeBoxCentre(QMdiSubWindow *sub)
{
    // Where the close box lies depends on the style, the window's flags and its state, so the
    // style is asked with an option filled in from the window itself.
    QStyleOptionTitleBar title;
    title.initFrom(sub);
    title.subControls = QStyle::SC_All;
    title.titleBarFlags = sub->windowFlags();
    title.titleBarState = int(sub->windowState());
    // The rectangle covers the title bar's height only, as the style places the buttons within the
    // rectangle it is given.
    title.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, sub));
    return sub->style()->subControlRect(QStyle::CC_TitleBar, &title, QStyle::SC_TitleBarCloseButton, sub).center();
}

} // namespace

// Lets the enum travel in a test's data table, which stores its values as QVariant. The macro has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Breakage)

class NavigatorWindowTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithTheEmbeddedNavigator_data()
    {
        QTest::addColumn<bool>("fromToolbar");
        QTest::newRow("Surfing menu") << false;
        QTest::newRow("category toolbar's Navigator button") << true;
    }

    void opensWithTheEmbeddedNavigator()
    {
        QFETCH(bool, fromToolbar);
        NavFixture t;
        QVERIFY(t.nav);
        // Neither window exists after start-up; the first opening loads both.
        QVERIFY(!t.nsole());
        QVERIFY(!t.form4());
        if (fromToolbar) {
            // Position and tag are different numbers: the button at position 11 carries tag 10.
            // Checking the tag first makes a changed toolbar fail here, and not later as a missing
            // window.
            QAction *button = t.app.app().subsystems()->sites().toolbar().button(11);
            QCOMPARE(sites::CategoryToolbar::tagOf(button), QStringLiteral("10"));
            button->trigger();
        } else {
            t.openNavigator();
        }

        navigator::NavigatorWindow *window = t.nsole();
        QVERIFY(window);
        QCOMPARE(window->objectName(), QStringLiteral("NSOLE"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Navigator Window"));
        QVERIFY(window->subWindow());
        QVERIFY(window->subWindow()->isVisible());
        QCOMPARE(t.frame->mdiArea()->currentSubWindow(), window->subWindow());
        QCOMPARE(window->OLE1()->className(), QStringLiteral("NetscapeMarkup"));
        QVERIFY(t.markup());
        QVERIFY(t.markup()->isActive());
        // A real page in the embedded object: its start page, shown on its own address line.
        QVERIFY(t.waitForTitle(QStringLiteral("Navigator Home")));
        // The address may follow the title a moment later, so this comparison is retried.
        QTRY_COMPARE(t.markup()->addressLine()->text(), t.homePage.toString());
        // The object fills the whole client area.
        QCOMPARE(window->OLE1()->geometry(), window->rect());
        QCOMPARE(t.markup()->geometry(), window->OLE1()->rect());

        // Opening alone hides both bars; nothing has been clicked in the page yet.
        QVERIFY(!t.barShown(1));
        QVERIFY(!t.barShown(2));
        // The switcher is loaded with it, hidden; both are in the window list.
        QVERIFY(t.form4());
        QVERIFY(t.form4()->subWindow()->isHidden());
        QCOMPARE(t.loadedCount(QStringLiteral("NSOLE")), 1);
        QCOMPARE(t.loadedCount(QStringLiteral("Form4")), 1);
        // The interceptor had nothing to refuse, so opening the Navigator made no request that it
        // blocks.
        QVERIFY(t.app.interceptor.blocked.isEmpty());
    }

    void failsWithoutTheObject_data()
    {
        QTest::addColumn<Breakage>("breakage");
        QTest::addColumn<QString>("firstText");
        QTest::newRow("class removed from the registry")
            << Breakage::ClassRemoved << ole::classNotRegisteredText(QStringLiteral("NetscapeMarkup"));
        QTest::newRow("object will not activate") << Breakage::ActivationFails << QStringLiteral("The object would not start.");
        QTest::newRow("class makes no object")
            << Breakage::FactoryFails
            << QStringLiteral("The object class \"NetscapeMarkup\" could not make a new object.");
    }

    void failsWithoutTheObject()
    {
        QFETCH(Breakage, breakage);
        QFETCH(QString, firstText);
        NavFixture t;
        ole::ObjectClassRegistry &registry = t.nav->registry();
        // Every case starts by taking the real class away. Two of them then register a factory of
        // their own under the same name, so the load finds the name but gets an object that fails
        // or none at all.
        QVERIFY(registry.unregisterClass(QStringLiteral("NetscapeMarkup")));
        if (breakage == Breakage::ActivationFails)
            registry.registerClass(QStringLiteral("NetscapeMarkup"),
                                   [](QWidget *container) { return new StubbornObject(container); });
        else if (breakage == Breakage::FactoryFails)
            registry.registerClass(QStringLiteral("NetscapeMarkup"), [](QWidget *) { return nullptr; });

        // While the messages are up the bars are still hidden by the load.
        QList<bool> barsDuringMessages;
        // Adds one entry for each message, true if either bar is shown at that moment. Two
        // messages with the bars hidden give {false, false}.
        t.app.fakes.messages->onShow = [&](const platform::MessageRequest &) {
            barsDuringMessages << (t.barShown(1) || t.barShown(2));
        };
        t.openNavigator();

        // A reference to the fake's own list, so messages from the second attempt below appear in
        // it too.
        const QList<platform::MessageRequest> &shown = t.app.fakes.messages->shown;
        // The first message gives the particular cause and has no title; the second is the same
        // general advice in every case.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, firstText);
        QCOMPARE(shown[0].title, QString());
        QCOMPARE(shown[0].icon, platform::MessageIcon::Critical);
        QCOMPARE(shown[0].buttons, platform::MessageButtons::Ok);
        QCOMPARE(shown[1].title, QStringLiteral("Problem loading Navigator"));
        QCOMPARE(shown[1].text, QStringLiteral("Please ensure that Navigator is installed correctly \n"
                                               "and has been executed at least once prior  \n"
                                               "to using this feature!"));
        QCOMPARE(shown[1].icon, platform::MessageIcon::Exclamation);
        QCOMPARE(shown[1].buttons, platform::MessageButtons::Ok);
        QCOMPARE(barsDuringMessages, (QList<bool>{false, false}));

        // No window left, both bars back, the switcher loaded and hidden.
        QVERIFY(!t.nsole());
        // The accessor is null at once, while the widget may be deleted only when the event loop
        // runs, hence the retry.
        QTRY_VERIFY(t.frame->findChildren<navigator::NavigatorWindow *>().isEmpty());
        for (QMdiSubWindow *sub : t.frame->mdiArea()->subWindowList())
            QVERIFY(!qobject_cast<navigator::NavigatorWindow *>(sub->widget()));
        QVERIFY(t.barShown(1));
        QVERIFY(t.barShown(2));
        QVERIFY(t.form4());
        QVERIFY(t.form4()->subWindow()->isHidden());
        QCOMPARE(t.shownMenus().first(), QStringLiteral("File"));
        QVERIFY(!t.shownMenus().contains(QStringLiteral("mnuNetscape")));

        // Asking again goes through the same path: two more messages, no window.
        t.openNavigator();
        // The two messages of the first attempt and two new ones make 4.
        QCOMPARE(shown.size(), 4);
        QVERIFY(!t.nsole());
    }

    void openingTwiceRunsTheLoadOnce()
    {
        NavFixture t;
        t.openNavigator();
        navigator::NavigatorWindow *window = t.nsole();
        QVERIFY(window);
        QVERIFY(t.waitForTitle(QStringLiteral("Navigator Home")));
        // Kept to compare afterwards: the same window could still have been given a new object.
        ole::EmbeddedObject *object = window->OLE1()->object();
        const QUrl second = t.app.writePage(QStringLiteral("second.html"), QStringLiteral("Second Page"));
        // Moving on from the start page makes a restart visible, since an object started again
        // would show Navigator Home.
        QVERIFY(testsupport::loadAndWait(t.markup()->web(), second));

        // A browser window in front and the bars back, then the command again.
        testsupport::openBrowserWindow(t.frame);
        // Shown by hand, so that the second command has bars to hide and the checks below cannot
        // pass on what the first one did.
        t.frame->coolBar1()->show();
        t.frame->coolBar2()->show();
        t.openNavigator();

        QCOMPARE(t.nsole(), window);
        QCOMPARE(window->OLE1()->object(), object);
        QCOMPARE(t.markup()->web()->title(), QStringLiteral("Second Page")); // not sent back to its start page
        QCOMPARE(t.loadedCount(QStringLiteral("NSOLE")), 1);
        QCOMPARE(t.loadedCount(QStringLiteral("Form4")), 1);
        // The browser window had been in front, so the command has to activate the window that is
        // already loaded.
        QCOMPARE(t.frame->mdiArea()->currentSubWindow(), window->subWindow());
        QVERIFY(!t.barShown(1));
        QVERIFY(!t.barShown(2));
    }

    void itsMenuStandsInForTheFramesWhileActive()
    {
        NavFixture t;
        // Taken before any child window opens. The same names in the same order must come back
        // each time the Navigator is left.
        const QStringList frameMenus = t.shownMenus();
        QVERIFY(frameMenus.contains(QStringLiteral("File")));
        BrowserWindow *browser = testsupport::openBrowserWindow(t.frame);
        t.openNavigator();
        navigator::NavigatorWindow *window = t.nsole();
        QVERIFY(window);

        // Navigator's menu at the left, the object's own menu merged after it.
        QCOMPARE(t.shownMenus(), (QStringList{QStringLiteral("mnuNetscape"), QStringLiteral("markupGo")}));
        QMenu *menu = window->mnuNetscape();
        QCOMPARE(menu->title(), QStringLiteral("&Navigator"));
        QStringList items;
        for (QAction *action : menu->actions())
            items << action->objectName() + QLatin1Char('=') + action->text();
        QCOMPARE(items, (QStringList{QStringLiteral("NewNS=&New Navigator Window"),
                                     QStringLiteral("IEW=&Back to IE Windows"),
                                     QStringLiteral("NSSysTray=Place in System Tray")}));
        // A disabled QAction ignores trigger, so the call below must change neither the window
        // list nor the menus.
        QVERIFY(!window->NewNS()->isEnabled());
        QVERIFY(window->IEW()->isEnabled());
        QVERIFY(window->NSSysTray()->isEnabled());
        // "&New Navigator Window" does nothing.
        window->NewNS()->trigger();
        QCOMPARE(t.loadedCount(QStringLiteral("NSOLE")), 1);
        QCOMPARE(t.shownMenus().size(), 2);

        // Another child active: the frame's own menus, exactly as they were.
        browser->showWindow();
        // The whole list is compared, so a menu left hidden, a leftover from the Navigator or a
        // changed order would all fail.
        QTRY_COMPARE(t.shownMenus(), frameMenus);
        window->showWindow();
        QTRY_COMPARE(t.shownMenus().first(), QStringLiteral("mnuNetscape"));
        // And when it closes.
        window->subWindow()->close();
        QTRY_COMPARE(t.shownMenus(), frameMenus);
    }

    // Alt and a menu's letter opens the menu shown under that letter, not a
    // hidden frame menu with the same letter (the frame's "&Go").
    void altKeysOpenTheShownMenus_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("menu");
        QTest::newRow("Alt+N") << int(Qt::Key_N) << QStringLiteral("mnuNetscape");
        QTest::newRow("Alt+G") << int(Qt::Key_G) << QStringLiteral("markupGo");
    }

    void altKeysOpenTheShownMenus()
    {
        QFETCH(int, key);
        QFETCH(QString, menu);
        NavFixture t;
        // Taken from every action on the menu bar, hidden ones included, because it is the text
        // with its marked letter that must be the same at the end.
        QStringList frameTitles;
        for (QAction *action : t.frame->menuBar()->actions())
            frameTitles << action->text();
        BrowserWindow *browser = testsupport::openBrowserWindow(t.frame);
        t.openNavigator();
        QTRY_COMPARE(t.shownMenus().first(), QStringLiteral("mnuNetscape"));
        // Keyboard shortcuts work only in the active window, so the key is not sent before the
        // frame is active.
        QVERIFY(QTest::qWaitForWindowActive(t.frame));
        QTest::keyClick(t.frame->menuBar(), Qt::Key(key), Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(QApplication::activePopupWidget()->objectName(), menu);
        // An open popup holds the keys and the mouse, so it is closed before the browser window is
        // brought up.
        QApplication::activePopupWidget()->close();

        // The frame's menus come back with their own titles and letters.
        browser->showWindow();
        QTRY_COMPARE(t.shownMenus().first(), QStringLiteral("File"));
        QStringList titles;
        for (QAction *action : t.frame->menuBar()->actions())
            titles << action->text();
        QCOMPARE(titles, frameTitles);
    }

    void focusHidesAndShowsTheBars()
    {
        NavFixture t;
        BrowserWindow *browser = testsupport::openBrowserWindow(t.frame);
        t.openNavigator();
        QVERIFY(t.nsole());
        QVERIFY(t.frame->isVisible());
        // In a window that is not active, setFocus is only remembered and moves no focus, and the
        // bars would have nothing to follow.
        QVERIFY(QTest::qWaitForWindowActive(t.frame));
        QVERIFY(t.waitForTitle(QStringLiteral("Navigator Home")));

        // Into the object: bars hidden. A browser window activated: bars back.
        t.markup()->web()->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(t.nsole()->OLE1()->hasFocusInside());
        QVERIFY(!t.barShown(1));
        QVERIFY(!t.barShown(2));
        browser->showWindow();
        // The wait is for the first bar only; the second must be back by the same moment.
        QTRY_VERIFY(t.barShown(1));
        QVERIFY(t.barShown(2));
        QVERIFY(!t.nsole()->OLE1()->hasFocusInside());

        // Clicking into the Navigator page takes the focus back, and the bars go.
        QWidget *page = t.markup()->web()->focusProxy();
        QVERIFY(page);
        QTest::mouseClick(page, Qt::LeftButton, {}, page->rect().center());
        // The click alone has to do it: no setFocus and no showWindow come before it, unlike the
        // address line's case below.
        QTRY_VERIFY(!t.barShown(1));
        QVERIFY(!t.barShown(2));
        // Its own address line is part of the object too.
        browser->showWindow();
        QTRY_VERIFY(t.barShown(1));
        t.nsole()->showWindow();
        t.markup()->addressLine()->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(!t.barShown(1));
        QVERIFY(!t.barShown(2));
    }

    // Opening the Navigator menu and leaving it with Escape puts the menu bar
    // in charge of the keys for a moment, then gives them back to the page:
    // the user never left the Navigator, and the frame's bars stay away.
    void aMenuOpenedAndLeftKeepsTheBarsAway()
    {
        NavFixture t;
        t.openNavigator();
        QVERIFY(QTest::qWaitForWindowActive(t.frame));
        QVERIFY(t.waitForTitle(QStringLiteral("Navigator Home")));
        t.markup()->web()->setFocus(Qt::MouseFocusReason);
        // The starting point: the focus is in the object and the bars are hidden, so any bar seen
        // from here on was brought back by the menu.
        QTRY_VERIFY(t.nsole()->OLE1()->hasFocusInside());
        QVERIFY(!t.barShown(1));

        QTest::keyClick(t.frame->menuBar(), Qt::Key_N, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // With the popup gone the menu bar itself has the focus, so the object is without it for
        // now. That must not be taken for leaving the Navigator.
        QTRY_VERIFY(t.frame->menuBar()->hasFocus());
        QVERIFY(!t.barShown(1));
        QVERIFY(!t.barShown(2));
        // A second Escape leaves the menu bar: the keys are the page's again.
        QTest::keyClick(t.frame->menuBar(), Qt::Key_Escape);
        QTRY_VERIFY(!t.frame->menuBar()->hasFocus());
        // Nothing in the test sets the focus again; it returns to the object by itself when the
        // menu bar lets go.
        QVERIFY(t.nsole()->OLE1()->hasFocusInside());
        QVERIFY(!t.barShown(1));
        QVERIFY(!t.barShown(2));
    }

    void closeBoxIsTakenWhenItsPressTakesTheFocus()
    {
        // The press on the close box takes the focus out of the object into
        // the child window, which hands it straight back. Bars shown and
        // hidden again meanwhile move the window under the held button, and
        // the release then falls beside the close box.
        NavFixture t;
        t.openNavigator();
        QVERIFY(QTest::qWaitForWindowActive(t.frame));
        QVERIFY(t.waitForTitle(QStringLiteral("Navigator Home")));
        t.markup()->addressLine()->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(t.nsole()->OLE1()->hasFocusInside());
        QVERIFY(!t.barShown(1));
        QPointer<QMdiSubWindow> sub = t.nsole()->subWindow();
        // A maximised child window has no title bar of its own inside the area, and the press
        // below needs one.
        QVERIFY(!sub->isMaximized());
        // Made after the bars were hidden, so its count starts at 0 and covers only what the press
        // and the release bring about.
        const ShowCounter shown({t.frame->coolBar1(), t.frame->coolBar2()});

        // Pressed and released at one place of the frame's window, as by a
        // pointer that stays put.
        QWindow *window = t.frame->windowHandle();
        // Worked out once, before the press, and used for the release as well. If the child window
        // moved in between, the release would miss the close box and the window would stay open.
        const QPoint at = sub->mapTo(t.frame, closeBoxCentre(sub));
        const QPoint subAt = sub->mapTo(t.frame, QPoint(0, 0));
        QTest::mouseMove(window, at);
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QTest::qWait(100); // a layout the bars started has run
        // Zero and not merely hidden now: a bar shown for an instant would already have started a
        // new layout.
        QCOMPARE(shown.count, 0);
        QCOMPARE(sub->mapTo(t.frame, QPoint(0, 0)), subAt);
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        QTRY_VERIFY(sub.isNull());
        QVERIFY(!t.nsole());
        // Once the window is really closed the bars do come back, after the release and not during
        // the press.
        QVERIFY(t.barShown(1));
        QVERIFY(t.barShown(2));
    }

    void pressThatTakesTheFocusShowsTheBarsOnRelease()
    {
        // A press on another child window takes the focus out of the object
        // for good: the bars come back once the button is up.
        NavFixture t;
        BrowserWindow *browser = testsupport::openBrowserWindow(t.frame);
        t.openNavigator();
        QVERIFY(QTest::qWaitForWindowActive(t.frame));
        QVERIFY(t.waitForTitle(QStringLiteral("Navigator Home")));
        t.markup()->addressLine()->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(t.nsole()->OLE1()->hasFocusInside());
        QVERIFY(!t.barShown(1));
        // The browser window's parent widget is the child window around it, which has the title
        // bar to press.
        QMdiSubWindow *other = qobject_cast<QMdiSubWindow *>(browser->parentWidget());
        QVERIFY(other);
        // The two are set side by side, the Navigator 10 pixels beyond the other's right edge, so
        // the press cannot land on the wrong one.
        other->move(0, 0);
        t.nsole()->subWindow()->move(other->width() + 10, 0);
        QWindow *window = t.frame->windowHandle();
        // The content's y is the height of the title bar above it. Half of that and a third of the
        // width give a point on the bar, away from its ends.
        const QPoint at = other->mapTo(t.frame, QPoint(other->width() / 3, other->widget()->y() / 2));
        QTest::mouseMove(window, at);
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QTRY_VERIFY(!t.nsole()->OLE1()->hasFocusInside());
        // Gives bars that come too early the time to appear, so that the two checks below mean
        // something while the button is still down.
        QTest::qWait(100);
        QVERIFY(!t.barShown(1));
        QVERIFY(!t.barShown(2));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        QTRY_VERIFY(t.barShown(1));
        QVERIFY(t.barShown(2));
        // Only the focus left: the Navigator window is still loaded, so going back into it can
        // hide the bars again.
        QVERIFY(t.nsole());
        // Back into the object: hidden again.
        t.markup()->addressLine()->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(!t.barShown(1));
        QVERIFY(!t.barShown(2));
    }

    void resizingKeepsTheObjectFilling()
    {
        NavFixture t;
        t.openNavigator();
        navigator::NavigatorWindow *window = t.nsole();
        QVERIFY(window);
        window->subWindow()->resize(500, 360);
        // Retried because the new size reaches the window and the object through Qt's layout and
        // resize events.
        QTRY_COMPARE(window->OLE1()->geometry(), window->rect());
        QCOMPARE(t.markup()->geometry(), window->OLE1()->rect());
        window->subWindow()->showMaximized();
        // The frame grows while the child is maximised, so the new size has to pass from the frame
        // to the child window and on to the object.
        t.frame->resize(t.frame->width() + 120, t.frame->height() + 80);
        QTRY_COMPARE(window->size(), window->subWindow()->contentsRect().size());
        QTRY_COMPARE(window->OLE1()->geometry(), window->rect());
        QCOMPARE(t.markup()->web()->width(), window->width());
    }

    void closeBoxShowsTheBarsNotTheSwitcher()
    {
        NavFixture t;
        t.openNavigator();
        navigator::NavigatorWindow *window = t.nsole();
        QVERIFY(window);
        QPointer<QMdiSubWindow> sub = window->subWindow();
        Counter16 &navTrayCount = t.app.subsystems().trayMode().navTrayCount();
        // A number that one closing could not count down to zero: 3 less 1 would leave 2, so the 0
        // below shows that the count is reset.
        navTrayCount.set(3);
        sub->close();

        QVERIFY(!t.nsole());
        // The accessor is null as soon as the window closes, while the child window is deleted a
        // little later.
        QTRY_VERIFY(sub.isNull());
        QVERIFY(t.barShown(1));
        QVERIFY(t.barShown(2));
        QCOMPARE(int(navTrayCount.value()), 0);
        QVERIFY(t.form4());
        // The close box leaves the switcher hidden; only the menu's way back shows it.
        QVERIFY(t.form4()->subWindow()->isHidden());
        QVERIFY(t.app.fakes.messages->shown.isEmpty());

        // Opening again loads a fresh window and object.
        t.openNavigator();
        QVERIFY(t.nsole());
        QVERIFY(t.waitForTitle(QStringLiteral("Navigator Home")));
        QCOMPARE(t.loadedCount(QStringLiteral("NSOLE")), 1); // the closed one left the list
        QCOMPARE(t.loadedCount(QStringLiteral("Form4")), 1);
    }

    void backToIeWindowsShowsTheSwitcherMaximised()
    {
        NavFixture t;
        t.openNavigator();
        navigator::NavigatorWindow *window = t.nsole();
        QVERIFY(window);
        // Guarded pointers, which turn null when the object and the child window are deleted. The
        // plain window pointer gives no such sign.
        QPointer<ole::EmbeddedObject> object = window->OLE1()->object();
        QPointer<QMdiSubWindow> sub = window->subWindow();
        window->IEW()->trigger();

        // Read before the retries below run the event loop, since window points to nothing once
        // its child window is deleted.
        QVERIFY(!window->OLE1()->hasObject()); // the object was deleted first
        QVERIFY(!t.nsole());
        QTRY_VERIFY(sub.isNull());
        QTRY_VERIFY(object.isNull());
        QVERIFY(t.barShown(1));
        QVERIFY(t.barShown(2));
        navigator::WindowSwitcher *switcher = t.form4();
        QVERIFY(switcher);
        QCOMPARE(switcher->windowTitle(), QStringLiteral("Pathlark Diagnostics Engine (Click here first)"));
        QVERIFY(navtest::isShownMaximized(switcher->subWindow()));
        QCOMPARE(t.frame->mdiArea()->currentSubWindow(), switcher->subWindow());
        QVERIFY(t.frame->isVisible());
        // The frame's own menus are back, with the switcher now the current child.
        QVERIFY(!t.shownMenus().contains(QStringLiteral("mnuNetscape")));
    }

    void trayFromTheNavigatorRefusesTheMenuUntilRestored()
    {
        // With a tray available the load sequence leaves the frame hidden in it, which is why the
        // frame is restored before the test proper.
        NavFixture t(true);
        navigator::TrayMode *tray = &t.app.subsystems().trayMode();
        QVERIFY(tray);
        QList<QMenu *> menusShown;
        // Records the menu that would be opened instead of opening it, so the test sees both an
        // offer and the lack of one.
        tray->showMenu = [&](QMenu *menu, const QPoint &) { menusShown << menu; };
        // Start-up went to the tray; come back to work.
        t.app.fakes.tray->sendMouseMessage(515);
        QVERIFY(t.frame->isVisible());
        t.openNavigator();
        navigator::NavigatorWindow *window = t.nsole();
        QVERIFY(window);

        window->NSSysTray()->trigger();
        // The count tells that it was the Navigator window that sent the program to the tray.
        QCOMPARE(int(tray->navTrayCount().value()), 1);
        QVERIFY(!t.frame->isVisible());
        QVERIFY(t.app.fakes.tray->isShown());
        QCOMPARE(t.app.fakes.tray->toolTip, QStringLiteral("Pathlark - by Quillfern"));

        // While the count is 1 this message brings no menu and leaves the frame hidden. The same
        // message is answered with mnuBar at the end of the test, after the count has gone back to
        // 0.
        t.app.fakes.tray->sendMouseMessage(517);
        QVERIFY(menusShown.isEmpty());
        QVERIFY(!t.frame->isVisible());

        t.app.fakes.tray->sendMouseMessage(515);
        QVERIFY(t.frame->isVisible());
        QVERIFY(!t.app.fakes.tray->isShown());
        QCOMPARE(int(tray->navTrayCount().value()), 0);
        // The trip to the tray keeps the Navigator window: the same one is there, neither closed
        // nor loaded again.
        QCOMPARE(t.nsole(), window);
        QVERIFY(window->subWindow()->isVisible());

        // The next time in the tray, by the frame's own way, the menu is offered again.
        t.frame->menuItem(QStringLiteral("Down"))->trigger();
        t.app.fakes.tray->sendMouseMessage(517);
        QCOMPARE(menusShown.size(), 1);
        QCOMPARE(menusShown.first()->objectName(), QStringLiteral("mnuBar"));
    }

    // Exit and the tray's "&Quit" both run ShutdownApp; its first step, which
    // the Navigator subsystem answers, closes the object before its window
    // goes, but only while the Navigator window has the program in the tray.
    void shutdownClosesTheObjectFirstWhenSentToTheTray_data()
    {
        QTest::addColumn<bool>("sentToTray");
        QTest::addColumn<QString>("command");
        QTest::newRow("sent to the tray, Quit") << true << QStringLiteral("mnuMain");
        QTest::newRow("sent to the tray, Exit") << true << QStringLiteral("exit");
        // The contrast to the other two: without the tray the object must still be active when its
        // window begins to close.
        QTest::newRow("not in the tray, Exit") << false << QStringLiteral("exit");
    }

    void shutdownClosesTheObjectFirstWhenSentToTheTray()
    {
        QFETCH(bool, sentToTray);
        QFETCH(QString, command);
        NavFixture t(true);
        // Start-up went to the tray; come back to work.
        t.app.fakes.tray->sendMouseMessage(515);
        QVERIFY(t.frame->isVisible());
        t.openNavigator();
        QVERIFY(t.waitForTitle(QStringLiteral("Navigator Home")));
        // Both may be gone after the shutdown, and the handler below asks the object for its
        // state, so it has to be able to see that it was deleted.
        QPointer<navigator::NavigatorMarkup> object = t.markup();
        QPointer<navigator::NavigatorWindow> window = t.nsole();
        // The object's state when its window's close handling begins.
        bool activeAtUnload = true;
        // The window is also the connection's context, so the handler, which refers to this
        // method's local variables, is dropped along with it.
        connect(window.data(), &navigator::NavigatorWindow::unloaded, window.data(),
                [&] { activeAtUnload = object && object->isActive(); });
        const Counter16 &navTrayCount = t.app.subsystems().trayMode().navTrayCount();
        if (sentToTray) {
            window->NSSysTray()->trigger();
            QCOMPARE(int(navTrayCount.value()), 1);
        }

        t.frame->menuItem(command)->trigger();
        // Sent to the tray, the object is closed before its window and the value is false.
        // Otherwise the window goes first and it is still true.
        QCOMPARE(activeAtUnload, !sentToTray);
        // The fake counts the request to end the process instead of ending it, so the test can
        // look at what the shutdown left. It must be asked exactly once.
        QCOMPARE(t.app.fakes.process->ends, 1);
        QVERIFY(!t.nsole());
        QCOMPARE(int(navTrayCount.value()), 0);
    }
};

PATHLARK_TEST(NavigatorWindowTest)

class WindowSwitcherTest : public QObject {
    Q_OBJECT

    // The switcher as "&Back to IE Windows" leaves it.
    static navigator::WindowSwitcher *showSwitcher(NavFixture &t)
    {
        t.openNavigator();
        // Null tells the caller that the Navigator did not open; the tests check for it before
        // they use the switcher.
        if (!t.nsole())
            return nullptr;
        t.nsole()->IEW()->trigger();
        return t.form4();
    }

private slots:
    void loadsWithItsButtons()
    {
        NavFixture t;
        // Loaded straight from the subsystem, with no Navigator window open, so the switcher does
        // not depend on one.
        navigator::WindowSwitcher *switcher = t.nav->loadWindowSwitcher();
        QVERIFY(switcher);
        QVERIFY(switcher->subWindow()->isHidden());
        QCOMPARE(switcher->Label1()->text(),
                 QStringLiteral("When switching from a Navigator window to an IE window click here first."));
        QVERIFY(toolbarStyle(switcher->Tb()) & ToolbarFlatStyle);
        QCOMPARE(switcher->Tb()->objectName(), QStringLiteral("Tb"));
        QCOMPARE(switcher->Tb()->iconSize(), QSize(32, 32));
        QStringList seen;
        // Positions count from 1 and the separator takes one of them. It is at position 4, which
        // puts the button with tag 4 at position 5.
        for (int position = 1; position <= switcher->buttonCount(); ++position) {
            QAction *button = switcher->button(position);
            seen << (button->isSeparator() ? QStringLiteral("-")
                                           : button->data().toString() + QLatin1Char(' ') + button->toolTip());
            if (!button->isSeparator())
                QVERIFY(!button->icon().isNull());
        }
        // The tags do not follow the positions: the first button carries 2 and the second 1.
        QCOMPARE(seen, (QStringList{QStringLiteral("2 Business & Finance"), QStringLiteral("1 News & Information"),
                                    QStringLiteral("3 Software & Net Resources"), QStringLiteral("-"),
                                    QStringLiteral("4 Search the Net"), QStringLiteral("5 Internet Newsgroups"),
                                    QStringLiteral("6 Techo News")}));
        QCOMPARE(t.loadedCount(QStringLiteral("Form4")), 1);
        // Asked again, the same one.
        QCOMPARE(t.nav->loadWindowSwitcher(), switcher);
    }

    void eachButtonShowsItsWindow_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("slot");
        // The numbers are positions, not tags. Position 4 is left out because the separator is
        // there.
        QTest::newRow("1 business") << 1 << QStringLiteral("Business");
        QTest::newRow("2 news") << 2 << QStringLiteral("News");
        QTest::newRow("3 tools") << 3 << QStringLiteral("Tool");
        QTest::newRow("5 search") << 5 << QStringLiteral("Search");
        QTest::newRow("6 newsgroups") << 6 << QStringLiteral("Sift");
        QTest::newRow("7 IT news") << 7 << QStringLiteral("Comic");
    }

    void eachButtonShowsItsWindow()
    {
        QFETCH(int, position);
        QFETCH(QString, slot);
        NavFixture t;
        navigator::WindowSwitcher *switcher = showSwitcher(t);
        QVERIFY(switcher);
        QVERIFY(navtest::isShownMaximized(switcher->subWindow()));
        // slotWindowIfLoaded only looks, so asking here does not itself make the window that the
        // button is to open.
        QVERIFY(!t.frame->slotWindowIfLoaded(slot)); // never opened before
        // Hidden beforehand, so that finding them shown afterwards is the button's doing.
        t.frame->tb2()->setVisible(false);
        t.frame->addressBox()->setVisible(false);

        switcher->button(position)->trigger();

        BrowserWindow *window = t.frame->slotWindowIfLoaded(slot);
        QVERIFY(window);
        QVERIFY(navtest::isShownMaximized(window->subWindow()));
        QCOMPARE(t.frame->mdiArea()->currentSubWindow(), window->subWindow());
        QVERIFY(window->web()->url().isEmpty()); // an empty window: no page loaded
        // The switcher steps aside once it has been used, and the opened window becomes the
        // current one in its place.
        QVERIFY(switcher->subWindow()->isHidden());
        QVERIFY(!t.frame->tb2()->isHidden());
        QVERIFY(!t.frame->addressBox()->isHidden());
        // Only that one slot was filled.
        for (const QString &other : MainFrame::SlotNames)
            if (other != slot)
                QVERIFY2(!t.frame->slotWindowIfLoaded(other), qPrintable(other));
    }

    void buttonMaximisesTheWindowItself()
    {
        // Nothing maximised for the new window to follow: a switcher shown as
        // a plain child window.
        NavFixture t;
        navigator::WindowSwitcher *switcher = t.nav->loadWindowSwitcher();
        QVERIFY(switcher);
        // A QMdiArea passes the maximised state on from one active child to the next. With the
        // switcher at normal size there is none to pass on, so the button has to maximise the
        // window itself.
        switcher->subWindow()->showNormal();
        QVERIFY(!switcher->subWindow()->isMaximized());
        // Position 5 is the search button, after the separator at 4.
        switcher->button(5)->trigger();
        BrowserWindow *window = t.frame->slotWindowIfLoaded(QStringLiteral("Search"));
        QVERIFY(window);
        QVERIFY(navtest::isShownMaximized(window->subWindow()));
        QVERIFY(switcher->subWindow()->isHidden());
    }

    void windowWithAPageKeepsIt()
    {
        NavFixture t;
        const QUrl page = t.app.writePage(QStringLiteral("news.html"), QStringLiteral("News Page"));
        // Unlike slotWindowIfLoaded, this makes the window if need be, so the slot is filled
        // before the switcher is used.
        BrowserWindow *news = t.frame->slotWindow(QStringLiteral("News"));
        QVERIFY(testsupport::loadAndWait(news->web(), page));
        navigator::WindowSwitcher *switcher = showSwitcher(t);
        QVERIFY(switcher);
        switcher->button(2)->trigger();
        // The same window with its page still in it: the button neither made a new one nor emptied
        // the old.
        QCOMPARE(t.frame->slotWindowIfLoaded(QStringLiteral("News")), news);
        QVERIFY(navtest::isShownMaximized(news->subWindow()));
        QCOMPARE(news->web()->title(), QStringLiteral("News Page"));
    }

    void otherTagsOnlyHideTheSwitcher_data()
    {
        QTest::addColumn<QString>("tag");
        // None of these is one of the tags 1 to 6 that the switcher's own buttons carry; the last
        // row has no tag at all.
        QTest::newRow("intranet") << QStringLiteral("11");
        QTest::newRow("ICQ") << QStringLiteral("9");
        QTest::newRow("Navigator") << QStringLiteral("10");
        QTest::newRow("separator's") << QStringLiteral("7");
        QTest::newRow("none") << QString();
    }

    void otherTagsOnlyHideTheSwitcher()
    {
        QFETCH(QString, tag);
        NavFixture t;
        navigator::WindowSwitcher *switcher = showSwitcher(t);
        QVERIFY(switcher);
        // Stands on no toolbar and carries only the tag, so tags that no button has can be given
        // to the click handler directly.
        QAction probe;
        probe.setData(tag);
        switcher->Tb_ButtonClick(&probe);
        QVERIFY(switcher->subWindow()->isHidden());
        for (const QString &slot : MainFrame::SlotNames)
            QVERIFY2(!t.frame->slotWindowIfLoaded(slot), qPrintable(slot));
        // Tag 10 opens the Navigator from the category toolbar, but here it must not.
        QVERIFY(!t.nsole());
    }

    void staysHiddenUntilBackToIeWindows()
    {
        NavFixture t;
        navigator::WindowSwitcher *switcher = showSwitcher(t);
        QVERIFY(switcher);
        switcher->button(1)->trigger();
        QVERIFY(switcher->subWindow()->isHidden());
        // Opening the Navigator again does not bring it up; leaving it does.
        t.openNavigator();
        QVERIFY(t.nsole());
        // The switcher used before is still the one loaded; opening the Navigator again makes no
        // second one and does not show it.
        QCOMPARE(t.form4(), switcher);
        QVERIFY(switcher->subWindow()->isHidden());
        t.nsole()->IEW()->trigger();
        QCOMPARE(t.form4(), switcher);
        QVERIFY(navtest::isShownMaximized(switcher->subWindow()));
        QCOMPARE(t.loadedCount(QStringLiteral("Form4")), 1);
    }
};

PATHLARK_TEST(WindowSwitcherTest)

class NavigatorMarkupTest : public QObject {
    Q_OBJECT

private slots:
    void browsesWithItsOwnControls()
    {
        NavFixture t;
        t.openNavigator();
        QVERIFY(t.waitForTitle(QStringLiteral("Navigator Home")));
        navigator::NavigatorMarkup *object = t.markup();
        const QUrl second = t.app.writePage(QStringLiteral("second.html"), QStringLiteral("Second Page"),
                                            QStringLiteral("<p id=\"n\">0</p>"));

        // The address line.
        object->addressLine()->setText(second.toLocalFile());
        QTest::keyClick(object->addressLine(), Qt::Key_Return);
        QVERIFY(t.waitForTitle(QStringLiteral("Second Page")));
        QTRY_COMPARE(object->addressLine()->text(), second.toString());
        // The history may be updated after the title has come. The action is waited for because
        // triggering it while disabled would do nothing.
        QVERIFY(testsupport::waitUntil([object] { return object->backAction()->isEnabled(); }, 20000));

        object->backAction()->trigger();
        QVERIFY(t.waitForTitle(QStringLiteral("Navigator Home")));
        QVERIFY(testsupport::waitUntil([object] { return object->forwardAction()->isEnabled(); }, 20000));
        object->forwardAction()->trigger();
        QVERIFY(t.waitForTitle(QStringLiteral("Second Page")));

        // Reload brings a fresh copy of the page. The page is read again and
        // again until it answers: a title can come before the page is ready.
        const auto counter = [object] {
            // Gives an empty text while the element is not there yet, so the callers' retries go
            // on instead of meeting a script error.
            return testsupport::evaluate(
                       object->web()->page(),
                       QStringLiteral("(function(){ var n = document.getElementById('n'); return n ? n.textContent : ''; })()"),
                       2000)
                .toString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(counter(), QStringLiteral("0"), 20000);
        // Changes the loaded document only, not the file. Once 1 has been read back, a later 0 can
        // come only from a fresh copy of the page.
        object->web()->page()->runJavaScript(QStringLiteral("document.getElementById('n').textContent = '1'"));
        QTRY_COMPARE_WITH_TIMEOUT(counter(), QStringLiteral("1"), 20000);
        object->reloadAction()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(counter(), QStringLiteral("0"), 20000);

        // With nowhere further forward, forward does nothing.
        object->forwardAction()->trigger();
        // The last page of the history must still be showing, with its title unchanged.
        QCOMPARE(object->web()->title(), QStringLiteral("Second Page"));
    }

    void stopEndsALoad()
    {
        // A page that never finishes arriving.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> held;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            // The sockets are accepted and then neither answered nor closed, which keeps the load
            // pending. They remain children of the server, and it deletes them.
            while (QTcpSocket *socket = server.nextPendingConnection())
                held << socket;
        });
        NavFixture t;
        t.openNavigator();
        QVERIFY(t.waitForTitle(QStringLiteral("Navigator Home")));
        navigator::NavigatorMarkup *object = t.markup();
        // Made before the address is entered, so it holds just this load's end and not the start
        // page's.
        QSignalSpy finished(object->web()->page(), &QWebEnginePage::loadFinished);
        object->addressLine()->setText(QStringLiteral("http://127.0.0.1:%1/slow").arg(server.serverPort()));
        QTest::keyClick(object->addressLine(), Qt::Key_Return);
        // A held socket shows that the connection has reached the server, so the stop that follows
        // meets a load under way and not one still to begin.
        QTRY_VERIFY_WITH_TIMEOUT(!held.isEmpty(), 20000);
        QTRY_VERIFY(object->stopAction()->isEnabled());
        object->stopAction()->trigger();
        QVERIFY(finished.wait(20000));
        // The signal's argument tells whether the load succeeded; a stopped load ends with false.
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(!object->stopAction()->isEnabled());
    }

    void keepsItsCookiesApartFromTheBrowserWindows()
    {
        QHttpServer server;
        server.route(QStringLiteral("/set"), [] {
            QHttpServerResponse response("text/html", "<html><head><title>set</title></head><body>set</body></html>");
            // Max-Age makes it a lasting cookie instead of one for the session, and the path /
            // lets the page at /show see it as well.
            response.setHeader("Set-Cookie", "navtaste=kept; Max-Age=3600; Path=/");
            return response;
        });
        server.route(QStringLiteral("/show"), [] {
            // The page's script puts the cookies it can see into the title, where the test can
            // read them. The ? stands until the script has run.
            return QHttpServerResponse(
                "text/html", "<html><head><title>?</title><script>document.title = 'cookies:' + document.cookie;"
                             "</script></head><body>show</body></html>");
        });
        const quint16 port = server.listen(QHostAddress::LocalHost);
        QVERIFY(port != 0);
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);

        NavFixture t;
        QVERIFY(t.nav->markupProfile() != t.app.context().browserProfile());
        // A profile on the record, with a storage name of its own: its cookies are kept on disk,
        // in another folder than the browser windows' ones.
        QVERIFY(!t.nav->markupProfile()->isOffTheRecord());
        QCOMPARE(t.nav->markupProfile()->storageName(), QStringLiteral("navigator"));
        QVERIFY(t.nav->markupProfile()->persistentStoragePath() != t.app.context().browserProfile()->persistentStoragePath());

        t.openNavigator();
        QVERIFY(t.waitForTitle(QStringLiteral("Navigator Home")));
        QVERIFY(testsupport::loadAndWait(t.markup()->web(), QUrl(base + QStringLiteral("/set"))));
        QVERIFY(testsupport::loadAndWait(t.markup()->web(), QUrl(base + QStringLiteral("/show"))));
        // First shows that the cookie was really stored. Without this the empty answer from the
        // browser window would prove nothing.
        QTRY_COMPARE_WITH_TIMEOUT(t.markup()->web()->title(), QStringLiteral("cookies:navtaste=kept"), 20000);

        BrowserWindow *browser = testsupport::openBrowserWindow(t.frame);
        QVERIFY(testsupport::loadAndWait(browser->web(), QUrl(base + QStringLiteral("/show"))));
        // The same page from the same host and port, but nothing follows the colon, since this
        // window uses the other profile. The unchanged ? would not match, so the script must have
        // run.
        QTRY_COMPARE_WITH_TIMEOUT(browser->web()->title(), QStringLiteral("cookies:"), 20000);
    }
};

PATHLARK_TEST(NavigatorMarkupTest)

#include "test_navigator_window.moc"
