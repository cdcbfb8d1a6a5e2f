// SPDX-License-Identifier: GPL-3.0-or-later
// What a page may not do to the user or the machine: read local files by
// script, trap the user in a loop of its questions, or open windows nobody
// clicked for. Real views on pages the test writes or serves on 127.0.0.1.
#include "app/main_frame.h"
#include "app/status_panel.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "navigator/navigator_subsystem.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using testsupport::AppFixture;
using testsupport::evaluate;
using testsupport::openBrowserWindow;
using testsupport::waitUntil;

namespace {

// QVERIFY returns only from the function it stands in, so a failed open marks the test failed
// while the caller goes on. The file is closed when the helper returns, so the bytes are written
// out before a page is loaded beside them.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Acts on each question box a page shows over a view. A box's question
// holds the engine's call, and the test's own code under it, until it is
// answered: this acts from a timer, which runs inside that wait.
class BoxWatcher {
public:
    using Act = std::function<void(QWidget *box, int number)>;

    // The timer fires only while an event loop runs, either in a test's waitUntil or in the wait
    // of an open question. The act often captures the test's locals by reference, so a watcher
    // must not outlive them.
    BoxWatcher(QWidget *view, Act act) : view_(view), act_(std::move(act))
    {
        // The connection names no receiver, but it ends with its sender: timer_ is a member, so
        // look() cannot run once the watcher is gone.
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(20);
        clock_.start();
    }

    // Both lists grow by one entry for each new box, so the same index in them means the same box.
    // They are not cleared between loads: a second document's first box is at index 2 if the first
    // document showed two.
    QStringList messages;       // what each box said, in order
    QList<bool> offeredSilence; // whether it offered to silence the page

private:
    // A new box is marked and recorded before it is acted on. The act may close or destroy the
    // box, so nothing here touches it afterwards, and the marks keep a box that stays open from
    // being acted on again at the next tick.
    void look()
    {
        // The view may be destroyed while the watcher still ticks, as when a test closes the
        // page's window; the guarded pointer is then null.
        if (!view_)
            return;
        for (QWidget *box : view_->findChildren<QWidget *>(QStringLiteral("scriptDialog"))) {
            // A hidden box is passed over without a mark, so it still counts as new if a later
            // tick finds it visible.
            if (!box->isVisible())
                continue;
            // A box the test failed to answer: dismissed, so that the
            // test can end and report rather than wait for ever.
            if (box->property("seen").toBool()) {
                // With a patience of 20000, a box first seen at 500 ms is deleted on the first
                // tick after 20500 ms.
                if (box->property("shownAt").value<qint64>() + PatienceMs < clock_.elapsed())
                    delete box;
                continue;
            }
            box->setProperty("shownAt", clock_.elapsed());
            box->setProperty("seen", true);
            messages << box->findChild<QLabel *>(QStringLiteral("scriptDialogMessage"))->text();
            offeredSilence << (box->findChild<QCheckBox *>(QStringLiteral("scriptDialogSilence")) != nullptr);
            // The number is the count after this box was added, so the first box is 1. It runs on
            // across reloads.
            act_(box, static_cast<int>(messages.size()));
        }
    }

    // Shorter than the 30 second waits of the dialog tests, so a box left unanswered soon after
    // loading is gone before such a wait gives up.
    static constexpr qint64 PatienceMs = 20000;
    // Only watched, not owned: the view belongs to the window or frame under test.
    QPointer<QWidget> view_;
    Act act_;
    QTimer timer_;
    QElapsedTimer clock_;
};

// Looking for QAbstractButton lets one helper serve both the push buttons and the silencing check
// box. If there is no such button the test is marked failed with the name, but only this helper
// returns, and the box stays up until the watcher's patience ends.
void click(QWidget *box, const char *name)
{
    auto *button = box->findChild<QAbstractButton *>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Every box answered with OK, the second one silencing the page.
BoxWatcher::Act okAndSilenceTheSecond()
{
    // The check box is ticked before OK, because OK ends the question and the box with it. Numbers
    // run on across documents, so "even" means the second box of each load when each shows two: 2,
    // then 4 after a reload.
    return [](QWidget *box, int number) {
        if (number % 2 == 0)
            click(box, "scriptDialogSilence");
        click(box, "scriptDialogOk");
    };
}

QString html(const QString &title, const QString &body)
{
    // The two-argument arg() fills both places in one pass, so a "%1" inside the title or body
    // stays as it is. Neither text is escaped, which lets callers pass markup and scripts.
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title></head><body>%2</body>"
                          "</html>")
        .arg(title, body);
}

} // namespace

// Local pages run here in real views, and the tests read the result back from the page by script
// or from its title. Each test builds its own fixture, so no state passes from one to the next.
class LocalFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Every view the program makes: a browser window, the welcome strip and
    // the Navigator object, each on its own profile's rules.
    void localPageShowsItsPictureButReadsNoFile_data()
    {
        // The test compares these values by name, and its last branch takes whatever is neither
        // "window" nor "Web2" as the Navigator.
        QTest::addColumn<QString>("view");
        QTest::newRow("browser window") << "window";
        QTest::newRow("welcome strip") << "Web2";
        QTest::newRow("Navigator") << "navigator";
    }

    // The page tries to read files in four ways and also shows a picture lying beside it. The
    // picture has to load while the four reads fail, which tells a rule about scripts from one
    // that blocks local files altogether.
    void localPageShowsItsPictureButReadsNoFile()
    {
        QFETCH(QString, view);
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        // The width of 3 is what the page must report later as naturalWidth; a picture that failed
        // to load reports 0.
        QImage picture(3, 2, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(f.tempPath(QStringLiteral("picture.png"))));
        // In the page's own folder, so the test also covers files that a page might be thought
        // entitled to read as its neighbours.
        writeFile(f.tempPath(QStringLiteral("secret-notes.txt")), "my secret");
        // Each read turns into "read " plus the text, or "refused", so a leak would show its
        // content in the failure message. In viaFrame a frame whose document is closed to the page
        // has a null contentDocument, and the access throws into the catch. Promise.all keeps the
        // order of the reads and sets window.outcome only when all four have ended.
        const QUrl page = f.writePage(
            QStringLiteral("reader.html"), QStringLiteral("Reader"),
            QStringLiteral("<img id=\"pic\" src=\"picture.png\"><a id=\"next\" href=\"next.html\">next</a><script>"
                           "const read = u => fetch(u).then(r => r.text()).then(t => 'read ' + t, () => 'refused');"
                           // A frame's document would be open to the page, were it loaded.
                           "const viaFrame = u => new Promise(done => {"
                           "  const frame = document.createElement('iframe');"
                           "  frame.onload = () => { try { done('read ' + frame.contentDocument.body.innerText); }"
                           "                         catch (e) { done('refused'); } };"
                           "  frame.src = u; document.body.append(frame); });"
                           "Promise.all([read('secret-notes.txt'), read('file:///etc/passwd'),"
                           "  read(new URL('secret-notes.txt', location).href), viaFrame('secret-notes.txt')])"
                           "  .then(r => { window.outcome = r.join(', '); });</script>"));
        f.writePage(QStringLiteral("next.html"), QStringLiteral("Next Page"));

        // Declared after the fixture and so destroyed before it: the view must go before the
        // profile it was built on. The plain pointer web only borrows whichever view is chosen.
        std::unique_ptr<WebView> navigatorView;
        WebView *web = nullptr;
        if (view == QLatin1String("window")) {
            web = openBrowserWindow(frame)->web();
        } else if (view == QLatin1String("Web2")) {
            web = frame->web2();
        } else {
            // This view stands outside the frame, so the test itself gives it a size and shows it.
            navigatorView = std::make_unique<WebView>(f.subsystems().navigator().markupProfile());
            navigatorView->resize(400, 300);
            navigatorView->show();
            web = navigatorView.get();
        }
        QVERIFY(testsupport::loadAndWait(web, page));
        // loadAndWait can return before the reads have ended. Until then window.outcome is
        // undefined, which the wait takes as an invalid variant.
        QVERIFY(waitUntil([&] { return evaluate(web->page(), QStringLiteral("window.outcome")).isValid(); }, 20000));
        QCOMPARE(evaluate(web->page(), QStringLiteral("window.outcome")).toString(),
                 QStringLiteral("refused, refused, refused, refused"));
        // complete is also true for a picture that failed, so the width is checked as well.
        QVERIFY(waitUntil([&] { return evaluate(web->page(), QStringLiteral("pic.complete")).toBool(); }, 20000));
        QCOMPARE(evaluate(web->page(), QStringLiteral("pic.naturalWidth")).toInt(), 3);
        // Its links to other files still lead there.
        evaluate(web->page(), QStringLiteral("next.click()"));
        // The page's script clicked the link by its id, so this is a navigation to another file,
        // not a read of it. The title changes only when that file has really loaded.
        QVERIFY(waitUntil([&] { return web->title() == QLatin1String("Next Page"); }, 20000));
    }

    // The program's own pages, from beside the program: the welcome page in
    // the strip and as a home page, and the help it links to.
    void bundledPagesStillWork()
    {
        // Nothing is loaded into the strip by this test: its title must come from the page the
        // frame put there by itself.
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        // If the welcome page were not a local file, the rest would say nothing about the rules
        // for local pages.
        QVERIFY(f.context().welcomePage().isLocalFile());
        QVERIFY(waitUntil([&] { return frame->web2()->title() == QLatin1String("Interesting Information"); }, 20000));
        BrowserWindow *window = openBrowserWindow(frame);
        window->web()->GoHome();
        QVERIFY(waitUntil([&] { return window->web()->title() == QLatin1String("Interesting Information"); }, 20000));
        evaluate(window->web()->page(), QStringLiteral("document.querySelector('.more a').click()"));
        QVERIFY(waitUntil([&] { return window->web()->title() == QLatin1String("Pathlark Help"); }, 20000));
        // The title alone could come from another page with the same name, so the address is
        // compared too.
        QCOMPARE(window->web()->url(), f.context().helpPage());
    }
};

// The pages ask from their load handler, and a question holds the script until it is answered.
// Three of the tests therefore have the page set its title after the last question and wait for
// that title; the closing test waits for the page to be destroyed instead.
class ScriptDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Without the check box a page asking in a loop asks for ever; with it
    // the page is quiet until it goes to another document.
    void aPageAskingInALoopCanBeSilenced()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        BrowserWindow *window = openBrowserWindow(frame);
        // Round 1 is answered with OK, and round 2 is silenced and then answered. Rounds 3 to 50
        // return without a box, and only then does the script reach the title. The navigation type
        // in it is "navigate" for the first load and "reload" after Refresh, so the second wait
        // cannot be met by the title left from the first.
        const QUrl page = f.writePage(
            QStringLiteral("loop.html"), QStringLiteral("Asking"),
            QStringLiteral("<script>addEventListener('load', () => {"
                           "  for (let n = 1; n <= 50; ++n) alert('round ' + n);"
                           "  document.title = 'asked ' + (performance.getEntriesByType('navigation')[0].type);"
                           "});</script>"));
        // Made before the load so that no box is missed, and kept through the reload so that the
        // lists show both documents one after the other.
        BoxWatcher watcher(window->web(), okAndSilenceTheSecond());
        window->web()->load(page);
        QVERIFY(waitUntil([&] { return window->web()->title() == QLatin1String("asked navigate"); }, 30000));
        QCOMPARE(watcher.messages, (QStringList{QStringLiteral("round 1"), QStringLiteral("round 2")}));
        QCOMPARE(watcher.offeredSilence, (QList<bool>{false, true}));

        // Another document: the page may ask again, and is counted afresh.
        window->web()->Refresh();
        QVERIFY(waitUntil([&] { return window->web()->title() == QLatin1String("asked reload"); }, 30000));
        // Two boxes from each document. Had the silence lasted past the reload, the count would
        // still be 2.
        QCOMPARE(watcher.messages.size(), 4);
        QCOMPARE(watcher.messages.at(2), QStringLiteral("round 1"));
        // The offer is absent again at the third box, which shows that the count of questions
        // began anew with the reloaded document.
        QCOMPARE(watcher.offeredSilence, (QList<bool>{false, true, false, true}));
    }

    void eachAnswerReachesThePage_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("answer"); // OK, Cancel, Return, Escape, or a text typed, then OK
        QTest::addColumn<bool>("silenced"); // the page silenced by an earlier box
        QTest::addColumn<QString>("result");
        // String() turns the answer into text for the title: true or false from confirm, and
        // "null" from a cancelled prompt.
        const QString confirm = QStringLiteral("String(confirm('Sure?'))");
        const QString prompt = QStringLiteral("String(prompt('Name?', 'Nobody'))");
        QTest::newRow("confirm OK") << confirm << "OK" << false << "true";
        QTest::newRow("confirm Cancel") << confirm << "Cancel" << false << "false";
        QTest::newRow("confirm Enter") << confirm << "Return" << false << "true";
        QTest::newRow("confirm Escape") << confirm << "Escape" << false << "false";
        QTest::newRow("prompt typed") << prompt << "Ann Smith" << false << "Ann Smith";
        QTest::newRow("prompt Enter keeps the default") << prompt << "Return" << false << "Nobody";
        QTest::newRow("prompt Cancel") << prompt << "Cancel" << false << "null";
        // alert returns nothing useful, so the comma expression yields a fixed text instead, which
        // shows that the script went on after the box.
        QTest::newRow("alert Escape") << QStringLiteral("alert('Hello'), 'went on'") << "Escape" << false
                                      << "went on";
        // "OK" goes unused in the two silenced rows: the question gets no box, and the result is
        // that of a dismissal, false or null.
        QTest::newRow("silenced confirm") << confirm << "OK" << true << "false";
        QTest::newRow("silenced prompt") << prompt << "OK" << true << "null";
    }

    void eachAnswerReachesThePage()
    {
        QFETCH(QString, script);
        QFETCH(QString, answer);
        QFETCH(bool, silenced);
        QFETCH(QString, result);
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        BrowserWindow *window = openBrowserWindow(frame);
        // Two alerts are needed before the question, because the check box is offered only from
        // the second box on.
        const QString silence = silenced ? QStringLiteral("alert('one'); alert('two');") : QString();
        // The parentheses around the question matter for the alert row: without them its comma
        // would end the title's assignment before 'went on'.
        const QUrl page = f.writePage(QStringLiteral("ask.html"), QStringLiteral("Asking"),
                                      QStringLiteral("<script>addEventListener('load', () => { %1"
                                                     "document.title = 'answer: ' + (%2); });</script>")
                                          .arg(silence, script));
        // A failed check in this function returns only from the function, so the box may remain
        // unanswered until the watcher deletes it.
        BoxWatcher watcher(window->web(), [&](QWidget *box, int number) {
            if (silenced) {
                QVERIFY(number <= 2); // the question itself is never shown
                okAndSilenceTheSecond()(box, number);
                return;
            }
            // Keys go to the widget that has the focus, as a user's would, or to the box itself if
            // none has it. Any answer other than these four words is taken as text to type.
            if (answer == QLatin1String("OK"))
                click(box, "scriptDialogOk");
            else if (answer == QLatin1String("Cancel"))
                click(box, "scriptDialogCancel");
            else if (answer == QLatin1String("Return") || answer == QLatin1String("Escape"))
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box,
                                answer == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Escape);
            else {
                auto *line = box->findChild<QLineEdit *>(QStringLiteral("scriptDialogText"));
                QVERIFY(line);
                QCOMPARE(line->text(), QStringLiteral("Nobody"));
                QTest::keyClicks(line, answer); // the default is selected: typing replaces it
                click(box, "scriptDialogOk");
            }
        });
        window->web()->load(page);
        // Waiting for the prefix alone lets a wrong answer fail at once in the comparison below,
        // with both texts shown, instead of running into the time limit.
        QVERIFY(waitUntil([&] { return window->web()->title().startsWith(QLatin1String("answer: ")); }, 30000));
        QCOMPARE(window->web()->title(), QStringLiteral("answer: ") + result);
        // The silenced rows show their two alerts and no third box for the question; the others
        // show just the question.
        QCOMPARE(watcher.messages.size(), silenced ? 2 : 1);
    }

    // Closing the page's window, or the whole frame, while its question
    // waits: the wait ends as a dismissal, the page goes once the engine's
    // call has returned, and nothing asks again.
    void closingEndsTheWait_data()
    {
        QTest::addColumn<bool>("wholeFrame");
        QTest::newRow("the page's window") << false;
        QTest::newRow("the frame") << true;
    }

    void closingEndsTheWait()
    {
        QFETCH(bool, wholeFrame);
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        BrowserWindow *window = openBrowserWindow(frame);
        // Guarded pointers, since the test is about these objects being destroyed: they become
        // null by themselves, while the plain window pointer must not be used after the close.
        QPointer<QWebEnginePage> page = window->web()->page();
        QPointer<QMdiSubWindow> sub = window->subWindow();
        // The loop never ends by itself, so the page can go only if closing stops both the waiting
        // question and those that would follow.
        const QUrl url = f.writePage(QStringLiteral("trap.html"), QStringLiteral("Trap"),
                                     QStringLiteral("<script>addEventListener('load', () => {"
                                                    "  for (;;) alert('You cannot leave');});</script>"));
        // The box is not answered here. The close comes from the timer while the engine's call
        // still waits below it on the stack, which is the case under test.
        BoxWatcher watcher(window->web(), [&](QWidget *, int) {
            if (wholeFrame)
                frame->close();
            else
                sub->close();
        });
        window->web()->load(url);
        QVERIFY(waitUntil([&] { return page.isNull(); }, 30000));
        QVERIFY(sub.isNull());
        // Exactly one message: the loop's next alert did not bring up another box during the
        // close.
        QCOMPARE(watcher.messages, QStringList{QStringLiteral("You cannot leave")});
        // Closing the frame ends the program once; closing only the page's window must not end it.
        QCOMPARE(f.fakes.process->ends, wholeFrame ? 1 : 0);
        // In the other row the frame itself has been closed, so it is used again only here.
        if (!wholeFrame) {
            // The frame goes on as before.
            BrowserWindow *other = openBrowserWindow(frame);
            QVERIFY(testsupport::loadAndWait(other->web(), f.writePage(QStringLiteral("after.html"),
                                                                       QStringLiteral("After"))));
        }
    }

    // The welcome strip is a line high: no box fits there, and its page's
    // questions are answered at once as dismissed.
    void theWelcomeStripAnswersAtOnce()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        const QUrl page = f.writePage(QStringLiteral("strip.html"), QStringLiteral("Strip"),
                                      QStringLiteral("<script>addEventListener('load', () => {"
                                                     "  document.title = 'answer: ' + confirm('Sure?'); });</script>"));
        // The empty act still records a box if one appears, so the check on messages at the end
        // would see it.
        BoxWatcher watcher(frame->web2(), [](QWidget *, int) {});
        frame->web2()->load(page);
        QVERIFY(waitUntil([&] { return frame->web2()->title() == QLatin1String("answer: false"); }, 30000));
        QVERIFY(watcher.messages.isEmpty());
    }
};

// One server and one request counter serve the whole class. The handlers run on the test's own
// thread, so the counter changes only while an event loop runs and needs no lock.
class PopupsTest : public QObject {
    Q_OBJECT

private:
    QHttpServer server_;
    quint16 port_ = 0;
    // Counts requests that reach the server. A refused window asks for nothing, so this checks the
    // number of opened windows independently of the frame's own list.
    int popupRequests_ = 0;

    QUrl local(const QString &path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path)); }

private slots:
    void initTestCase()
    {
        // The script runs as the page loads, with no click behind it. The number after the
        // question mark gives each window its own address, while the path still matches the one
        // popup route.
        server_.route("/flood", [] {
            return QHttpServerResponse(
                "text/html",
                html(QStringLiteral("Flood"), QStringLiteral("<script>for (let n = 0; n < 50; ++n)"
                                                             " window.open('/popup?' + n);</script>"))
                    .toUtf8());
        });
        // The div covers the whole page, so a click at any point in it runs the loop and asks for
        // five windows. The title becomes "Ready" only in the second animation frame, so the test
        // does not click before the page has begun to draw.
        server_.route("/click", [] {
            return QHttpServerResponse(
                "text/html",
                html(QStringLiteral("Click"),
                     QStringLiteral("<div style=\"position:fixed;inset:0\" onclick=\"for (let n = 0; n < 5; ++n)"
                                    " window.open('/popup?click' + n)\"></div><script>"
                                    "requestAnimationFrame(() => requestAnimationFrame(() => {"
                                    " document.title = 'Ready'; }));</script>"))
                    .toUtf8());
        });
        server_.route("/popup", [this] {
            ++popupRequests_;
            return QHttpServerResponse("text/html", html(QStringLiteral("Popup"), QString()).toUtf8());
        });
        // No port is named, so the system picks a free one; 0 means that listening failed.
        port_ = server_.listen(QHostAddress::LocalHost);
        QVERIFY(port_ != 0);
    }

    // Runs before each row as well as each test. The counts are compared exactly, so requests from
    // an earlier row must not remain.
    void init() { popupRequests_ = 0; }

    void windowsWithoutAClickOpenOnlyForAllowedSites_data()
    {
        // The bytes are added to the quiet settings as INI text, where %20 stands for the space in
        // the key. The sites are separated by spaces, and the last row shows that a list without
        // this host allows it nothing.
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("opened");
        QTest::addColumn<QString>("note");
        QTest::newRow("not allowed") << QByteArray() << 0
                                     << "Blocked 50 windows 127.0.0.1 tried to open without a click";
        QTest::newRow("allowed") << QByteArray("[Popups]\nAllowed%20Sites=example.org 127.0.0.1\n") << 50 << "";
        QTest::newRow("another site allowed")
            << QByteArray("[Popups]\nAllowed%20Sites=example.org\n") << 0
            << "Blocked 50 windows 127.0.0.1 tried to open without a click";
    }

    void windowsWithoutAClickOpenOnlyForAllowedSites()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, opened);
        QFETCH(QString, note);
        AppFixture f;
        f.writeSettings(testsupport::quietSettings(settings));
        MainFrame *frame = f.loadFrame();
        BrowserWindow *window = openBrowserWindow(frame);
        // Taken after the opener exists, so that only windows opened by the page make a
        // difference.
        const qsizetype before = frame->browserWindows().size();
        window->web()->load(local(QStringLiteral("/flood")));
        // The two outcomes end with different signs: a refusal with the note at its full count of
        // 50, an allowed page with the fiftieth request. Comparing the whole note passes over any
        // lower count shown on the way.
        if (opened == 0) {
            QVERIFY(waitUntil([&] { return frame->panel1()->noteText() == note; }, 30000));
            QVERIFY(frame->panel1()->noteAction()->isVisible());
            QCOMPARE(frame->panel1()->noteAction()->text(), QStringLiteral("Allow pop-ups from 127.0.0.1"));
        } else {
            QVERIFY(waitUntil([&] { return popupRequests_ == opened; }, 60000));
        }
        // Checked in both cases: a note must not hide windows that opened after all, and allowed
        // windows must leave no note.
        QCOMPARE(frame->browserWindows().size(), before + opened);
        QCOMPARE(popupRequests_, opened);
        QCOMPARE(frame->panel1()->noteText(), note);
    }

    // The note's button keeps the site in the settings; from then on its
    // pages open their windows, also after a restart.
    void theNoteAllowsTheSite()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        BrowserWindow *window = openBrowserWindow(frame);
        window->web()->load(local(QStringLiteral("/flood")));
        // Waits for the full count, so that the page has finished asking before its site is
        // allowed.
        QVERIFY(waitUntil([&] { return frame->panel1()->noteText().startsWith(QLatin1String("Blocked 50")); }, 30000));
        QTest::mouseClick(frame->panel1()->noteAction(), Qt::LeftButton);
        QCOMPARE(frame->panel1()->noteText(), QStringLiteral("127.0.0.1 may now open windows without a click"));
        // Read through a separate QSettings object, so the test sees what was stored and not what
        // the frame merely remembers. A single site is stored as plain text.
        QCOMPARE(QSettings(f.settingsPath(), QSettings::IniFormat).value(QStringLiteral("Popups/Allowed Sites")),
                 QVariant(QStringLiteral("127.0.0.1")));
        // Allowing a site must add to the settings, not replace them: a key from another group has
        // to be there still.
        QVERIFY(QSettings(f.settingsPath(), QSettings::IniFormat).contains(QStringLiteral("Startup/c1")));

        const qsizetype before = frame->browserWindows().size();
        window->web()->Refresh();
        // The first load was refused and made no requests, so all 50 come from the reload.
        QVERIFY(waitUntil([&] { return popupRequests_ == 50; }, 60000));
        QCOMPARE(frame->browserWindows().size(), before + 50);
    }

    // A real click into the page: its first window opens, the rest of what
    // the same click's script asked for does not.
    void aClickOpensOneWindow()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        // In sight, as a frame a person clicks into is: the engine may pass
        // over input to a view its window does not show.
        f.fakes.tray->available = false;
        MainFrame *frame = f.loadFrame();
        // The click must not be sent before the frame is on screen, or the engine may drop it.
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        BrowserWindow *window = openBrowserWindow(frame);
        window->maximize();
        QVERIFY(testsupport::loadAndWait(window->web(), local(QStringLiteral("/click"))));
        QVERIFY(waitUntil([&] { return window->web()->title() == QLatin1String("Ready"); }, 20000));
        const qsizetype before = frame->browserWindows().size();
        QVERIFY(testsupport::clickPage(window->web(), QPoint(40, 40)));
        // Waits for both effects of the one click, the opened window's request and some note. On
        // failure the message tells which of them was absent.
        QVERIFY2(waitUntil([&] { return popupRequests_ == 1 && !frame->panel1()->noteText().isEmpty(); }, 30000),
                 qPrintable(QStringLiteral("%1 windows asked for; note \"%2\"")
                                .arg(popupRequests_)
                                .arg(frame->panel1()->noteText())));
        QCOMPARE(frame->browserWindows().size(), before + 1);
        // Five windows asked for and one opened leaves four refused. The wait above accepts any
        // note, so this one waits for the final count.
        QVERIFY(waitUntil(
            [&] { return frame->panel1()->noteText() == "Blocked 4 windows 127.0.0.1 tried to open without a click"; },
            30000));
        // Checked again after the last refusal, so that a second window opening late would be
        // noticed.
        QCOMPARE(popupRequests_, 1);
    }
};

// Each class is registered separately. Because they are declared with Q_OBJECT in a .cpp file,
// moc's output has to be included below, after their definitions.
PATHLARK_TEST(LocalFilesTest)
PATHLARK_TEST(ScriptDialogsTest)
PATHLARK_TEST(PopupsTest)
#include "test_page_rules.moc"
