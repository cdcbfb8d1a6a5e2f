// SPDX-License-Identifier: GPL-3.0-or-later
// Addresses from outside the program: the words of its command line, and the
// frame opening them, whether they come at the start (no splash then), from
// a later start while the frame waits in the tray, while the splash waits, or
// during the second-instance question.
#include "app/application.h"
#include "app/main_frame.h"
#include "app/program_arguments.h"
#include "app/splash_window.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "navigator/tray_mode.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using testsupport::AppFixture;

namespace {

// The list is in the order browserWindows() gives, which the tests compare with the order the
// addresses were given in. It reads requestedUrl(), the address asked for, so a redirect would not
// change the result.
QList<QUrl> pagesOf(MainFrame *frame)
{
    QList<QUrl> pages;
    for (BrowserWindow *window : frame->browserWindows())
        pages.append(window->web()->page()->requestedUrl());
    return pages;
}

// With no active window the result is an empty QUrl, so a comparison with a real address fails
// instead of the test running into a null pointer.
QUrl activePage(MainFrame *frame)
{
    BrowserWindow *active = frame->activeBrowserWindow();
    return active ? active->web()->page()->requestedUrl() : QUrl();
}

} // namespace

// These tests call the two argument functions directly, without starting the application. Which
// files initTestCase() creates decides several of the expected pages, so a change to that list has
// to be matched in the rows.
class ProgramArgumentsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir tmp_;
    // The folder lies one level below the temporary one, so a word that starts with "../" still
    // ends inside tmp_.
    QString cwd() const { return tmp_.filePath(QStringLiteral("here")); }

    // "<cwd>" stands for the caller's working directory, "<up>" for its parent.
    QUrl expected(const QString &pattern) const
    {
        // An empty pattern stands for no page, and the default QUrl returned here is what a blank
        // word has to give.
        if (pattern.isEmpty())
            return {};
        QString text = pattern;
        text.replace(QStringLiteral("<cwd>"), cwd()).replace(QStringLiteral("<up>"), tmp_.path());
        return text.startsWith(u'/') ? QUrl::fromLocalFile(text) : QUrl(text);
    }

private slots:
    // Qt Test runs this once, before the first test function.
    void initTestCase()
    {
        // mkpath() creates missing parents too, so this makes both "here" and "sub".
        QVERIFY(QDir().mkpath(cwd() + QStringLiteral("/sub")));
        // Two of the names are ambiguous on purpose: "example.org" could be a host and
        // "-page.html" an option. The files stay empty, as the tests look at addresses and not at
        // contents.
        for (const QString &name : {QStringLiteral("page.html"), QStringLiteral("with blank.html"),
                                    QStringLiteral("example.org"), QStringLiteral("-page.html")}) {
            QFile file(QDir(cwd()).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    void wordNamesAPage_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("page");
        QTest::newRow("web address") << "https://example.net/a?b=c" << "https://example.net/a?b=c";
        QTest::newRow("no scheme") << "example.net/news" << "http://example.net/news";
        QTest::newRow("host and port") << "127.0.0.1:8000/x.html" << "http://127.0.0.1:8000/x.html";
        QTest::newRow("file here") << "page.html" << "<cwd>/page.html";
        QTest::newRow("file with a blank") << "with blank.html" << "<cwd>/with blank.html";
        QTest::newRow("a file's name before a host's") << "example.org" << "<cwd>/example.org";
        QTest::newRow("through a folder and back") << "sub/../page.html" << "<cwd>/page.html";
        QTest::newRow("folder") << "sub" << "<cwd>/sub";
        QTest::newRow("absolute file") << "<cwd>/page.html" << "<cwd>/page.html";
        QTest::newRow("missing file written as a path") << "./later.html" << "<cwd>/later.html";
        QTest::newRow("missing file above") << "../later.html" << "<up>/later.html";
        QTest::newRow("missing name without a path is a host") << "later.html" << "http://later.html";
        QTest::newRow("file address") << "file:///etc/hostname" << "file:///etc/hostname";
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("empty") << "" << "";
    }
    void wordNamesAPage()
    {
        QFETCH(QString, word);
        QFETCH(QString, page);
        // Only the "absolute file" row has the placeholder in its word, because the real path is
        // not known until the temporary folder exists.
        word.replace(QStringLiteral("<cwd>"), cwd());
        QCOMPARE(commandLineAddress(word, cwd()), expected(page));
    }

    void commandLineKeepsItsOrder_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("none") << QStringList{} << QStringList{};
        QTest::newRow("two") << QStringList{"page.html", "https://example.net/"}
                             << QStringList{"<cwd>/page.html", "https://example.net/"};
        // Three words give two pages: the empty one leaves no gap and no empty address in the
        // list.
        QTest::newRow("blank left out") << QStringList{"example.net", "", "https://example.net/b"}
                                        << QStringList{"http://example.net", "https://example.net/b"};
        QTest::newRow("after --, a dash is a name")
            << QStringList{"--", "-page.html"} << QStringList{"<cwd>/-page.html"};
    }
    void commandLineKeepsItsOrder()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, pages);
        QList<QUrl> expectedPages;
        for (const QString &page : pages)
            expectedPages.append(expected(page));
        // The first element takes the place of the program's own name, as in the argument list Qt
        // supplies, and must not come back as a page. In the "none" row it is the only element,
        // and the expected list is empty.
        QCOMPARE(readProgramArguments(QStringList{QStringLiteral("pathlark")} + words, cwd()), expectedPages);
    }
};

// Each test function builds its own AppFixture, so no window, tray state or recorded answer
// carries over from one row to the next.
class OpenAddressesTest : public QObject {
    Q_OBJECT

private slots:
    void startWithAddressesHasNoSplash()
    {
        AppFixture f;
        const QUrl first = f.writePage(QStringLiteral("first.html"), QStringLiteral("First"));
        const QUrl second = f.writePage(QStringLiteral("second.html"), QStringLiteral("Second"));
        f.app().start({first, second});
        QVERIFY(!f.app().splash());
        MainFrame *frame = f.frame();
        QVERIFY(frame);
        // The load sequence ran as ever: the question's check, the tray, the welcome page.
        QCOMPARE(f.fakes.instances->asked, 1);
        QCOMPARE(frame->web2()->page()->requestedUrl(), f.context().welcomePage());
        // Pages load through the event loop, so the windows are compared only after they have
        // settled.
        QVERIFY(testsupport::waitForPagesToSettle(frame));
        QCOMPARE(pagesOf(frame), (QList<QUrl>{first, second}));
        // Of several addresses the last one given ends up in the active window.
        QCOMPARE(activePage(frame), second);
        // Then out of the tray, in sight.
        QVERIFY(frame->isVisible());
        QVERIFY(!f.fakes.tray->isShown());
        QVERIFY(!f.subsystems().trayMode().isMenuOffered());
    }

    void addressesBringTheFrameBack_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("tray") << "tray";
        QTest::newRow("tray from the Navigator window") << "navigator";
        QTest::newRow("in sight") << "in sight";
    }
    void addressesBringTheFrameBack()
    {
        QFETCH(QString, where);
        AppFixture f;
        MainFrame *frame = f.loadFrame();
        navigator::TrayMode &tray = f.subsystems().trayMode();
        // All rows start from here: loadFrame() leaves the program in the tray. The "tray" row
        // takes neither branch below and stays in this state.
        QVERIFY(f.fakes.tray->isShown());
        if (where == u"navigator") {
            // The Navigator row first leaves the tray by the ordinary way and then enters it again
            // from the Navigator window, which raises that window's own count to 1.
            tray.RestoreM_Click();
            QVERIFY(tray.NSSysTray_Click());
            QCOMPARE(int(tray.navTrayCount().value()), 1);
        } else if (where == u"in sight") {
            tray.RestoreM_Click();
        }
        const QUrl already = f.writePage(QStringLiteral("already.html"), QStringLiteral("Already"));
        // A window that is already open shows that a new address gets a window of its own and does
        // not replace the page in use.
        testsupport::openBrowserWindow(frame)->web()->load(already);
        const QUrl page = f.writePage(QStringLiteral("page.html"), QStringLiteral("Page"));
        f.app().openAddresses({page});
        QVERIFY(testsupport::waitForPagesToSettle(frame));
        QCOMPARE(pagesOf(frame), (QList<QUrl>{already, page}));
        QCOMPARE(activePage(frame), page);
        QVERIFY(frame->isVisible());
        QVERIFY(!f.fakes.tray->isShown());
        // In the Navigator row this was 1 before the addresses came; a count left over would mean
        // that this way into the tray had not been undone.
        QCOMPARE(int(tray.navTrayCount().value()), 0);
        // The tray's way back in works as before.
        QVERIFY(tray.Down_Click());
        QVERIFY(!frame->isVisible());
    }

    void addressesWhileTheSplashWaitsStandForItsOk()
    {
        AppFixture f;
        // Started without addresses, the program stops at the splash, which is the state this test
        // needs.
        f.app().start();
        QVERIFY(f.app().splash()->isVisible());
        const QUrl page = f.writePage(QStringLiteral("page.html"), QStringLiteral("Page"));
        f.app().openAddresses({page});
        QVERIFY(!f.app().splash()->isVisible());
        QVERIFY(f.frame());
        QVERIFY(testsupport::waitForPagesToSettle(f.frame()));
        QCOMPARE(pagesOf(f.frame()), QList<QUrl>{page});
        QVERIFY(f.frame()->isVisible());
    }

    void addressesDuringTheQuestionWaitForItsAnswer_data()
    {
        QTest::addColumn<bool>("goOn");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void addressesDuringTheQuestionWaitForItsAnswer()
    {
        QFETCH(bool, goOn);
        AppFixture f;
        // The fakes are set up before start(), which is where the program looks for another
        // instance and asks its question.
        f.fakes.instances->running = true;
        f.fakes.messages->answers = {goOn ? platform::MessageAnswer::Yes : platform::MessageAnswer::No};
        const QUrl early = f.writePage(QStringLiteral("early.html"), QStringLiteral("Early"));
        // The value -1 means that the question was never shown. The 0 expected later therefore
        // proves both that the callback ran and that no window had opened by then.
        int windowsWhileAsked = -1;
        // The callback runs while the question is still unanswered, which is when the second
        // address arrives. It captures locals by reference, so they have to outlive start().
        f.fakes.messages->onShow = [&](const platform::MessageRequest &) {
            f.app().openAddresses({early});
            windowsWhileAsked = static_cast<int>(f.frame()->browserWindows().size());
        };
        const QUrl given = f.writePage(QStringLiteral("given.html"), QStringLiteral("Given"));
        f.app().start({given});
        QCOMPARE(f.fakes.messages->shown.size(), 1);
        QCOMPARE(windowsWhileAsked, 0);
        if (!goOn) {
            // The fake only counts the requests to end, so the test carries on and can check that
            // neither address was opened.
            QVERIFY(f.fakes.process->ends >= 1);
            QVERIFY(f.frame()->browserWindows().isEmpty());
            return;
        }
        QVERIFY(testsupport::waitForPagesToSettle(f.frame()));
        // The address given to start() comes first although the other one arrived before the
        // answer; the later arrival is then the active window.
        QCOMPARE(pagesOf(f.frame()), (QList<QUrl>{given, early}));
        QCOMPARE(activePage(f.frame()), early);
    }
};

PATHLARK_TEST(ProgramArgumentsTest)
PATHLARK_TEST(OpenAddressesTest)

#include "test_addresses.moc"
