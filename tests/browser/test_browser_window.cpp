// SPDX-License-Identifier: GPL-3.0-or-later
// Browser child windows and the navigation commands, on real web views showing
// pages the test writes.
#include "shell/app_context.h"
#include "app/main_frame.h"
#include "app/status_panel.h"
#include "browser/address_box.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"

#include <QAction>
#include <QDir>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineHistory>

using testsupport::AppFixture;
using testsupport::openBrowserWindow;
using testsupport::loadAndWait;
using testsupport::clickPage;

namespace {

// Toolbar buttons are found by objectName, and every action that matches is triggered. A key that
// matches nothing is passed over in silence, so spell it exactly as the toolbar does, above all in
// tests that expect no effect.
void clickToolbar(MainFrame *frame, const char *key)
{
    for (QAction *a : frame->tb2()->actions())
        if (a->objectName() == QLatin1String(key))
            a->trigger();
}

// The frame loaded with quiet settings, shown and active; null when it did
// not become the active window.
MainFrame *quietActiveFrame(AppFixture &f)
{
    // The settings are written before the frame is loaded, an order the other tests here keep too.
    f.writeSettings(testsupport::quietSettings());
    MainFrame *frame = f.loadFrame();
    frame->show();
    // Widgets get the keyboard focus only in an active window, so the tests about focus and page
    // clicks start here. Callers check the pointer with QVERIFY, which leaves the test before a
    // null frame is used.
    return QTest::qWaitForWindowActive(frame) ? frame : nullptr;
}

} // namespace

// Tests the address box on its own, with no frame around it: which navigations enter its list, how
// typed text becomes a URL, and which signals count as the user choosing an entry. Qt Test runs a
// slot once for each row of its _data partner, and the column names and types there must match the
// QFETCH lines.
class AddressBoxTest : public QObject {
    Q_OBJECT

private slots:
    void listRules_data()
    {
        QTest::addColumn<QStringList>("navigations");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("in order of first sight")
            << QStringList{"http://a.test/", "http://b.test/"} << QStringList{"http://a.test/", "http://b.test/"};
        QTest::newRow("an address already there is not added again")
            << QStringList{"http://a.test/", "http://b.test/", "http://a.test/"}
            << QStringList{"http://a.test/", "http://b.test/"};
        QTest::newRow("letter case makes a new entry")
            << QStringList{"http://a.test/Page", "http://a.test/page"}
            << QStringList{"http://a.test/Page", "http://a.test/page"};
        // The list compares addresses as they are given, with no trimming, unlike addressUrl,
        // which drops the blanks around typed text.
        QTest::newRow("trailing blank differs") << QStringList{"x", "x "} << QStringList{"x", "x "};
    }

    void listRules()
    {
        QFETCH(QStringList, navigations);
        QFETCH(QStringList, list);
        AddressBox box;
        for (const QString &url : navigations)
            box.recordNavigation(url);
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items << box.itemText(i);
        // In the second row a, b and a are recorded: the list stays at a, b while the text returns
        // to a. List and text are therefore compared separately.
        QCOMPARE(items, list);
        QCOMPARE(box.currentText(), navigations.last()); // the text is the latest, added or not
        QCOMPARE(box.lineEdit()->cursorPosition(), 0);   // shown from its start
    }

    void typedAddresses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("page");
        QTest::newRow("host only") << "www.example.org" << "http://www.example.org";
        QTest::newRow("host and path") << "example.org/page" << "http://example.org/page";
        QTest::newRow("address and port") << "127.0.0.1:8000/x" << "http://127.0.0.1:8000/x";
        // QUrl by itself would read "localhost" as a scheme and "8000/x" as its path, so text of
        // this shape has to be recognised as a host and port before it is parsed.
        QTest::newRow("localhost and port") << "localhost:8000/x" << "http://localhost:8000/x";
        QTest::newRow("blanks around") << "  example.org  " << "http://example.org";
        QTest::newRow("full address") << "https://example.org/a?b=c" << "https://example.org/a?b=c";
        QTest::newRow("file address") << "file:///tmp/a.html" << "file:///tmp/a.html";
        // The expected text goes through QUrl as well, which encodes the blank as %20, so the
        // comparison is between URLs and not between spellings.
        QTest::newRow("absolute path") << "/tmp/a b.html" << "file:///tmp/a b.html";
        // Without a leading slash the text is taken as a host, even when it looks like a file
        // name.
        QTest::newRow("bare word") << "notes.html" << "http://notes.html";
    }

    void typedAddresses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, page);
        QCOMPARE(addressUrl(typed), QUrl(page));
        // Text made up of blanks gives an invalid URL, which a caller can test for before
        // navigating. The check does not depend on the row.
        QVERIFY(!addressUrl(QStringLiteral("   ")).isValid());
    }

    // An editable QComboBox answers editingFinished by looking its text up in the list and, on a
    // match other than the current entry, emitting activated. That signal also comes when the
    // field loses the focus, so passing it on as a choice would navigate when the user merely
    // leaves the box.
    void leavingTheBoxChoosesNothing()
    {
        AddressBox box;
        box.recordNavigation(QStringLiteral("http://a.example/"));
        box.recordNavigation(QStringLiteral("http://b.example/"));
        QSignalSpy chosen(&box, &AddressBox::entryChosen);
        // The text equals an entry other than the current one, as after Enter.
        emit box.lineEdit()->editingFinished();
        QCOMPARE(chosen.count(), 0);
        // Setting the index from code is no choice either: the count of 1 below comes from the
        // activated signal alone.
        box.setCurrentIndex(0);
        emit box.activated(1); // the list still chooses
        QCOMPARE(chosen.count(), 1);
    }

    // By default an editable QComboBox inserts its text as a new item on Return. Here entries come
    // from recordNavigation, so text that was typed but led to no navigation must stay out of the
    // list.
    void typingDoesNotAddToTheList()
    {
        AddressBox box;
        box.show();
        QTest::keyClicks(box.lineEdit(), QStringLiteral("typed.example"));
        QTest::keyClick(box.lineEdit(), Qt::Key_Return);
        QCOMPARE(box.count(), 0);
        QCOMPARE(box.currentText(), QStringLiteral("typed.example"));
    }
};

// Tests browser child windows inside a loaded frame: when a caption follows the page title, how
// page events reach the shared address box and status panel, and how pages open further windows.
// Focus, layout and page loads finish through the event loop, so expected changes are awaited with
// QTRY macros, while things that must stay as they are get compared after a known event has
// passed.
class BrowserWindowTest : public QObject {
    Q_OBJECT

private slots:
    void captionFollowsTheTitleAtFocusAndActivation()
    {
        AppFixture f;
        MainFrame *frame = quietActiveFrame(f);
        QVERIFY(frame);
        BrowserWindow *w = openBrowserWindow(frame);
        QVERIFY(loadAndWait(w->web(), f.writePage("alpha.html", "Alpha")));
        // Hidden by hand, so that finding it visible after the page takes the focus shows that the
        // focus brought it back.
        frame->menu(QStringLiteral("File"))->menuAction()->setVisible(false);

        // Another navigation does not touch the caption by itself.
        QVERIFY(loadAndWait(w->web(), f.writePage("beta.html", "Beta")));
        QVERIFY(w->caption() != QLatin1String("Beta"));

        w->web()->setFocus();
        QTRY_COMPARE(w->caption(), QStringLiteral("Beta"));
        QVERIFY(frame->menu(QStringLiteral("File"))->menuAction()->isVisible());
        QCOMPARE(w->subWindow()->windowTitle(), QStringLiteral("Beta"));

        // Activation sets the caption too.
        BrowserWindow *other = openBrowserWindow(frame);
        QVERIFY(loadAndWait(w->web(), f.writePage("gamma.html", "Gamma")));
        // Going to the other window first makes the return a real change of active window;
        // QMdiArea does nothing when asked to activate the window that is already active.
        frame->mdiArea()->setActiveSubWindow(other->subWindow());
        frame->mdiArea()->setActiveSubWindow(w->subWindow());
        QTRY_COMPARE(w->caption(), QStringLiteral("Gamma"));
    }

    // The focus that comes back to the page from a menu or from another
    // window is no new focus: the page kept the frame's focus all along, and
    // its window keeps its caption. Focus that comes from elsewhere in the
    // frame does take the page's new title.
    void focusComingBackIsNoNewFocus_data()
    {
        // The value of away picks a branch in the test below, and anything other than "menu bar"
        // or "window" takes the address box branch. The renamed column tells whether the caption
        // should move from Alpha to Beta.
        QTest::addColumn<QString>("away");
        QTest::addColumn<bool>("renamed");
        QTest::newRow("the menu bar") << "menu bar" << false;
        QTest::newRow("another window") << "window" << false;
        QTest::newRow("the address box") << "text1" << true;
    }

    void focusComingBackIsNoNewFocus()
    {
        QFETCH(QString, away);
        QFETCH(bool, renamed);
        AppFixture f;
        MainFrame *frame = quietActiveFrame(f);
        QVERIFY(frame);
        BrowserWindow *w = openBrowserWindow(frame);
        QVERIFY(loadAndWait(w->web(), f.writePage("alpha.html", "Alpha")));
        // The web view hands its focus on to an inner widget, its focusProxy. That widget receives
        // the focus events, so the test sets and checks the focus there.
        QWidget *page = w->web()->focusProxy();
        QVERIFY(page);
        page->setFocus();
        QTRY_COMPARE(w->caption(), QStringLiteral("Alpha"));
        QVERIFY(loadAndWait(w->web(), f.writePage("beta.html", "Beta")));
        // The starting point for all rows: the page is already titled Beta while the window still
        // says Alpha, so a caption taken from the page would show.
        QCOMPARE(w->caption(), QStringLiteral("Alpha"));

        QWidget other;
        if (away == u"menu bar") {
            // As the menu bar takes the keys (Alt, Escape out of a menu) and gives them back.
            frame->menuBar()->setFocus(Qt::MenuBarFocusReason);
            QTRY_VERIFY(frame->menuBar()->hasFocus());
            // This return carries MenuBarFocusReason, while the plain setFocus() in the address
            // box branch carries OtherFocusReason. Keep the reasons apart, or the two rows no
            // longer describe different events.
            page->setFocus(Qt::MenuBarFocusReason);
        } else if (away == u"window") {
            // As a message box comes up over the frame and goes.
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            other.hide();
            // No setFocus here: Qt gives the focus back to the widget that had it when the frame
            // becomes active again, and that return is what the row is about.
            frame->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(frame));
        } else {
            frame->addressBox()->setFocus();
            QTRY_VERIFY(frame->addressBox()->hasFocus());
            page->setFocus();
        }
        QTRY_VERIFY(page->hasFocus());
        // A change can be waited for, but an unchanged caption can only be compared. Waiting first
        // until the page has the focus keeps the second comparison from running before the focus
        // has returned.
        if (renamed)
            QTRY_COMPARE(w->caption(), QStringLiteral("Beta"));
        else
            QCOMPARE(w->caption(), QStringLiteral("Alpha"));
    }

    void aPageNotYetNamedKeepsTheCaption()
    {
        AppFixture f;
        MainFrame *frame = quietActiveFrame(f);
        QVERIFY(frame);
        BrowserWindow *w = openBrowserWindow(frame);
        w->setCaption(QStringLiteral("Pathlark Help Page"));
        QVERIFY(w->web()->LocationName().isEmpty());
        frame->mdiArea()->setActiveSubWindow(w->subWindow());
        w->web()->setFocus();
        // The focus must have arrived before the caption is compared, or its being unchanged would
        // prove nothing. It may be reported by the view or by its inner widget.
        QTRY_VERIFY(w->web()->hasFocus() || w->web()->focusProxy()->hasFocus());
        QCOMPARE(w->caption(), QStringLiteral("Pathlark Help Page"));
        // Named, the page gives the window its name at the next focus.
        QVERIFY(loadAndWait(w->web(), f.writePage("named.html", "Named")));
        // The page may still hold the focus, and setting it again would then send no focus event.
        // Giving it to the frame first makes the next line a new focus.
        frame->setFocus();
        w->web()->setFocus();
        QTRY_COMPARE(w->caption(), QStringLiteral("Named"));
    }

    void newWindowHasNoCaption()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        // Looked at straight from createBrowserWindow, before a page, a focus or an activation
        // could give it a name.
        BrowserWindow *w = frame->createBrowserWindow();
        QCOMPARE(w->caption(), QString());
        QCOMPARE(w->objectName(), QStringLiteral("form1"));
        QCOMPARE(w->web()->objectName(), QStringLiteral("Web1"));
    }

    void navigationsFeedTheAddressBox()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        BrowserWindow *front = openBrowserWindow(frame);
        BrowserWindow *back = frame->createBrowserWindow(); // never shown: a background window
        const QUrl one = f.writePage("one.html", "One");
        const QUrl two = f.writePage("two.html", "Two");
        QVERIFY(loadAndWait(front->web(), one));
        QVERIFY(loadAndWait(back->web(), two));
        AddressBox *box = frame->addressBox();
        QCOMPARE(box->currentText(), two.toString()); // the latest of any window
        QVERIFY(loadAndWait(front->web(), one));
        // Three navigations, one, two and one again, leave two entries in order of first sight,
        // whichever window they came from. The text follows the last of them.
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), one.toString());
        QCOMPARE(box->itemText(1), two.toString());
        QCOMPARE(box->currentText(), one.toString());
    }

    void busyThenIdlePictures()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        BrowserWindow *w = openBrowserWindow(frame);
        QList<bool> busyAtProgress;
        // Qt calls slots in the order they were connected, so handlers connected while the window
        // was made have already run when this one samples the pictures. The frame is never shown
        // in this test, hence isVisibleTo(frame): plain isVisible() would be false throughout.
        connect(w->web(), &WebView::ProgressChange, frame,
                [&] { busyAtProgress << (frame->image3()->isVisibleTo(frame) && frame->panel1()->pictureName() == "Image3"); });
        QCOMPARE(frame->panel1()->pictureName(), QStringLiteral("Image2"));
        QVERIFY(loadAndWait(w->web(), f.writePage("busy.html", "Busy")));
        // An empty list contains no false either, so the next check means something only once at
        // least one progress report has been sampled.
        QVERIFY(!busyAtProgress.isEmpty());
        QVERIFY(!busyAtProgress.contains(false));
        QTRY_COMPARE(frame->panel1()->pictureName(), QStringLiteral("Image2"));
        QVERIFY(!frame->image3()->isVisibleTo(frame));

        // A progress report after the status text leaves the busy picture up.
        emit w->web()->ProgressChange(100, 100);
        QCOMPARE(frame->panel1()->pictureName(), QStringLiteral("Image3"));
        // Status text from any window, in the background too, replaces the panel's text.
        BrowserWindow *background = frame->createBrowserWindow();
        // The signal is sent by hand from a window that was never shown. It also ends the busy
        // state: the Image3 left by the progress report above gives way to Image2.
        emit background->web()->StatusTextChange(QStringLiteral("from the background"));
        QCOMPARE(frame->panel1()->text(), QStringLiteral("from the background"));
        QCOMPARE(frame->panel1()->pictureName(), QStringLiteral("Image2"));
    }

    void resizeKeepsTheFit()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        BrowserWindow *w = openBrowserWindow(frame);
        // The sub-window's size includes its own border and title bar, so the view is compared
        // with the BrowserWindow inside it and not with 420 by 300.
        w->subWindow()->resize(420, 300);
        QTRY_COMPARE(w->web()->size(), w->size());
        QCOMPARE(w->web()->pos(), QPoint(0, 0));
    }

    // What a tag means is its giver's business (the ICQ window's is the
    // category toolbar's): the window only says, once, that it closes.
    void closingAWindowSaysSoOnce()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        BrowserWindow *w = openBrowserWindow(frame);
        w->setTag(QStringLiteral("ICQ"));
        // The spy keeps its own record of the signal, so the count can be read after the close
        // without using w.
        QSignalSpy unloaded(w, &BrowserWindow::unloaded);
        w->subWindow()->close();
        QCOMPARE(unloaded.count(), 1);
    }

    // On the user's click: without one the window is refused (PopupsTest).
    void pageOpeningAWindowGetsAChildWindow()
    {
        AppFixture f;
        MainFrame *frame = quietActiveFrame(f);
        QVERIFY(frame);
        BrowserWindow *w = openBrowserWindow(frame);
        w->maximize();
        const QUrl target = f.writePage("target.html", "Target");
        // The block starts at the page's top left corner and measures 300 by 100 pixels, so the
        // click at (40, 40) lands on it. The maximized window leaves room for that point.
        const QUrl opener = f.writePage(
            "opener.html", "Opener",
            QStringLiteral("<div style=\"position:absolute;left:0;top:0;width:300px;height:100px\""
                           " onclick=\"window.open('%1', 'named')\">open</div>")
                .arg(target.toString()));
        QVERIFY(loadAndWait(w->web(), opener));
        const int before = frame->browserWindows().size();
        QVERIFY(clickPage(w->web(), QPoint(40, 40)));
        QTRY_COMPARE_WITH_TIMEOUT(frame->browserWindows().size(), before + 1, 15000);
        BrowserWindow *opened = frame->browserWindows().last();
        // The new window appears before its page has an address, so the window count and the URL
        // are awaited one after the other.
        QTRY_COMPARE_WITH_TIMEOUT(opened->web()->url(), target, 15000);
        QCOMPARE(frame->activeBrowserWindow(), opened);
    }

    void contextMenuOpensALinkInANewChildWindow()
    {
        AppFixture f;
        MainFrame *frame = quietActiveFrame(f);
        QVERIFY(frame);
        BrowserWindow *w = openBrowserWindow(frame);
        w->maximize();
        const QUrl target = f.writePage("linked.html", "Linked");
        const QUrl page = f.writePage(
            "links.html", "Links",
            QStringLiteral("<a href=\"%1\" style=\"position:absolute;left:0;top:0;width:300px;height:100px;"
                           "display:block\">linked page</a>")
                .arg(target.toString()));
        QVERIFY(loadAndWait(w->web(), page));
        QWidget *surface = w->web()->focusProxy();
        QVERIFY(surface);
        const int before = frame->browserWindows().size();
        // The web view's own menu, as a right click on the link raises it.
        QTest::mouseClick(surface, Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
        // The request comes back from the page some time after the click, and until then the
        // pointer may be null, so it is tested first. Comparing the link makes sure the click hit
        // the anchor.
        QTRY_VERIFY_WITH_TIMEOUT(w->web()->lastContextMenuRequest()
                                     && w->web()->lastContextMenuRequest()->linkUrl() == target,
                                 10000);
        // The caller owns this menu and deletes it below. The action belongs to the page, not to
        // the menu, so it can still be triggered after the delete.
        QMenu *menu = w->web()->createStandardContextMenu();
        QAction *open = w->web()->pageAction(QWebEnginePage::OpenLinkInNewWindow);
        QVERIFY(menu->actions().contains(open));
        delete menu;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *popup = qobject_cast<QMenu *>(top); popup && popup->isVisible())
                popup->close(); // the menu the right click raised
        // The page action works on the link of the last context menu request, which is why that
        // request had to be seen before this step.
        open->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(frame->browserWindows().size(), before + 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(frame->browserWindows().last()->web()->url(), target, 15000);
    }
};

// Tests the commands that reach the active browser window from the toolbar, the menus and the
// address box, and how they differ: the same command may speak or stay silent depending on where
// it was given. Messages, file dialogs and the external browser are replaced by the fixture's
// fakes, which record each call for the checks.
class NavigationCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void backWithNoHistory()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        BrowserWindow *w = openBrowserWindow(frame);
        QVERIFY(loadAndWait(w->web(), f.writePage("only.html", "Only")));

        // With a single page loaded there is nothing to go to in either direction. The menu comes
        // first, while the count of messages is still zero; the toolbar's Back and Forward then
        // add one each.
        frame->menuItem(QStringLiteral("GoBack"))->trigger();
        frame->menuItem(QStringLiteral("GoForward"))->trigger();
        QCOMPARE(f.fakes.messages->shown.size(), 0); // the Go menu stays silent

        clickToolbar(frame, "Back");
        QCOMPARE(f.fakes.messages->shown.size(), 1);
        // This refers to an element of the fake's list. It is read before the next toolbar click,
        // because a further message may make the list move its elements.
        const platform::MessageRequest &m = f.fakes.messages->shown.first();
        QCOMPARE(m.text, QStringLiteral("No more pages in the history for this Web Window!"));
        QCOMPARE(m.buttons, platform::MessageButtons::Ok);
        QVERIFY(m.title.isEmpty()); // the application's title, "Pathlark"
        clickToolbar(frame, "Forward");
        QCOMPARE(f.fakes.messages->shown.size(), 2);
    }

    void backAndForwardWalkTheHistory()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        BrowserWindow *w = openBrowserWindow(frame);
        const QUrl a = f.writePage("a.html", "A");
        const QUrl b = f.writePage("b.html", "B");
        QVERIFY(loadAndWait(w->web(), a));
        QVERIFY(loadAndWait(w->web(), b));
        QSignalSpy loaded(w->web()->page(), &QWebEnginePage::loadFinished);
        clickToolbar(frame, "Back");
        // History navigation is asynchronous. Until the view is back on a there is no page ahead,
        // so going forward earlier would have nowhere to go.
        QTRY_COMPARE(w->web()->url(), a);
        frame->menuItem(QStringLiteral("GoForward"))->trigger();
        QTRY_COMPARE(w->web()->url(), b);
        QCOMPARE(f.fakes.messages->shown.size(), 0);
    }

    void withoutAWindowNothingHappens()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        // With a window but no history, toolbar Back shows a message; with no window at all even
        // that stays away. The six buttons and their six menu counterparts must also leave the
        // frame's title alone.
        for (const char *key : {"Back", "Forward", "Stop", "Refresh", "Home", "Search"})
            clickToolbar(frame, key);
        for (const char *item : {"GoBack", "GoForward", "GoRefresh", "GoHome", "GoSearch", "GoStop"})
            frame->menuItem(QString::fromLatin1(item))->trigger();
        QCOMPARE(f.fakes.messages->shown.size(), 0);
        QCOMPARE(frame->windowTitle(), QStringLiteral("Pathlark"));
    }

    void stopFromTheGoMenuSetsTheFrameCaption()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        BrowserWindow *w = openBrowserWindow(frame);
        QVERIFY(loadAndWait(w->web(), f.writePage("titled.html", "Titled Page")));
        // The toolbar's Stop goes first, while the title is still the plain one. After the menu's
        // Stop has put the page title there, this check could no longer tell the two apart.
        clickToolbar(frame, "Stop");
        QCOMPARE(frame->windowTitle(), QStringLiteral("Pathlark"));
        frame->menuItem(QStringLiteral("GoStop"))->trigger();
        QCOMPARE(frame->windowTitle(), QStringLiteral("Titled Page"));
    }

    void enterInTheAddressBoxNavigatesTheActiveWindow()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        frame->show();
        BrowserWindow *w = openBrowserWindow(frame);
        const QUrl page = f.writePage("typed.html", "Typed");
        // Counted before Return is pressed, to show that the address loads in the active window
        // and opens no other.
        const int windows = frame->browserWindows().size();
        QLineEdit *edit = frame->addressBox()->lineEdit();
        edit->clear();
        QSignalSpy loaded(w->web()->page(), &QWebEnginePage::loadFinished);
        QTest::keyClicks(edit, page.toLocalFile()); // a plain path, as a user types it
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(loaded.wait(20000));
        QCOMPARE(w->web()->url(), page);
        QCOMPARE(frame->browserWindows().size(), windows);
        QCOMPARE(frame->addressBox()->count(), 1);
        // The list holds the address the view navigated to, a file URL, and not the plain path
        // that was typed.
        QCOMPARE(frame->addressBox()->itemText(0), page.toString());

        // Choosing that entry again navigates again, and adds nothing.
        QSignalSpy again(w->web()->page(), &QWebEnginePage::loadFinished);
        emit frame->addressBox()->activated(0);
        QVERIFY(again.wait(20000));
        QCOMPARE(frame->addressBox()->count(), 1);
    }

    void notAnAddressIsSkipped()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        BrowserWindow *w = openBrowserWindow(frame);
        frame->addressBox()->setEditText(QStringLiteral("   "));
        // The handler is called directly, with no key event, so the frame needs neither to be
        // shown nor to have the focus.
        frame->navigation().Text1_KeyPress(13);
        QVERIFY(w->web()->url().isEmpty());
        QVERIFY(!w->web()->Navigate(QString()));
    }

    void newWindowOpensTheHomePageAndBecomesActive()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        BrowserWindow *first = openBrowserWindow(frame);
        frame->menuItem(QStringLiteral("NewWin"))->trigger();
        QCOMPARE(frame->browserWindows().size(), 2);
        // The new window is the active one as soon as the command returns, while its home page
        // address is awaited.
        BrowserWindow *made = frame->activeBrowserWindow();
        QVERIFY(made && made != first);
        QTRY_COMPARE(made->web()->url(), f.context().homePage());
    }

    void openLocalFileOnlyFillsTheAddressBox()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        BrowserWindow *w = openBrowserWindow(frame);
        frame->addressBox()->setEditText(QStringLiteral("before"));

        // Cancelled with no earlier choice: the dialog's (empty) name goes in.
        frame->menuItem(QStringLiteral("local"))->trigger();
        QCOMPARE(frame->addressBox()->currentText(), QString());

        const QString chosen = f.tempPath("chosen.html");
        // Each dialog takes one answer from this queue, and an empty queue stands for Cancel. That
        // is why the trigger before this line and the third one below both count as cancelled.
        f.fakes.files->answers.push_back(chosen);
        frame->menuItem(QStringLiteral("local"))->trigger();
        QCOMPARE(frame->addressBox()->currentText(), chosen);
        QVERIFY(w->web()->url().isEmpty()); // nothing is opened

        // The next dialog starts on that name; cancelling keeps it in the box.
        // Before it, the dialog opened in the home folder, where users keep
        // files, not in the program's own folder.
        frame->addressBox()->setEditText(QStringLiteral("edited"));
        frame->menuItem(QStringLiteral("local"))->trigger();
        // Three dialogs, three starting points: the first was cancelled and left no name, so the
        // second starts at home too, and its answer becomes the start of the third.
        QCOMPARE(f.fakes.files->startFiles, (QStringList{QDir::homePath(), QDir::homePath(), chosen}));
        QCOMPARE(frame->addressBox()->currentText(), chosen);
        QCOMPARE(f.context().cd1().FileName(), chosen);
    }

    // The remembered file's folder taken away: the dialog opens at home with
    // the name offered, and the box still gets the dialog's name on cancel.
    void openLocalFileStartsAtHomeOnceItsFolderIsGone()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        QDir folder(f.tempPath("pages"));
        // Creates the folder itself but no page.html in it: the fake dialog just hands back the
        // name. The folder has to exist for the first choice and be gone before the second dialog.
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        const QString chosen = folder.filePath(QStringLiteral("page.html"));
        f.fakes.files->answers.push_back(chosen);
        frame->menuItem(QStringLiteral("local"))->trigger();
        QVERIFY(folder.removeRecursively());
        frame->menuItem(QStringLiteral("local"))->trigger();
        // The file name survives and the lost folder is replaced: pages/page.html is offered as
        // page.html in the home folder. The address box below still gets the full remembered path.
        QCOMPARE(f.fakes.files->startFiles.last(), QDir::home().filePath(QStringLiteral("page.html")));
        QCOMPARE(frame->addressBox()->currentText(), chosen);
    }

    void externalBrowserCommands()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        frame->menuItem(QStringLiteral("browser"))->trigger();
        QCOMPARE(f.fakes.links->browsersOpened, 1);

        frame->addressBox()->setEditText(QStringLiteral("example.org/page"));
        clickToolbar(frame, "Loadit"); // needs no browser window
        QCOMPARE(f.fakes.links->opened, QList<QUrl>{QUrl(QStringLiteral("http://example.org/page"))});

        f.fakes.links->result = false; // no browser on this desktop: silence
        clickToolbar(frame, "Loadit");
        QCOMPARE(f.fakes.messages->shown.size(), 0);
    }
};

// The classes use Q_OBJECT inside a .cpp, so their moc output is included after these lines. A new
// test class needs its own registration here.
PATHLARK_TEST(AddressBoxTest)
PATHLARK_TEST(BrowserWindowTest)
PATHLARK_TEST(NavigationCommandsTest)
#include "test_browser_window.moc"
