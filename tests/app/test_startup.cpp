// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shutdown: the splash, the main frame's load sequence in its
// order and with its conditions, the second-instance question, ShutdownApp and
// closing the frame.
#include "app/application.h"
#include "app/main_frame.h"
#include "shell/app_context.h"
#include "shell/rebar.h"
#include "app/splash_window.h"
#include "app/status_panel.h"
#include "app/subsystems.h"
#include "app/tip_window.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLockFile>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using testsupport::AppFixture;

namespace {

// A window that notes its own unload.
class RecordingWindow : public QWidget {
public:
    // The log is kept as a reference, not a copy, so the list must outlive the window. Several
    // windows can share one list, which then holds the order in which they were closed.
    RecordingWindow(const QString &name, QStringList &log) : name_(name), log_(log) {}

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // QWidget::close() sends this event to a hidden window as well, so a test can register a
        // window it never showed and still see it noted here.
        log_.append(name_);
        event->accept();
    }

private:
    QString name_;
    QStringList &log_;
};

// Counts the events of one type that reach the watched objects.
class EventCounter : public QObject {
public:
    // Takes effect once installed with installEventFilter on the object to watch. The count is a
    // reference into the test, so it must live as long as the filter is installed.
    EventCounter(QEvent::Type type, int &count) : type_(type), count_(count) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == type_)
            ++count_;
        // Returning false passes the event on to the watched object. Returning true would swallow
        // it and change the behaviour being counted.
        return false;
    }

private:
    QEvent::Type type_;
    int &count_;
};

// Fills every hook of the load sequence with a recorder.
void recordSteps(MainFrame *frame, QStringList &steps, bool trayAvailable = true)
{
    // The hooks capture the list by reference and the frame by pointer, so both must still exist
    // whenever the load sequence runs. A test that wants its own version of one hook has to set it
    // after this call, which overwrites all six.
    StartupHooks &h = frame->startupHooks();
    h.applyButtonTexts = [&steps] { steps << QStringLiteral("texts"); };
    h.additems = [&steps, frame] {
        // The status panel's text is read at the moment the step runs. A load sequence that set
        // the text only after additems would therefore fail the comparison, even with the steps in
        // the right order.
        steps << QStringLiteral("additems:") + frame->panel1()->text();
    };
    h.LoadExtras = [&steps] { steps << QStringLiteral("extras"); };
    h.LoadSites = [&steps] { steps << QStringLiteral("sites"); };
    h.placeInTray = [&steps, trayAvailable] {
        steps << QStringLiteral("tray");
        // The result tells the load sequence whether the frame went into the tray. With true the
        // tests expect a hidden frame, with false one that stays on screen.
        return trayAvailable;
    };
    h.showTipOfTheDay = [&steps] { steps << QStringLiteral("tip"); };
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void splashOffersItsButtonsAfterFourSeconds()
    {
        AppFixture f;
        f.app().start();
        SplashWindow *splash = f.app().splash();
        QVERIFY(splash->isVisible());
        // isHidden() asks whether the button itself was hidden, whatever the state of its parent.
        // That is why it is used for the buttons while isVisible() is used for the window.
        QVERIFY(splash->okButton()->isHidden());
        QVERIFY(splash->exitButton()->isHidden());
        QCOMPARE(splash->timer()->interval(), 4000);
        QVERIFY(splash->timer()->isActive());
        // The limit is twice the timer's 4000 ms, which leaves room for a slow machine. The checks
        // after it do not wait, so by the time OK appears Exit must be there too and the timer
        // stopped.
        QTRY_VERIFY_WITH_TIMEOUT(!splash->okButton()->isHidden(), 8000);
        QVERIFY(!splash->exitButton()->isHidden());
        QVERIFY(!splash->timer()->isActive());
        QCOMPARE(splash->okButton()->text(), QStringLiteral("&OK"));
        QCOMPARE(splash->exitButton()->text(), QStringLiteral("E&xit"));
    }

    void splashExitEndsWithoutLoadingTheFrame()
    {
        AppFixture f;
        f.app().start();
        f.app().splash()->exitButton()->click();
        QCOMPARE(f.fakes.process->ends, 1);
        QVERIFY(!f.app().mainFrame());
        QVERIFY(!f.app().splash()->isVisible());
        // The instance check belongs to the frame's load sequence. A count of 0 shows that Exit
        // never got as far as starting it.
        QCOMPARE(f.fakes.instances->asked, 0);
    }

    void splashOkHidesItAndLoadsTheFrame()
    {
        AppFixture f;
        f.app().start();
        f.app().splash()->okButton()->click();
        QVERIFY(!f.app().splash()->isVisible());
        QVERIFY(f.app().mainFrame());
        // The load asks about a previous instance exactly once. Asking is not free of effects,
        // because the lock file detector takes its lock when it is asked.
        QCOMPARE(f.fakes.instances->asked, 1);
        // The splash stays loaded, hidden, in the window list.
        bool listed = false;
        for (const auto &entry : f.context().windows().entries())
            listed = listed || entry.name == QLatin1String("splash");
        QVERIFY(listed);
    }

    void splashClosedBeforeOkActsAsExit_data()
    {
        QTest::addColumn<bool>("buttonsShown");
        QTest::newRow("during the first four seconds") << false;
        QTest::newRow("with OK and Exit shown") << true;
    }

    void splashClosedBeforeOkActsAsExit()
    {
        QFETCH(bool, buttonsShown);
        AppFixture f;
        f.app().start();
        SplashWindow *splash = f.app().splash();
        if (buttonsShown) {
            // The timer is already running here, and setInterval on an active QTimer restarts it
            // with the new interval. It then fires at the next turn of the event loop, which
            // QTRY_VERIFY provides.
            splash->timer()->setInterval(0); // no need to sit through the picture's four seconds
            QTRY_VERIFY(!splash->okButton()->isHidden());
        }
        // What the window manager's close (Alt+F4) asks of the window.
        QVERIFY(splash->close());
        // One end in both rows: closing the splash must not end the process a second time, whether
        // the buttons were still hidden or already shown.
        QCOMPARE(f.fakes.process->ends, 1);
        QVERIFY(!splash->isVisible());
        QVERIFY(!f.app().mainFrame());
    }

    void hiddenSplashUnloadedAfterOkEndsNothing()
    {
        AppFixture f;
        f.app().start();
        f.app().splash()->okButton()->click();
        // The count is taken after OK and compared with itself later, so the test speaks only of
        // what closing the hidden splash adds. Before OK the same close() would have ended the
        // program.
        const int ends = f.fakes.process->ends;
        f.app().splash()->close(); // the frame's unload closes it with every other window
        QCOMPARE(f.fakes.process->ends, ends);
    }

    void loadSequenceRunsInOrder()
    {
        AppFixture f;
        f.startWithoutSettings();
        QStringList steps;
        MainFrame *frame = new MainFrame(f.context());
        std::unique_ptr<MainFrame> owner(frame);
        recordSteps(frame, steps);
        QVERIFY(frame->MDIForm_Load());
        QCOMPARE(steps, (QStringList{"texts", "additems:Loading initial WWW pages...", "extras", "sites", "tray", "tip"}));
        QVERIFY(!frame->coolBar1()->isBandVisible(3));
        QVERIFY(!frame->coolBar1()->isBandVisible(4));
        QVERIFY(frame->coolBar2()->isBandVisible(1));
        QVERIFY(frame->coolBar2()->isBandVisible(2));
        QVERIFY(!frame->isVisible()); // in the tray
        QTRY_COMPARE(frame->web2()->url(), f.context().welcomePage());
        QVERIFY(f.context().welcomePage().isLocalFile());
    }

    void withoutATrayTheFrameStaysInSight()
    {
        AppFixture f;
        QStringList steps;
        std::unique_ptr<MainFrame> frame(new MainFrame(f.context()));
        // The tray step is still run and recorded here, but it reports that it had no success. The
        // frame must then stay visible.
        recordSteps(frame.get(), steps, false);
        QVERIFY(frame->MDIForm_Load());
        QVERIFY(frame->isVisible());

        // With no tray step at all (nobody filled it) the same holds.
        AppFixture bare;
        std::unique_ptr<MainFrame> plain(new MainFrame(bare.context()));
        QVERIFY(plain->MDIForm_Load());
        QVERIFY(plain->isVisible());

        // A desktop without a notification area: the frame that the start-up
        // pages showed is never taken down on the way, only kept.
        AppFixture noArea;
        noArea.fakes.tray->available = false;
        std::unique_ptr<MainFrame> shown(new MainFrame(noArea.context()));
        QStringList shownSteps;
        recordSteps(shown.get(), shownSteps, false);
        // Set after recordSteps, which would otherwise overwrite it. It shows the frame in the
        // middle of the load, so that there is something on screen which a later step could
        // wrongly hide.
        shown->startupHooks().LoadSites = [&shown] { shown->show(); };
        int hides = 0;
        // The filter sits on the frame only, so hide events of its child widgets do not count.
        EventCounter counter(QEvent::Hide, hides);
        shown->installEventFilter(&counter);
        QVERIFY(shown->MDIForm_Load());
        QVERIFY(shown->isVisible());
        // The final isVisible() could not tell a frame that was hidden and shown again from one
        // that stayed up. The count of hide events can.
        QCOMPARE(hides, 0);
    }

    void barsAreLaidOutBeforeTheFrameIsFirstDrawn()
    {
        // The load sequence gives the category toolbar its button texts and
        // the lists their sites; the frame must show them at their size from
        // its first picture, not jump to it a moment later.
        AppFixture f;
        f.writeSettings("[Buts]\ntsone=A much longer business caption\n");
        f.fakes.tray->available = false;
        MainFrame *frame = f.loadFrame();
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->tb()->height(), frame->tb()->sizeHint().height());
        QCOMPARE(frame->coolBar2()->height(), frame->coolBar2()->sizeHint().height());
    }

    void builtinsBarFollowsTheSetting_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("shown");
        // A missing setting shows the bar. Of the values that are numbers only those equal to 1
        // do, so 01 shows it and 2 hides it.
        QTest::newRow("no settings") << QByteArray() << true;
        QTest::newRow("0") << QByteArray("[Startup]\nShow%20Builtins=0\n") << false;
        QTest::newRow("1") << QByteArray("[Startup]\nShow%20Builtins=1\n") << true;
        QTest::newRow("01") << QByteArray("[Startup]\nShow%20Builtins=01\n") << true;
        QTest::newRow("2") << QByteArray("[Startup]\nShow%20Builtins=2\n") << false;
        // Text that is no number leaves the bar shown. The tip setting treats the same text the
        // other way round, so the two settings cannot share one reading rule.
        QTest::newRow("abc") << QByteArray("[Startup]\nShow%20Builtins=abc\n") << true;
    }

    void builtinsBarFollowsTheSetting()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, shown);
        AppFixture f;
        f.writeSettings(ini);
        MainFrame *frame = f.loadFrame();
        QCOMPARE(frame->coolBar2()->isBandVisible(2), shown);
    }

    void tipOfTheDayFollowsTheSetting_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no settings") << QByteArray() << true;
        QTest::newRow("0") << QByteArray("[Startup]\nShow%20Tips%20at%20Startup=0\n") << false;
        QTest::newRow("1") << QByteArray("[Startup]\nShow%20Tips%20at%20Startup=1\n") << true;
        QTest::newRow("01") << QByteArray("[Startup]\nShow%20Tips%20at%20Startup=01\n") << true;
        // Here abc counts as off, unlike for the built-ins bar. Only a missing setting or a value
        // equal to 1 lets the tip step run.
        QTest::newRow("abc") << QByteArray("[Startup]\nShow%20Tips%20at%20Startup=abc\n") << false;
        QTest::newRow("2") << QByteArray("[Startup]\nShow%20Tips%20at%20Startup=2\n") << false;
    }

    void tipOfTheDayFollowsTheSetting()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, shown);
        AppFixture f;
        f.writeSettingsExactly(ini);
        std::unique_ptr<MainFrame> frame(new MainFrame(f.context()));
        QStringList steps;
        recordSteps(frame.get(), steps);
        QVERIFY(frame->MDIForm_Load());
        QCOMPARE(steps.contains(QStringLiteral("tip")), shown);
    }

    void theTipOpensOverTheFrameWithTheKeyboard_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::newRow("frame in the tray") << true;
        QTest::newRow("frame in sight") << false;
    }

    void theTipOpensOverTheFrameWithTheKeyboard()
    {
        QFETCH(bool, tray);
        AppFixture f;
        f.writeSettings("[Startup]\nShow%20Tips%20at%20Startup=1\n");
        f.fakes.tray->available = tray;
        MainFrame *frame = f.loadFrame();
        QCOMPARE(frame->isVisible(), !tray);
        TipWindow *tip = f.subsystems().tips().window();
        QVERIFY(tip && tip->isVisible());
        // A window of the frame's: kept in front of it by the window manager.
        QCOMPARE(tip->parentWidget(), frame);
        QCOMPARE(tip->windowType(), Qt::Dialog);
        // Over the middle of the frame, where the frame is or will show.
        QVERIFY((tip->geometry().center() - frame->geometry().center()).manhattanLength() <= 2);
        // Keys typed at once go to it.
        QVERIFY(QTest::qWaitForWindowActive(tip));
        QVERIFY(tip->isAncestorOf(QApplication::focusWidget()));
    }

    void failingStepDoesNotStopTheRest()
    {
        AppFixture f;
        f.startWithoutSettings();
        std::unique_ptr<MainFrame> frame(new MainFrame(f.context()));
        QStringList steps;
        recordSteps(frame.get(), steps);
        frame->startupHooks().LoadSites = [] { throw std::runtime_error("page failed"); };
        QTest::ignoreMessage(QtWarningMsg, "LoadSites failed: page failed");
        QVERIFY(frame->MDIForm_Load());
        QCOMPARE(steps, (QStringList{"texts", "additems:Loading initial WWW pages...", "extras", "tray", "tip"}));
    }

    void secondInstanceQuestion_data()
    {
        QTest::addColumn<bool>("answerYes");
        QTest::newRow("yes runs on") << true;
        QTest::newRow("no ends this instance") << false;
    }

    void secondInstanceQuestion()
    {
        QFETCH(bool, answerYes);
        AppFixture f;
        f.startWithoutSettings();
        f.fakes.instances->running = true;
        f.fakes.messages->answers.push_back(answerYes ? platform::MessageAnswer::Yes : platform::MessageAnswer::No);
        QStringList steps;
        f.app().start();
        std::unique_ptr<MainFrame> frame(new MainFrame(f.context()));
        f.context().windows().add(frame->objectName(), frame.get());
        recordSteps(frame.get(), steps);
        // The question comes before any button text is set or any page opened.
        f.fakes.messages->onShow = [&steps](const platform::MessageRequest &) { steps << QStringLiteral("asked"); };
        QCOMPARE(frame->MDIForm_Load(), answerYes);

        QCOMPARE(f.fakes.messages->shown.size(), 1);
        const platform::MessageRequest &question = f.fakes.messages->shown.first();
        QCOMPARE(question.text, QStringLiteral("Pathlark is already running, Do you want to continue ?"));
        QCOMPARE(question.title, QStringLiteral("Already running"));
        QCOMPARE(question.buttons, platform::MessageButtons::YesNo);
        QCOMPARE(question.icon, platform::MessageIcon::Critical);
        QCOMPARE(question.defaultButton, 1); // No
        QCOMPARE(steps.first(), QStringLiteral("asked"));
        if (answerYes) {
            QCOMPARE(steps.size(), 7);
            QCOMPARE(f.fakes.process->ends, 0);
        } else {
            QCOMPARE(steps, QStringList{QStringLiteral("asked")});
            QVERIFY(f.fakes.process->ends >= 1);
            QVERIFY(!frame->isVisible());
            // The main frame's unload closed the hidden splash too.
            for (const auto &entry : f.context().windows().entries())
                QVERIFY(entry.name == QLatin1String("MDIForm1") || !entry.window->isVisible());
        }
    }

    void previousInstanceSeenThroughARealLock()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pathlark.lock"));
        {
            auto first = platform::makeLockFileInstanceDetector(path);
            // Asking is what takes the lock, so the order matters: had the second detector been
            // asked first, it would have been the one to find no previous instance.
            QVERIFY(!first->previousInstanceRunning()); // takes the lock
            auto second = platform::makeLockFileInstanceDetector(path);
            QVERIFY(second->previousInstanceRunning());
        }
        // The first holder is gone: the lock is free again.
        auto third = platform::makeLockFileInstanceDetector(path);
        QVERIFY(!third->previousInstanceRunning());

        // A lock held by another party (not one of ours) counts as well.
        QLockFile other(path + QStringLiteral(".other"));
        // Taken directly through QLockFile, with a timeout of 0 so that it does not wait. The
        // detector must respect a lock it knows nothing about beyond its path.
        QVERIFY(other.tryLock(0));
        auto fourth = platform::makeLockFileInstanceDetector(path + QStringLiteral(".other"));
        QVERIFY(fourth->previousInstanceRunning());
    }

    void everyInstanceThatWentOnCounts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pathlark.lock"));
        auto a = platform::makeLockFileInstanceDetector(path);
        QVERIFY(!a->previousInstanceRunning());
        auto b = platform::makeLockFileInstanceDetector(path);
        // An instance that was told of a predecessor and went on must leave a mark of its own. The
        // single lock file belongs to the first instance and goes away with it.
        QVERIFY(b->previousInstanceRunning()); // asked, and answered Yes: b runs on
        a.reset();                             // the first one ends
        auto c = platform::makeLockFileInstanceDetector(path);
        // If only the first holder's lock counted, the path would be free after a ended, and c
        // would wrongly see itself as the first instance while b is still running.
        QVERIFY(c->previousInstanceRunning()); // b still runs
        b.reset();
        c.reset();
        // Both b and c have to be released before this. Each of them counts as a running instance
        // until its detector is destroyed.
        auto d = platform::makeLockFileInstanceDetector(path);
        QVERIFY(!d->previousInstanceRunning());
    }

    void lockLeftByADeadInstanceDoesNotCount()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pathlark.lock"));
        // A process that has ended: its pid is free, its lock file still there.
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForStarted());
        // Read while the process is known to have started, because processId() gives 0 once
        // QProcess has seen it finish. Waiting for the finish afterwards also reaps the process,
        // so the pid no longer names a live one.
        const qint64 deadPid = gone.processId();
        QVERIFY(gone.waitForFinished());
        // The lock file as the dead process would have left it: our own, with its pid.
        QByteArray content;
        {
            QLockFile own(dir.filePath(QStringLiteral("model.lock")));
            QVERIFY(own.tryLock(0));
            QFile model(dir.filePath(QStringLiteral("model.lock")));
            QVERIFY(model.open(QIODevice::ReadOnly));
            // Read inside the block, since QLockFile removes its file when it is destroyed.
            content = model.readAll();
        }
        // The first line of a QLockFile holds the pid. Only that line is replaced, so the
        // remaining lines still match this machine and the lock looks like a local one whose owner
        // has died.
        content.replace(0, content.indexOf('\n'), QByteArray::number(deadPid));
        // The name is the lock path's base name with the pid and a suffix added, for example
        // pathlark-4321-dead.lock for pid 4321. It lies beside the main lock file, where the
        // detector has to find it.
        const QString left = dir.filePath(QStringLiteral("pathlark-%1-dead.lock").arg(deadPid));
        QFile file(left);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        auto next = platform::makeLockFileInstanceDetector(path);
        QVERIFY(!next->previousInstanceRunning());
        QVERIFY(!QFile::exists(left)); // tidied away
    }

    void shutdownClosesNewestFirstAndKeepsTheNamedWindow()
    {
        AppFixture f;
        QStringList log;
        std::vector<std::unique_ptr<RecordingWindow>> windows;
        const QStringList names{"mdiform1", "splash", "form1", "frmTip", "form1", "Form2"};
        for (int i = 0; i < names.size(); ++i) {
            windows.push_back(std::make_unique<RecordingWindow>(names[i] + QString::number(i), log));
            f.context().windows().add(names[i], windows.back().get());
        }
        Shutdown &shutdown = f.context().shutdown();
        QVERIFY(!shutdown.isShuttingDown());
        shutdown.ShutdownApp(QStringLiteral("MDIForm1"));
        // "mdiform1" differs only in letter case: it is kept.
        QCOMPARE(log, (QStringList{"Form25", "form14", "frmTip3", "form12", "splash1"}));
        QCOMPARE(f.fakes.process->ends, 1);
        QVERIFY(shutdown.isShuttingDown());

        // Entered again (an unload that leads back here): nothing more happens.
        shutdown.ShutdownApp(QStringLiteral("MDIForm1"));
        QCOMPARE(log.size(), 5);
        QCOMPARE(f.fakes.process->ends, 1);
    }

    // The first step (the Navigator object's close, which the Navigator
    // subsystem connects to it) comes before any window closes, and again on
    // a run entered while shutdown is under way.
    void everyShutdownRunBeginsWithItsFirstStep()
    {
        AppFixture f;
        QStringList log;
        RecordingWindow window(QStringLiteral("form1"), log);
        f.context().windows().add(QStringLiteral("form1"), &window);
        Shutdown &shutdown = f.context().shutdown();
        QObject::connect(&shutdown, &Shutdown::beginning, [&log] { log.append(QStringLiteral("beginning")); });
        shutdown.ShutdownApp(QStringLiteral("MDIForm1"));
        QCOMPARE(log, (QStringList{"beginning", "form1"}));
        shutdown.ShutdownApp(QStringLiteral("MDIForm1"));
        QCOMPARE(log, (QStringList{"beginning", "form1", "beginning"}));
    }

    void exitCommandShutsDownKeepingTheFrame()
    {
        AppFixture f;
        f.app().start();
        MainFrame *frame = f.loadFrame();
        BrowserWindow *a = frame->createBrowserWindow();
        BrowserWindow *b = frame->createBrowserWindow();
        a->showWindow();
        b->showWindow();
        // QPointer turns null when its object is destroyed. The pointers are taken before the exit
        // command because a and b themselves may be gone afterwards.
        QPointer<QMdiSubWindow> subA = a->subWindow();
        QPointer<QMdiSubWindow> subB = b->subWindow();
        QPointer<MainFrame> kept = frame;
        frame->menuItem(QStringLiteral("exit"))->trigger();
        QCOMPARE(f.fakes.process->ends, 1);
        // The subwindows may be deleted only when control returns to the event loop, so this check
        // waits for it.
        QTRY_VERIFY(subA.isNull() && subB.isNull());
        // Kept, to be destroyed at teardown without its unload handling, and
        // out of sight at once.
        QVERIFY(kept);
        // Not a waiting check: the frame has to be hidden by the time the menu action returns,
        // even though the object itself lives on.
        QVERIFY(!frame->isVisible());
    }

    void closingTheFrameClosesEveryOtherWindow()
    {
        AppFixture f;
        f.app().start();
        MainFrame *frame = f.loadFrame();
        QPointer<QMdiSubWindow> sub = frame->slotWindow(QStringLiteral("News"))->subWindow();
        frame->slotWindow(QStringLiteral("News"))->showWindow();
        QStringList log;
        // Declared after the fixture, so the window is gone before the fixture and its window list
        // are torn down.
        RecordingWindow dialog(QStringLiteral("dialog"), log);
        f.context().windows().add(QStringLiteral("Form2"), &dialog);
        frame->close();
        // Exactly one entry: the dialog was closed, and not closed a second time by another path
        // through the shutdown.
        QCOMPARE(log, QStringList{QStringLiteral("dialog")});
        QTRY_VERIFY(sub.isNull());
        QVERIFY(!f.app().splash()->isVisible());
        // The test asks for at least one end and leaves open whether closing the frame reaches the
        // process end more than once.
        QVERIFY(f.fakes.process->ends >= 1);
        QVERIFY(!frame->isVisible());
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the file moc generates has to be included below
// it. Without that include the test slots would not link.
PATHLARK_TEST(StartupTest)
#include "test_startup.moc"
