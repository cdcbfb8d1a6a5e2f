// SPDX-License-Identifier: GPL-3.0-or-later
// The browser windows kept from one run to the next: what is recorded and
// what is not, how often the file is written, how a run's end is marked, and
// what the next start does with the file (asks, restores, or leaves it).
#include "app/main_frame.h"
#include "app/session_keeper.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "platform/session_file.h"
#include "shell/app_context.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using platform::MessageAnswer;
using platform::SessionRecord;
using platform::SessionWindow;
using testsupport::AppFixture;

namespace {

// questionsAsked compares whole texts with this, so it has to match the program's prompt letter
// for letter. If only the prompt were reworded, the count would fall to 0 even where the box was
// shown.
const QString Question = QStringLiteral("Restore the windows of your last session?");

// A file that is missing or cannot be parsed gives a record with no windows instead of a failure,
// so the waiting lambdas can call this before the first write has happened.
SessionRecord readSession(const AppFixture &f)
{
    const platform::Result<SessionRecord> read = platform::readSessionFile(f.sessionPath());
    return read ? *read : SessionRecord{};
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps the order of the record, so a comparison with a list checks the order of the windows as
// well as their pages.
QStringList addressesIn(const SessionRecord &session)
{
    QStringList addresses;
    for (const SessionWindow &window : session.windows)
        addresses << window.address.toString();
    return addresses;
}

// Counts over all requests shown, not just the last one, so a question put twice in one start
// gives 2 and fails the comparison with 1.
int questionsAsked(const AppFixture &f)
{
    int asked = 0;
    for (const platform::MessageRequest &request : f.fakes.messages->shown)
        asked += request.text == Question ? 1 : 0;
    return asked;
}

// The timer is found by its object name among the keeper's children. If that name changes this
// gives null, and most callers use the result without checking it.
QTimer *writesOf(AppFixture &f)
{
    return f.subsystems().session().findChild<QTimer *>(QStringLiteral("sessionWrites"));
}

// Null means the page did not load. The window stays with the frame either way, so callers check
// the pointer before they go on to count or compare windows.
BrowserWindow *openOn(MainFrame *frame, const QUrl &page)
{
    BrowserWindow *window = testsupport::openBrowserWindow(frame);
    return testsupport::loadAndWait(window->web(), page) ? window : nullptr;
}

QStringList openAddresses(MainFrame *frame)
{
    QStringList addresses;
    for (BrowserWindow *window : frame->browserWindows())
        addresses << window->web()->url().toString();
    return addresses;
}

} // namespace

// Lets the enum travel through QVariant as a column of a test table. It has to stand outside the
// unnamed namespace and before the first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(MessageAnswer)

class SessionKeeperTest : public QObject {
    Q_OBJECT

private slots:
    // The user's windows, each with its slot and place and the active one
    // marked; the help window and windows with no page of the user's are not.
    void recordsTheUsersBrowserWindows()
    {
        AppFixture f;
        MainFrame *frame = f.loadFrame();
        const QUrl first = f.writePage(QStringLiteral("first.html"), QStringLiteral("First"));
        const QUrl news = f.writePage(QStringLiteral("news.html"), QStringLiteral("News"));
        BrowserWindow *one = openOn(frame, first);
        QVERIFY(one);
        // Fetched by slot name, so its entry must carry "News", while the window opened by openOn
        // has an empty slot.
        BrowserWindow *slotted = frame->slotWindow(QStringLiteral("News"));
        slotted->showWindow();
        QVERIFY(testsupport::loadAndWait(slotted->web(), news));
        // A page is loaded here too, so when this window is missing from the record it is because
        // it is the help window and not because it is blank.
        BrowserWindow *help = frame->slotWindow(QStringLiteral("HelpQFW"));
        help->showWindow();
        QVERIFY(testsupport::loadAndWait(help->web(), f.writePage(QStringLiteral("help.html"), QStringLiteral("Help"))));
        testsupport::openBrowserWindow(frame); // nothing loaded in it
        // Brought to the front last although it was opened first. The active mark must therefore
        // land on entry 0, which shows that it does not simply follow the order of opening.
        one->showWindow();
        one->subWindow()->setGeometry(12, 34, 400, 300);

        // The count alone would not do: an earlier write may already hold both windows with the
        // old place or the old active one. The size is tested first, so the indexing after it
        // never runs on a shorter list.
        const auto recorded = [&] {
            const SessionRecord session = readSession(f);
            return session.windows.size() == 2 && session.windows[0].geometry == QRect(12, 34, 400, 300)
                && session.windows[0].active;
        };
        // On a timeout the message shows the raw bytes of the file, which tells a missing file
        // from one with other contents.
        QVERIFY2(testsupport::waitUntil(recorded, 10000), fileBytes(f.sessionPath()).constData());
        const SessionRecord session = readSession(f);
        QCOMPARE(addressesIn(session), (QStringList{first.toString(), news.toString()}));
        QCOMPARE(session.windows[0].slot, QString());
        QCOMPARE(session.windows[1].slot, QStringLiteral("News"));
        QCOMPARE(session.windows[1].geometry, slotted->subWindow()->geometry());
        QVERIFY(!session.windows[1].active);
        QVERIFY(!session.endedCleanly);
    }

    // Fifty moves of a window, as a drag makes them, are one write after
    // the delay, none while they happen.
    void aBurstOfChangesIsOneWrite()
    {
        AppFixture f;
        MainFrame *frame = f.loadFrame();
        BrowserWindow *window = openOn(frame, f.writePage(QStringLiteral("a.html"), QStringLiteral("A")));
        QVERIFY(window);
        QTimer *writes = writesOf(f);
        QVERIFY(writes);
        // Opening and loading schedule writes of their own. Waiting until the window is recorded
        // and the timer is idle keeps a leftover write from being counted with the burst below.
        QVERIFY(testsupport::waitUntil([&] { return readSession(f).windows.size() == 1 && !writes->isActive(); }, 10000));
        const QByteArray before = fileBytes(f.sessionPath());
        // Attached only now, so it counts timeouts caused by the moves alone.
        QSignalSpy written(writes, &QTimer::timeout);
        // The loop never returns to the event loop, so the timer cannot fire in the middle of it.
        // The file must still equal the earlier bytes right afterwards, with the write only
        // pending.
        for (int step = 1; step <= 50; ++step)
            window->subWindow()->move(step, 2 * step);
        QCOMPARE(fileBytes(f.sessionPath()), before);
        QVERIFY(writes->isActive());
        // The last step is 50, which puts the corner at (50, 2 * 50) = (50, 100), so the one write
        // must hold the final place and not the first. value(0) gives a default window when the
        // list is empty, so polling is harmless before the file is readable.
        QVERIFY(testsupport::waitUntil(
            [&] { return readSession(f).windows.value(0).geometry.topLeft() == QPoint(50, 100); }, 10000));
        QCOMPARE(written.size(), 1);
        QVERIFY(!writes->isActive());
    }

    void aCleanEndIsMarkedWithTheWindowsKept_data()
    {
        QTest::addColumn<bool>("byExit");
        QTest::newRow("Exit") << true;
        QTest::newRow("the frame's close box") << false;
    }

    // Ending closes every window: the file keeps them as they were before,
    // and says the run ended.
    void aCleanEndIsMarkedWithTheWindowsKept()
    {
        QFETCH(bool, byExit);
        AppFixture f;
        MainFrame *frame = f.loadFrame();
        const QUrl page = f.writePage(QStringLiteral("kept.html"), QStringLiteral("Kept"));
        QVERIFY(openOn(frame, page));
        // The page has to be in the file before the run ends, so that the later comparison tests
        // what ending does to a session already recorded as still running.
        QVERIFY(testsupport::waitUntil([&] { return readSession(f).windows.size() == 1; }, 10000));
        QVERIFY(!readSession(f).endedCleanly);
        if (byExit)
            frame->Exit_Click();
        else
            frame->close();
        QVERIFY(f.fakes.process->ends > 0);
        // Either outcome passes: the frame has let go of its windows, or it still lists them but
        // the first is hidden.
        QVERIFY(frame->browserWindows().isEmpty() || !frame->browserWindows().first()->isVisible());
        const SessionRecord session = readSession(f);
        QVERIFY(session.endedCleanly);
        // The windows are closed by now, yet the page is still listed. Closing them as part of the
        // end must not be recorded as the user having closed them.
        QCOMPARE(addressesIn(session), QStringList{page.toString()});
        // A write still pending here could fire after the end was marked and put the emptied frame
        // in place of the windows kept.
        QVERIFY(!writesOf(f)->isActive());
    }

    // Where no question is due, the answer in the row is the opposite of the outcome: Yes after a
    // clean end that restores nothing, No with the option on, which restores. A box shown by
    // mistake and obeyed would thus change the result too.
    void theNextStart_data()
    {
        QTest::addColumn<bool>("endedCleanly");
        QTest::addColumn<bool>("restoreAlways");
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("restored");
        QTest::newRow("after a crash, Yes") << false << false << MessageAnswer::Yes << true << true;
        QTest::newRow("after a crash, No") << false << false << MessageAnswer::No << true << false;
        QTest::newRow("after a clean end") << true << false << MessageAnswer::Yes << false << false;
        QTest::newRow("the option on, after a clean end") << true << true << MessageAnswer::No << false << true;
        QTest::newRow("the option on, after a crash") << false << true << MessageAnswer::No << false << true;
    }

    // The settings, the session file and the prepared answer must all be in place before
    // loadFrame, because the decision is taken while the frame comes up. The question is therefore
    // counted straight after it, without waiting.
    void theNextStart()
    {
        QFETCH(bool, endedCleanly);
        QFETCH(bool, restoreAlways);
        QFETCH(MessageAnswer, answer);
        QFETCH(bool, asked);
        QFETCH(bool, restored);
        AppFixture f;
        if (restoreAlways)
            f.writeSettings(QByteArrayLiteral("[Session]\nRestore%20Windows%20at%20Start-up=1\n"));
        const QUrl a = f.writePage(QStringLiteral("a.html"), QStringLiteral("A"));
        const QUrl b = f.writePage(QStringLiteral("b.html"), QStringLiteral("B"));
        const QUrl c = f.writePage(QStringLiteral("c.html"), QStringLiteral("C"));
        // The three geometries differ, so a mix-up between windows would show, and only c has the
        // last flag set, which makes it the one expected to be active afterwards.
        const SessionRecord last{{{a, {}, {10, 20, 300, 200}, false, false},
                                  {b, QStringLiteral("News"), {30, 40, 320, 240}, false, false},
                                  {c, {}, {50, 60, 340, 260}, false, true}},
                                 endedCleanly};
        QVERIFY(platform::writeSessionFile(f.sessionPath(), last).ok());
        f.fakes.messages->answers = {answer};
        MainFrame *frame = f.loadFrame();

        QCOMPARE(questionsAsked(f), asked ? 1 : 0);
        if (asked) {
            const platform::MessageRequest &request = f.fakes.messages->shown.constLast();
            QCOMPARE(request.buttons, platform::MessageButtons::YesNo);
            QCOMPARE(request.defaultButton, 1); // No
            QCOMPARE(request.icon, platform::MessageIcon::Question);
            QCOMPARE(request.title, QStringLiteral("Restore Windows"));
        }
        // Restored pages load asynchronously. Addresses and captions read before they settle could
        // still be those of empty windows.
        QVERIFY(testsupport::waitForPagesToSettle(frame));
        if (restored) {
            QCOMPARE(openAddresses(frame), (QStringList{a.toString(), b.toString(), c.toString()}));
            // The page must be back in the window of its slot, not merely open in some window.
            QCOMPARE(frame->slotWindowIfLoaded(QStringLiteral("News"))->web()->url(), b);
            QCOMPARE(frame->activeBrowserWindow()->web()->url(), c);
            QCOMPARE(frame->browserWindows().first()->subWindow()->geometry(), QRect(10, 20, 300, 200));
            // Each named after its page, the ones behind included.
            QStringList captions;
            for (BrowserWindow *window : frame->browserWindows())
                captions << window->caption();
            QCOMPARE(captions, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        } else {
            QCOMPARE(openAddresses(frame), QStringList{});
        }
        // This run's own windows are recorded from now on, over the last run's.
        const auto thisRun = [&] {
            // The clean-end rows begin with the mark set, so it has to be cleared as well. Where
            // nothing was restored openAddresses is empty, and the record must have lost a, b and
            // c to match it.
            const SessionRecord session = readSession(f);
            return !session.endedCleanly && addressesIn(session) == openAddresses(frame);
        };
        QVERIFY2(testsupport::waitUntil(thisRun, 10000), fileBytes(f.sessionPath()).constData());
    }

    // Past the frame's edges, larger than it: each window comes back inside.
    void windowsComeBackInsideTheArea()
    {
        AppFixture f;
        f.writeSettings(QByteArrayLiteral("[Session]\nRestore%20Windows%20at%20Start-up=1\n"));
        const QUrl page = f.writePage(QStringLiteral("a.html"), QStringLiteral("A"));
        // The first window lies beyond the right and bottom edges and is too large for the area;
        // the second lies beyond the left and top edges but would fit.
        const SessionRecord last{{{page, {}, {5000, 5000, 9000, 9000}, false, false},
                                  {page, {}, {-300, -200, 100, 80}, false, true}},
                                 false};
        QVERIFY(platform::writeSessionFile(f.sessionPath(), last).ok());
        MainFrame *frame = f.loadFrame();
        // Where the frame went to the tray, its first showing fits them.
        frame->show();
        QVERIFY(testsupport::waitForPagesToSettle(frame));
        // Subwindows are children of the viewport, so their geometry and this rectangle share one
        // coordinate system and can be compared directly.
        const QRect area = frame->mdiArea()->viewport()->rect();
        QCOMPARE(frame->browserWindows().size(), 2);
        for (BrowserWindow *window : frame->browserWindows())
            QVERIFY2(area.contains(window->subWindow()->geometry()),
                     qPrintable(QStringLiteral("%1 outside %2").arg(QVariant(window->subWindow()->geometry()).toString(),
                                                                      QVariant(area).toString())));
        // A window that fits is only moved: the second keeps its 100 by 80.
        QCOMPARE(frame->browserWindows().last()->subWindow()->geometry().size(), QSize(100, 80));
    }

    void aDamagedFileIsAStartLikeAnyOther_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The length is given by hand: 8 bytes up to the second line feed and 14 of text make 22.
        // It has to be changed along with the literal.
        QTest::newRow("garbage") << QByteArray("\x89PNG\r\n\x1a\n not a session", 22);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << QByteArray("{\"version\": 1, \"windows\": [{\"address\": \"http://a");
    }

    void aDamagedFileIsAStartLikeAnyOther()
    {
        QFETCH(QByteArray, bytes);
        AppFixture f;
        // Written with a plain QFile, since writeSessionFile takes a record and could not produce
        // these bytes.
        QFile file(f.sessionPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const QRegularExpression logged(QStringLiteral("^The last session's windows are not restored: .*session\\.json"));
        // Has to be announced before loadFrame, which logs it. QTest also fails the test if the
        // announced message never arrives, so this checks the warning as well as silencing it.
        QTest::ignoreMessage(QtWarningMsg, logged);
        MainFrame *frame = f.loadFrame();
        QVERIFY(frame);
        QCOMPARE(questionsAsked(f), 0);
        QVERIFY(frame->browserWindows().isEmpty());
        // The damaged file gives way to this run's.
        QVERIFY(platform::readSessionFile(f.sessionPath()).ok());
    }

    // A copy started beside a running one (the question answered Yes) does
    // not offer that copy's windows, and writes nothing over its file.
    void aSecondCopyLeavesTheFileAlone()
    {
        AppFixture f;
        const QUrl page = f.writePage(QStringLiteral("a.html"), QStringLiteral("A"));
        // Not marked as ended, just like the file left by a crash. In a start with no other copy
        // running, this record would bring up the question.
        const SessionRecord running{{{page, {}, {0, 0, 300, 200}, false, true}}, false};
        QVERIFY(platform::writeSessionFile(f.sessionPath(), running).ok());
        const QByteArray before = fileBytes(f.sessionPath());
        // Set before loadFrame, which looks for another copy while starting.
        f.fakes.instances->running = true;
        f.fakes.messages->answers = {MessageAnswer::Yes};
        MainFrame *frame = f.loadFrame();
        QCOMPARE(f.fakes.messages->shown.size(), 1); // "already running" alone
        QCOMPARE(questionsAsked(f), 0);
        QVERIFY(openOn(frame, page));
        // The timer exists in this run too, but opening a page, which elsewhere leads to a write,
        // must not start it.
        QVERIFY(!writesOf(f)->isActive());
        frame->Exit_Click();
        // Byte for byte the same after Exit as well, so the end of the second copy has not marked
        // the first one's session as ended.
        QCOMPARE(fileBytes(f.sessionPath()), before);
    }

    void theOptionIsKeptInTheSettings()
    {
        AppFixture f;
        MainFrame *frame = f.loadFrame();
        QAction *option = frame->menuItem(QStringLiteral("restoreWin"));
        QVERIFY(option->isCheckable());
        QVERIFY(!option->isChecked());
        // Opens the settings file anew on each call, so the checks go by what was stored and not
        // by the state of the menu item.
        const auto stored = [&] {
            return QSettings(f.settingsPath(), QSettings::IniFormat)
                .value(QStringLiteral("Session/Restore Windows at Start-up"))
                .toString();
        };
        option->trigger();
        QVERIFY(option->isChecked());
        QCOMPARE(stored(), QStringLiteral("1"));
        option->trigger();
        QCOMPARE(stored(), QStringLiteral("0"));

        // This second program starts with 1 already in its file, so the check mark must come from
        // reading the settings, not from a click.
        AppFixture next;
        next.writeSettings(QByteArrayLiteral("[Session]\nRestore%20Windows%20at%20Start-up=1\n"));
        QVERIFY(next.loadFrame()->menuItem(QStringLiteral("restoreWin"))->isChecked());
    }
};

// A class with Q_OBJECT inside a .cpp file needs its moc output included here, after the class
// definition.
PATHLARK_TEST(SessionKeeperTest)
#include "test_session.moc"
