// The keys every browser answers to, on a real page in a real browser window.
#include "app/main_frame.h"
#include "browser/address_box.h"
#include "browser/browser_window.h"
#include "browser/find_bar.h"
#include "browser/web_view.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

using testsupport::AppFixture;
using testsupport::loadAndWait;

// Sends real key events to a shown main frame and checks what the browser window, find bar,
// address box and faked services do in answer. The tests that need a page go through open(), which
// fills an Open with the fixture, frame, window and the widget that takes the page's keys; the
// Ctrl+D test builds its own frame because it wants no browser window. Focus comes first and the
// key second, since a key goes to one widget and the frame's shortcuts act only while its window
// is active. Results that arrive through the web engine are polled for with the QTRY macros, not
// read at once.
class KeyboardTest : public QObject {
    Q_OBJECT

private:
    // The pointers are borrowed and nothing here deletes them. They stay null until open() has
    // run, and page is set last, so the struct is complete only when open() has returned true.
    struct Open {
        AppFixture fixture;
        MainFrame *frame = nullptr;
        BrowserWindow *window = nullptr;
        QWidget *page = nullptr; // where the page's keystrokes arrive
    };

    // Answers with a bool because QVERIFY can only leave the function it stands in; callers wrap
    // the call in QVERIFY, so a failed setup ends the test itself. The body goes into keys.html
    // under the title "Keys", which later shows up in the frame's caption.
    static bool open(Open &o, const QString &body)
    {
        // Written before loadFrame(), so the frame finds these settings when it is loaded.
        o.fixture.writeSettings(testsupport::quietSettings());
        o.frame = o.fixture.loadFrame();
        o.frame->show();
        // Keyboard focus needs an active window: without this wait, the setFocus() calls and
        // hasFocus() checks further on could fail for reasons unrelated to the keys.
        if (!QTest::qWaitForWindowActive(o.frame))
            return false;
        o.window = testsupport::openBrowserWindow(o.frame);
        o.window->maximize();
        if (!loadAndWait(o.window->web(), o.fixture.writePage(QStringLiteral("keys.html"), QStringLiteral("Keys"), body)))
            return false;
        o.window->web()->setFocus();
        // A web view hands its input to an inner widget, its focus proxy, so keys sent to the view
        // itself could miss the page. It is asked for only after the load, and the view stands in
        // when there is no proxy.
        o.page = o.window->web()->focusProxy() ? o.window->web()->focusProxy() : o.window->web();
        return true;
    }

private slots:
    // Follows one search through its counter: typing gives 1 of 3, Return moves to 2 of 3,
    // Shift+Return goes back to 1 of 3. The total of three includes "Needle three", so the search
    // has to ignore case.
    void findInPage()
    {
        Open o;
        QVERIFY(open(o, QStringLiteral("<p>needle one</p><p>hay</p><p>needle two</p><p>Needle three</p>")));
        QTest::keyClick(o.page, Qt::Key_F, Qt::ControlModifier);
        FindBar *bar = o.window->findBar();
        QTRY_VERIFY(bar->isVisible());
        QTRY_VERIFY(bar->field()->hasFocus());
        QTest::keyClicks(bar->field(), QStringLiteral("needle"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->resultText(), QStringLiteral("1 of 3"), 10000);
        QTest::keyClick(bar->field(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(bar->resultText(), QStringLiteral("2 of 3"), 10000);
        QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(bar->resultText(), QStringLiteral("1 of 3"), 10000);
        // setText replaces the whole field, where keyClicks would add to it and search for
        // "needleabsent".
        bar->field()->setText(QStringLiteral("absent"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->resultText(), QStringLiteral("Not found"), 10000);
        QTest::keyClick(bar->field(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
    }

    // Walks the zoom scale from 1.0: one Plus gives 1.1, two Minus pass 1.0 and end at 0.9, and
    // Ctrl+0 returns to 1.0. The start is checked first because the later figures depend on it.
    void zoomSteps()
    {
        Open o;
        QVERIFY(open(o, QStringLiteral("<p>zoom me</p>")));
        QCOMPARE(o.window->web()->zoomFactor(), 1.0);
        QTest::keyClick(o.page, Qt::Key_Plus, Qt::ControlModifier);
        QTRY_COMPARE(o.window->web()->zoomFactor(), 1.1);
        QTest::keyClick(o.page, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(o.page, Qt::Key_Minus, Qt::ControlModifier);
        // Only the end of the two steps is checked; the 1.0 between them is passed without a look.
        QTRY_COMPARE(o.window->web()->zoomFactor(), 0.9);
        QTest::keyClick(o.page, Qt::Key_0, Qt::ControlModifier);
        QTRY_COMPARE(o.window->web()->zoomFactor(), 1.0);
        // At the ends of the scale a further step changes nothing.
        for (int i = 0; i < 20; ++i)
            o.window->zoomOut();
        // Twenty steps are more than the scale has below 1.0, so the loop runs into the lower end
        // and has to stay at 0.25.
        QCOMPARE(o.window->web()->zoomFactor(), 0.25);
    }

    void ctrlLGoesToTheAddressBox()
    {
        Open o;
        QVERIFY(open(o, QStringLiteral("<p>page</p>")));
        QTest::keyClick(o.page, Qt::Key_L, Qt::ControlModifier);
        QTRY_VERIFY(o.frame->addressBox()->lineEdit()->hasFocus());
        // The selection has to equal the whole text, so that typing after Ctrl+L replaces the
        // address instead of adding to it.
        QCOMPARE(o.frame->addressBox()->lineEdit()->selectedText(), o.frame->addressBox()->currentText());
    }

    // Loads a second page so that there is one step of history, then presses Alt+Left twice: the
    // first press returns to keys.html, the second has nowhere to go and must not raise a message.
    void altLeftGoesBackSilently()
    {
        Open o;
        QVERIFY(open(o, QStringLiteral("<p>first</p>")));
        // Taken from the view, not from the path written, so the later comparison uses the
        // engine's own form of the address.
        const QUrl first = o.window->web()->url();
        QVERIFY(loadAndWait(o.window->web(), o.fixture.writePage(QStringLiteral("second.html"), QStringLiteral("Second"))));
        o.window->web()->setFocus();
        QTest::keyClick(o.page, Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(o.window->web()->url(), first, 10000);
        QTest::keyClick(o.page, Qt::Key_Left, Qt::AltModifier); // no page back there: no message
        QCOMPARE(o.fixture.fakes.messages->shown.size(), 0);
    }

    // The Go menu's keys act on the active window from wherever the frame has
    // the focus: the page, the address box, a built-in sites list.
    void goKeysWorkAnywhereInTheFrame_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("page") << "page";
        QTest::newRow("address box") << "text1";
        QTest::newRow("built-in sites list") << "finance";
    }

    // Each row names the widget that gets the keys. The same run of Back, Forward, Reload and Stop
    // then follows, each step starting from the page the one before it left.
    void goKeysWorkAnywhereInTheFrame()
    {
        QFETCH(QString, focus);
        Open o;
        QVERIFY(open(o, QStringLiteral("<p>first</p>")));
        const QUrl first = o.window->web()->url();
        QVERIFY(loadAndWait(o.window->web(), o.fixture.writePage(QStringLiteral("second.html"), QStringLiteral("Second"))));
        const QUrl second = o.window->web()->url();
        // The "page" row matches neither name below and keeps this value.
        QWidget *target = o.page;
        if (focus == u"text1")
            target = o.frame->addressBox()->lineEdit();
        else if (focus == u"finance")
            target = o.frame->findChild<QComboBox *>(QStringLiteral("finance"));
        // findChild returns null when no combo box has that name; this stops the row before the
        // pointer is used.
        QVERIFY(target);
        // Focus is set anew for every key, because the navigation set off by the key before may
        // have moved it.
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            target->setFocus();
            QTRY_VERIFY(target->hasFocus());
            QTest::keyClick(target, key, modifiers);
        };

        press(Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(o.window->web()->url(), first, 10000);
        press(Qt::Key_Right, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(o.window->web()->url(), second, 10000);
        // The address can change before the load is over. Waiting here keeps the end of the
        // Forward load out of the spy below, which would otherwise take it for the reload that F5
        // has to cause.
        QTRY_VERIFY_WITH_TIMEOUT(!o.window->web()->page()->isLoading(), 10000);

        QSignalSpy reloaded(o.window->web(), &QWebEngineView::loadFinished);
        press(Qt::Key_F5);
        QVERIFY(reloaded.wait(10000));
        QCOMPARE(o.window->web()->url(), second);

        // Esc is the menu's Stop, which also puts the page title in the
        // frame's caption (shown ahead of the maximised child's).
        QVERIFY(o.frame->windowTitle().startsWith(u"Pathlark"));
        // The page showing is second.html, titled "Second", so the caption changes from "Pathlark"
        // to that title only if Stop ran.
        press(Qt::Key_Escape);
        QVERIFY2(o.frame->windowTitle().startsWith(u"Second"), qPrintable(o.frame->windowTitle()));
        QCOMPARE(o.fixture.fakes.messages->shown.size(), 0);
    }

    // In the find field Esc closes the bar, and does not stop the page too.
    void escapeInTheFindBarOnlyClosesIt()
    {
        Open o;
        QVERIFY(open(o, QStringLiteral("<p>needle</p>")));
        QTest::keyClick(o.page, Qt::Key_F, Qt::ControlModifier);
        FindBar *bar = o.window->findBar();
        QTRY_VERIFY(bar->field()->hasFocus());
        QTest::keyClick(bar->field(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        // The caption is the witness: Stop would have replaced it with the page title "Keys", so
        // an unchanged start shows that Esc went no further than the bar.
        QVERIFY(o.frame->windowTitle().startsWith(u"Pathlark"));
        // Back in the page, Esc is Stop again.
        QTRY_VERIFY(o.window->web()->hasFocus() || o.page->hasFocus());
        QTest::keyClick(o.page, Qt::Key_Escape);
        QVERIFY2(o.frame->windowTitle().startsWith(u"Keys"), qPrintable(o.frame->windowTitle()));
    }

    // The usual desktop keys, from the page and from the address box.
    void desktopKeys_data()
    {
        QTest::addColumn<bool>("inPage");
        QTest::newRow("page") << true;
        QTest::newRow("address box") << false;
    }

    // Presses F1, Ctrl+N and Ctrl+Q in one run, with Exit last. The fakes record the message and
    // the request to end, so the test process itself goes on.
    void desktopKeys()
    {
        QFETCH(bool, inPage);
        Open o;
        QVERIFY(open(o, QStringLiteral("<p>keys</p>")));
        QWidget *target = inPage ? o.page : o.frame->addressBox()->lineEdit();
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            // An earlier key may have opened another window, as F1 does with HelpQFW, so the
            // browser window is shown again before the target is given the focus.
            o.window->showWindow();
            target->setFocus();
            QTRY_VERIFY(target->hasFocus());
            QTest::keyClick(target, key, modifiers);
        };
        auto &shown = o.fixture.fakes.messages->shown;

        press(Qt::Key_F1, Qt::NoModifier); // Help
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.last().text, QStringLiteral("You will be navigated to our help page."));
        QTRY_VERIFY(o.frame->slotWindowIfLoaded(QStringLiteral("HelpQFW")));

        // Counted after F1, so that only what Ctrl+N adds makes the difference of one.
        const qsizetype windows = o.frame->browserWindows().size();
        press(Qt::Key_N, Qt::ControlModifier); // New Window
        QTRY_COMPARE(o.frame->browserWindows().size(), windows + 1);

        press(Qt::Key_Q, Qt::ControlModifier); // Exit
        QCOMPARE(o.fixture.fakes.process->ends, 1);
    }

    // Ctrl+D is Add to Database from anywhere in the frame. With no browser
    // window open it answers with its message and writes nothing, so the test
    // leaves the stores beside the program as they were built.
    void ctrlDAddsToTheDatabase_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("address box") << "text1";
        QTest::newRow("built-in sites list") << "finance";
    }

    void ctrlDAddsToTheDatabase()
    {
        QFETCH(QString, focus);
        // A frame alone, without open(), because the message expected below is the answer given
        // when no browser window exists.
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        frame->show();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        // The cast gives both arms of the conditional a common type; a QLineEdit pointer and a
        // QComboBox pointer do not convert to each other.
        QWidget *target = focus == u"text1" ? static_cast<QWidget *>(frame->addressBox()->lineEdit())
                                            : frame->findChild<QComboBox *>(QStringLiteral("finance"));
        QVERIFY(target);
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        QTest::keyClick(target, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(f.fakes.messages->shown.size(), 1);
        QVERIFY2(f.fakes.messages->shown.last().text.startsWith(u"The bookmark was not added"),
                 qPrintable(f.fakes.messages->shown.last().text));
    }
};

PATHLARK_TEST(KeyboardTest)
#include "test_keyboard.moc"
