// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

using testsupport::AppFixture;
using testsupport::loadAndWait;

namespace {

// A page that never finishes arriving: the server takes the connection and
// answers nothing.
class HangingServer {
public:
    HangingServer()
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection())
                held_ << socket;
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/slow").arg(server_.serverPort()); }
    bool asked() const { return !held_.isEmpty(); }

private:
    QTcpServer server_;
    QList<QTcpSocket *> held_;
};

} // namespace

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

    static bool open(Open &o, const QString &body)
    {
        o.fixture.writeSettings(testsupport::quietSettings());
        o.frame = o.fixture.loadFrame();
        o.frame->show();
        if (!QTest::qWaitForWindowActive(o.frame))
            return false;
        o.window = openWindowOn(o, QStringLiteral("keys.html"), QStringLiteral("Keys"), body);
        if (!o.window)
            return false;
        o.window->maximize();
        o.window->web()->setFocus();
        o.page = pageOf(o.window);
        return true;
    }

    // A further window, active, with its page loaded.
    static BrowserWindow *openWindowOn(Open &o, const QString &file, const QString &title,
                                       const QString &body = QString())
    {
        BrowserWindow *window = testsupport::openBrowserWindow(o.frame);
        return loadAndWait(window->web(), o.fixture.writePage(file, title, body)) ? window : nullptr;
    }

    static QWidget *pageOf(BrowserWindow *window)
    {
        return window->web()->focusProxy() ? window->web()->focusProxy() : window->web();
    }

    // Where a key is pressed: the active window's page, the address box, a
    // built-in sites list.
    static QWidget *focusTarget(Open &o, const QString &where)
    {
        if (where == u"text1")
            return o.frame->addressBox()->lineEdit();
        if (where == u"finance")
            return o.frame->findChild<QComboBox *>(QStringLiteral("finance"));
        return pageOf(o.frame->activeBrowserWindow());
    }

    static bool press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        target->setFocus();
        if (!QTest::qWaitFor([&] { return target->hasFocus(); }))
            return false;
        QTest::keyClick(target, key, modifiers);
        return true;
    }

    static void addFocusRows(bool withList = true)
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("page") << "page";
        QTest::newRow("address box") << "text1";
        if (withList)
            QTest::newRow("built-in sites list") << "finance";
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

    // Ctrl+F opens the active window's find bar wherever the frame has the
    // focus; typed in the address box, it leaves no trace there.
    void findOpensFromAnywhereInTheFrame_data() { addFocusRows(); }

    void findOpensFromAnywhereInTheFrame()
    {
        QFETCH(QString, focus);
        Open o;
        QVERIFY(open(o, QStringLiteral("<p>needle</p>")));
        const QString address = o.frame->addressBox()->currentText();
        QVERIFY(press(focusTarget(o, focus), Qt::Key_F, Qt::ControlModifier));
        FindBar *bar = o.window->findBar();
        QTRY_VERIFY(bar->isVisible());
        QTRY_VERIFY(bar->field()->hasFocus());
        QCOMPARE(o.frame->addressBox()->currentText(), address);
        QTest::keyClicks(bar->field(), QStringLiteral("needle"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->resultText(), QStringLiteral("1 of 1"), 10000);
        QCOMPARE(o.frame->addressBox()->currentText(), address);
    }

    void zoomSteps_data() { addFocusRows(false); }

    void zoomSteps()
    {
        QFETCH(QString, focus);
        Open o;
        QVERIFY(open(o, QStringLiteral("<p>zoom me</p>")));
        QWidget *target = focusTarget(o, focus);
        WebView *web = o.window->web();
        QCOMPARE(web->zoomFactor(), 1.0);
        QVERIFY(press(target, Qt::Key_Plus, Qt::ControlModifier));
        QTRY_COMPARE(web->zoomFactor(), 1.1);
        QVERIFY(press(target, Qt::Key_Equal, Qt::ControlModifier)); // the plus key without Shift
        QTRY_COMPARE(web->zoomFactor(), 1.25);
        QVERIFY(press(target, Qt::Key_Minus, Qt::ControlModifier));
        QVERIFY(press(target, Qt::Key_Minus, Qt::ControlModifier));
        QVERIFY(press(target, Qt::Key_Minus, Qt::ControlModifier));
        QTRY_COMPARE(web->zoomFactor(), 0.9);
        QVERIFY(press(target, Qt::Key_0, Qt::ControlModifier));
        QTRY_COMPARE(web->zoomFactor(), 1.0);
        // At the ends of the scale a further step changes nothing.
        for (int i = 0; i < 20; ++i)
            o.window->zoomOut();
        QCOMPARE(web->zoomFactor(), 0.25);
    }

    // Ctrl+W and Ctrl+F4 close the active child window from anywhere in the
    // frame; the others stay.
    void closeKeys_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        for (const char *focus : {"page", "text1", "finance"}) {
            QTest::addRow("Ctrl+W in %s", focus) << focus << int(Qt::Key_W);
            QTest::addRow("Ctrl+F4 in %s", focus) << focus << int(Qt::Key_F4);
        }
    }

    void closeKeys()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        Open o;
        QVERIFY(open(o, QStringLiteral("<p>first</p>")));
        QPointer<BrowserWindow> second = openWindowOn(o, QStringLiteral("second.html"), QStringLiteral("Second"));
        QVERIFY(second);
        QCOMPARE(o.frame->activeBrowserWindow(), second.data());
        QVERIFY(press(focusTarget(o, focus), Qt::Key(key), Qt::ControlModifier));
        QTRY_VERIFY(second.isNull());
        QCOMPARE(o.frame->browserWindows(), QList<BrowserWindow *>{o.window});
        // With no child window left the keys do nothing.
        QVERIFY(press(focusTarget(o, QStringLiteral("text1")), Qt::Key(key), Qt::ControlModifier));
        QTRY_VERIFY(o.frame->browserWindows().isEmpty());
        QVERIFY(press(o.frame->addressBox()->lineEdit(), Qt::Key(key), Qt::ControlModifier));
        QCOMPARE(o.fixture.fakes.messages->shown.size(), 0);
    }

    // Ctrl+F6 and Ctrl+Tab go to the next child window, with Shift to the
    // one before, from anywhere in the frame, round past the ends. The
    // window gone to takes its page's title, as activation gives it.
    void cycleKeys_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("forward");
        for (const char *focus : {"page", "text1", "finance"}) {
            QTest::addRow("Ctrl+F6 in %s", focus) << focus << int(Qt::Key_F6) << true;
            QTest::addRow("Ctrl+Tab in %s", focus) << focus << int(Qt::Key_Tab) << true;
            QTest::addRow("Ctrl+Shift+F6 in %s", focus) << focus << int(Qt::Key_F6) << false;
            QTest::addRow("Ctrl+Shift+Tab in %s", focus) << focus << int(Qt::Key_Backtab) << false;
        }
    }

    void cycleKeys()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, forward);
        Open o;
        QVERIFY(open(o, QStringLiteral("<p>one</p>")));
        o.window->subWindow()->showNormal();
        BrowserWindow *two = openWindowOn(o, QStringLiteral("two.html"), QStringLiteral("Two"));
        BrowserWindow *three = openWindowOn(o, QStringLiteral("three.html"), QStringLiteral("Three"));
        QVERIFY(two && three);
        const QList<BrowserWindow *> order{o.window, two, three};
        // Their pages loaded after they were made active: no caption yet.
        for (BrowserWindow *w : order)
            w->setCaption(QString());
        const Qt::KeyboardModifiers modifiers =
            forward ? Qt::ControlModifier : Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier);
        qsizetype at = order.indexOf(o.frame->activeBrowserWindow());
        QCOMPARE(at, 2);
        for (int step = 0; step < 4; ++step) {
            QVERIFY(press(focusTarget(o, focus), Qt::Key(key), modifiers));
            at = (at + (forward ? 1 : 2)) % 3;
            QTRY_COMPARE(o.frame->activeBrowserWindow(), order[at]);
            QTRY_COMPARE(order[at]->caption(), order[at]->web()->LocationName());
        }
    }

    // Ctrl+L and F6 take the keys to the address box, its text selected to
    // be typed over.
    void addressKeys_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        for (const char *focus : {"page", "finance"}) {
            QTest::addRow("Ctrl+L in %s", focus) << focus << int(Qt::Key_L) << int(Qt::ControlModifier);
            QTest::addRow("F6 in %s", focus) << focus << int(Qt::Key_F6) << int(Qt::NoModifier);
        }
    }

    void addressKeys()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Open o;
        QVERIFY(open(o, QStringLiteral("<p>page</p>")));
        QVERIFY(press(focusTarget(o, focus), Qt::Key(key), Qt::KeyboardModifiers(modifiers)));
        QLineEdit *text = o.frame->addressBox()->lineEdit();
        QTRY_VERIFY(text->hasFocus());
        QVERIFY(!text->text().isEmpty());
        QCOMPARE(text->selectedText(), text->text());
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
    void goKeysWorkAnywhereInTheFrame_data() { addFocusRows(); }

    void goKeysWorkAnywhereInTheFrame()
    {
        QFETCH(QString, focus);
        Open o;
        QVERIFY(open(o, QStringLiteral("<p>first</p>")));
        const QUrl first = o.window->web()->url();
        QVERIFY(loadAndWait(o.window->web(), o.fixture.writePage(QStringLiteral("second.html"), QStringLiteral("Second"))));
        const QUrl second = o.window->web()->url();
        QWidget *target = focusTarget(o, focus);
        QVERIFY(target);

        QVERIFY(press(target, Qt::Key_Left, Qt::AltModifier));
        QTRY_COMPARE_WITH_TIMEOUT(o.window->web()->url(), first, 10000);
        QVERIFY(press(target, Qt::Key_Right, Qt::AltModifier));
        QTRY_COMPARE_WITH_TIMEOUT(o.window->web()->url(), second, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!o.window->web()->page()->isLoading(), 10000);

        QSignalSpy reloaded(o.window->web(), &QWebEngineView::loadFinished);
        QVERIFY(press(target, Qt::Key_F5));
        QVERIFY(reloaded.wait(10000));
        QCOMPARE(o.window->web()->url(), second);
        QCOMPARE(o.fixture.fakes.messages->shown.size(), 0);
    }

    // Esc stops the active window's load from wherever the frame has the
    // focus, and leaves the frame's caption as it was: only Stop chosen from
    // the Go menu puts the page title there.
    void escapeStopsTheLoadAndLeavesTheCaption_data() { addFocusRows(); }

    void escapeStopsTheLoadAndLeavesTheCaption()
    {
        QFETCH(QString, focus);
        HangingServer server;
        Open o;
        QVERIFY(open(o, QStringLiteral("<p>first</p>")));
        o.window->subWindow()->showNormal(); // the frame's caption is its own alone
        const QString caption = o.frame->windowTitle();
        QCOMPARE(caption, QStringLiteral("Pathlark"));
        QSignalSpy finished(o.window->web(), &QWebEngineView::loadFinished);
        QVERIFY(o.window->web()->Navigate(server.url()));
        QTRY_VERIFY_WITH_TIMEOUT(server.asked(), 20000);
        QVERIFY(o.window->web()->page()->isLoading());
        QVERIFY(press(focusTarget(o, focus), Qt::Key_Escape));
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(o.frame->windowTitle(), caption);
        QCOMPARE(o.fixture.fakes.messages->shown.size(), 0);
        // The menu's Stop still names the frame after the page.
        o.frame->menuItem(QStringLiteral("GoStop"))->trigger();
        QCOMPARE(o.frame->windowTitle(), o.window->web()->LocationName());
    }

    // In the find field Esc closes the bar, and does not stop the page too.
    void escapeInTheFindBarOnlyClosesIt()
    {
        HangingServer server;
        Open o;
        QVERIFY(open(o, QStringLiteral("<p>needle</p>")));
        QTest::keyClick(o.page, Qt::Key_F, Qt::ControlModifier);
        FindBar *bar = o.window->findBar();
        QTRY_VERIFY(bar->field()->hasFocus());
        QVERIFY(o.window->web()->Navigate(server.url()));
        QTRY_VERIFY_WITH_TIMEOUT(server.asked(), 20000);
        QTest::keyClick(bar->field(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QVERIFY(o.window->web()->page()->isLoading());
        // Back in the page, Esc stops the load.
        QTRY_VERIFY(o.window->web()->hasFocus() || o.page->hasFocus());
        QSignalSpy finished(o.window->web(), &QWebEngineView::loadFinished);
        QTest::keyClick(o.page, Qt::Key_Escape);
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().first().toBool(), false);
    }

    // The usual desktop keys, from the page and from the address box.
    void desktopKeys_data() { addFocusRows(false); }

    void desktopKeys()
    {
        QFETCH(QString, focus);
        Open o;
        QVERIFY(open(o, QStringLiteral("<p>keys</p>")));
        QWidget *target = focusTarget(o, focus);
        const auto pressHere = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            o.window->showWindow();
            return press(target, key, modifiers);
        };
        auto &shown = o.fixture.fakes.messages->shown;

        QVERIFY(pressHere(Qt::Key_F1, Qt::NoModifier)); // Help
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.last().text, QStringLiteral("You will be navigated to our help page."));
        QTRY_VERIFY(o.frame->slotWindowIfLoaded(QStringLiteral("HelpQFW")));

        const qsizetype windows = o.frame->browserWindows().size();
        QVERIFY(pressHere(Qt::Key_N, Qt::ControlModifier)); // New Window
        QTRY_COMPARE(o.frame->browserWindows().size(), windows + 1);

        QVERIFY(pressHere(Qt::Key_Q, Qt::ControlModifier)); // Exit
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
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        frame->show();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QWidget *target = focus == u"text1" ? static_cast<QWidget *>(frame->addressBox()->lineEdit())
                                            : frame->findChild<QComboBox *>(QStringLiteral("finance"));
        QVERIFY(target);
        QVERIFY(press(target, Qt::Key_D, Qt::ControlModifier));
        QCOMPARE(f.fakes.messages->shown.size(), 1);
        QVERIFY2(f.fakes.messages->shown.last().text.startsWith(u"The bookmark was not added"),
                 qPrintable(f.fakes.messages->shown.last().text));
    }
};

PATHLARK_TEST(KeyboardTest)
#include "test_keyboard.moc"
