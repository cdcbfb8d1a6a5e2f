// SPDX-License-Identifier: GPL-3.0-or-later
// About and help: the about window modal from the Help menu and modeless from
// the tray menu, and the help command with its message box and its single
// help window in the HelpQFW slot.
#include "app/about_window.h"
#include "shell/app_context.h"
#include "app/main_frame.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using testsupport::AppFixture;

namespace {

// Looks the window up by its registered name and never makes it, so a null result also tells a
// test that no about command has run yet. The pointer is borrowed: the tests neither delete it nor
// keep it past their fixture.
AboutWindow *aboutWindow(AppFixture &f)
{
    for (const auto &entry : f.context().windows().entries())
        if (entry.name == QLatin1String("frmAboutIt"))
            return qobject_cast<AboutWindow *>(entry.window.data());
    return nullptr;
}

// A program whose frame is in sight (no notification area) and that shows no tips.
MainFrame *frameInSight(AppFixture &f)
{
    // Settings and tray state go in before loadFrame(), because the frame is to find them as it
    // starts. %20 stands for a blank, so the key reads "Show Tips at Startup".
    f.writeSettings("[Startup]\nShow%20Tips%20at%20Startup=0\n");
    f.fakes.tray->available = false;
    return f.loadFrame();
}

// Leaves the fake tray as the fixture made it; aboutFromTheTrayMenuBlocksNothing() relies on the
// frame then starting out of sight.
MainFrame *frameInTray(AppFixture &f)
{
    f.writeSettings("[Startup]\nShow%20Tips%20at%20Startup=0\n");
    return f.loadFrame();
}

// What the timer callback saw. All flags start false, so a callback that never ran fails the test
// instead of passing unnoticed.
struct ModalCheck {
    bool ran = false;
    bool modal = false;
    bool visible = false;
};

// Looks at the about window from inside its modal loop, then presses its OK;
// the window is hidden even if no loop runs, so a fault cannot hang the test.
void checkInsideModalLoop(AppFixture &f, ModalCheck &check)
{
    // A zero timer fires when an event loop next runs. Armed before the menu command, it goes off
    // inside the loop that command starts. Both captures are references, so the fixture and the
    // check must outlive the callback.
    QTimer::singleShot(0, [&f, &check] {
        AboutWindow *window = aboutWindow(f);
        // Set even when no window is found, which tells "the callback never ran" apart from "it
        // ran and found no about window".
        check.ran = true;
        check.visible = window && window->isVisible();
        check.modal = window && QApplication::activeModalWidget() == window;
        if (window)
            window->command1()->click();
    });
}

} // namespace

class AboutHelpTest : public QObject {
    Q_OBJECT

private slots:
    void aboutWindowHoldsItsPicture()
    {
        AppFixture f;
        MainFrame *frame = frameInTray(f);
        QVERIFY(!aboutWindow(f)); // made on first use
        // The tray's command is the modeless one, so trigger() returns and the window can be
        // examined here; the Help menu's would block until OK.
        frame->menuItem(QStringLiteral("Aboutit"))->trigger();
        AboutWindow *window = aboutWindow(f);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("What About It?"));
        QVERIFY(!window->parentWidget()); // not a child of the main frame
        QLabel *image1 = window->findChild<QLabel *>(QStringLiteral("Image1"));
        QVERIFY(image1);
        // Label and pixmap are both checked at 353 by 316: with equal sizes the picture is neither
        // cropped nor surrounded by empty space.
        QCOMPARE(image1->size(), QSize(353, 316));
        QVERIFY(!image1->pixmap().isNull());
        QCOMPARE(image1->pixmap().size(), QSize(353, 316));
        QPushButton *ok = window->findChild<QPushButton *>(QStringLiteral("Command1"));
        QVERIFY(ok);
        QCOMPARE(ok->text(), QStringLiteral("&OK"));
        QVERIFY(window->rect().contains(ok->geometry()));
        ok->click();
    }

    // The version shown is the one the build was made from: the project
    // version in the top-level CMakeLists.txt.
    void aboutWindowShowsTheProjectVersion()
    {
        const QString sourceDir = qEnvironmentVariable("PATHLARK_SOURCE_DIR");
        if (sourceDir.isEmpty())
            QSKIP("PATHLARK_SOURCE_DIR is set by CTest; run through ctest for this check");
        QFile lists(QDir(sourceDir).filePath(QStringLiteral("CMakeLists.txt")));
        QVERIFY(lists.open(QIODevice::ReadOnly));
        // The first capture is the whole dotted number: "project(Pathlark VERSION 1.2.3" gives
        // "1.2.3". \s also matches line breaks, so the call may be spread over several lines.
        const QRegularExpressionMatch project =
            QRegularExpression(QStringLiteral(R"(project\(\s*Pathlark\s+VERSION\s+([0-9]+(\.[0-9]+)*))"))
                .match(QString::fromUtf8(lists.readAll()));
        // Without a match captured(1) would be empty, and the label would be compared with a bare
        // "Version ".
        QVERIFY(project.hasMatch());

        AppFixture f;
        MainFrame *frame = frameInTray(f);
        frame->menuItem(QStringLiteral("Aboutit"))->trigger();
        AboutWindow *window = aboutWindow(f);
        QVERIFY(window);
        QLabel *version = window->findChild<QLabel *>(QStringLiteral("lblVersion"));
        QVERIFY(version);
        QCOMPARE(version->text(), QStringLiteral("Version ") + project.captured(1));
        QVERIFY(version->isVisible());
        // Readable in full on the picture, clear of the OK button.
        QVERIFY(window->rect().contains(version->geometry()));
        // A label narrower than its size hint would cut the text off, even though its rectangle
        // lies within the window.
        QVERIFY(version->width() >= version->sizeHint().width());
        QVERIFY(!version->geometry().intersects(window->command1()->geometry()));
        window->command1()->click();
    }

    void aboutFromTheHelpMenuIsModal()
    {
        AppFixture f;
        MainFrame *frame = frameInSight(f);
        ModalCheck check;
        // Has to come before trigger(), which does not return until something presses OK.
        checkInsideModalLoop(f, check);
        frame->menuItem(QStringLiteral("About"))->trigger(); // returns once OK hid the window
        QVERIFY(check.ran);
        QVERIFY(check.visible);
        QVERIFY(check.modal);
        AboutWindow *window = aboutWindow(f);
        QVERIFY(window);
        QVERIFY(!window->isVisible());
        QVERIFY(!QApplication::activeModalWidget());

        // Hidden, not unloaded: the next about command shows the same window.
        ModalCheck again;
        // A new ModalCheck is used because the first one's flags are already true and would hide a
        // second run that failed.
        checkInsideModalLoop(f, again);
        frame->menuItem(QStringLiteral("About"))->trigger();
        QVERIFY(again.modal);
        QCOMPARE(aboutWindow(f), window);
    }

    void aboutFromTheTrayMenuBlocksNothing()
    {
        AppFixture f;
        MainFrame *frame = frameInTray(f);
        frame->menuItem(QStringLiteral("Aboutit"))->trigger(); // returns at once
        AboutWindow *window = aboutWindow(f);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isModal());
        // Asked of the application as well as the window, so a modal widget of another kind would
        // also be noticed.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!frame->isVisible()); // still in the tray

        // The same window, now modal from the Help menu once the frame is back.
        frame->menuItem(QStringLiteral("RestoreM"))->trigger();
        ModalCheck check;
        checkInsideModalLoop(f, check);
        frame->menuItem(QStringLiteral("About"))->trigger();
        QVERIFY(check.modal);
        QCOMPARE(aboutWindow(f), window);

        // And modeless again afterwards.
        frame->menuItem(QStringLiteral("Aboutit"))->trigger();
        // The window was modal a moment ago; this shows that the modality does not stick to the
        // reused window.
        QVERIFY(window->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        window->command1()->click();
        QVERIFY(!window->isVisible());
    }

    void helpShowsItsMessageFirst()
    {
        AppFixture f;
        MainFrame *frame = frameInSight(f);
        // Starts as true, so the test fails if the message is never shown and the callback never
        // gets to clear it.
        bool windowBeforeMessage = true;
        f.fakes.messages->onShow = [&](const platform::MessageRequest &) {
            windowBeforeMessage = frame->slotWindowIfLoaded(QStringLiteral("HelpQFW")) != nullptr;
        };
        frame->menuItem(QStringLiteral("HelpQF"))->trigger();
        // QCOMPARE leaves the test on a mismatch, so first() below is not reached with an empty
        // list.
        QCOMPARE(f.fakes.messages->shown.size(), 1);
        const platform::MessageRequest &request = f.fakes.messages->shown.first();
        QCOMPARE(request.text, QStringLiteral("You will be navigated to our help page."));
        QCOMPARE(request.buttons, platform::MessageButtons::Ok);
        QCOMPARE(request.icon, platform::MessageIcon::None);
        QVERIFY(request.title.isEmpty()); // the application's title
        QVERIFY(!windowBeforeMessage);
    }

    void helpTwiceKeepsOneWindow()
    {
        AppFixture f;
        MainFrame *frame = frameInSight(f);
        const QUrl help = f.context().helpPage();
        QVERIFY(help.isLocalFile()); // the bundled page while no server is set

        frame->menuItem(QStringLiteral("HelpQF"))->trigger();
        BrowserWindow *window = frame->slotWindowIfLoaded(QStringLiteral("HelpQFW"));
        QVERIFY(window);
        // Pages load asynchronously; the macro keeps the event loop running and retries for up to
        // 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(window->web()->url(), help, 20000);
        QCOMPARE(window->caption(), QStringLiteral("Pathlark Help Page"));
        QVERIFY(window->subWindow()->isMaximized());
        QVERIFY(window->subWindow()->isVisible());
        // Counted with the help window already open, so a second one made by the next command
        // would raise the number.
        const auto windowsBefore = frame->browserWindows().size();

        // Wander off, then ask for help again: same window, help page again.
        QVERIFY(testsupport::loadAndWait(window->web(), f.writePage(QStringLiteral("away.html"), QStringLiteral("Away"))));
        // Taken out of the maximised state so that the later check proves the help command
        // maximises the window again.
        window->subWindow()->showNormal();
        frame->menuItem(QStringLiteral("HelpQF"))->trigger();
        QCOMPARE(frame->slotWindowIfLoaded(QStringLiteral("HelpQFW")), window);
        QTRY_COMPARE_WITH_TIMEOUT(window->web()->url(), help, 20000);
        QCOMPARE(window->caption(), QStringLiteral("Pathlark Help Page"));
        QVERIFY(window->subWindow()->isMaximized());
        QCOMPARE(frame->browserWindows().size(), windowsBefore);
        // One message per request: the reused window does not suppress the second one.
        QCOMPARE(f.fakes.messages->shown.size(), 2);
    }

    // The message box of a second Help takes the focus from the help page to
    // a window of its own; the focus comes back to the page once the command
    // has named its window. Coming back is no new focus: the caption stays.
    void secondHelpKeepsItsCaptionWhenTheFocusComesBack()
    {
        AppFixture f;
        MainFrame *frame = frameInSight(f);
        QVERIFY(QTest::qWaitForWindowActive(frame));
        const QUrl help = f.context().helpPage();
        frame->menuItem(QStringLiteral("HelpQF"))->trigger();
        BrowserWindow *window = frame->slotWindowIfLoaded(QStringLiteral("HelpQFW"));
        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(window->web()->url(), help, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!window->web()->page()->isLoading(), 20000);
        QWidget *page = window->web()->focusProxy();
        QVERIFY(page);
        page->setFocus();
        QTRY_VERIFY(page->hasFocus());
        QVERIFY(!window->web()->LocationName().isEmpty());

        QWidget box;
        f.fakes.messages->onShow = [&](const platform::MessageRequest &) {
            box.show();
            box.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&box));
            box.hide();
            frame->activateWindow(); // comes back once the command has gone on
        };
        QSignalSpy loaded(window->web(), &QWebEngineView::loadFinished);
        frame->menuItem(QStringLiteral("HelpQF"))->trigger();
        QCOMPARE(window->caption(), QStringLiteral("Pathlark Help Page"));
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QTRY_VERIFY(page->hasFocus());
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 1, 20000);
        QCOMPARE(window->caption(), QStringLiteral("Pathlark Help Page"));
        QVERIFY(window->subWindow()->isMaximized());
    }

    // Every key a menu item or a toolbar button answers to is in the help
    // page's list of keys, written as the menus show it.
    void helpPageListsEveryKey()
    {
        AppFixture f;
        MainFrame *frame = frameInSight(f);
        QFile page(f.context().helpPage().toLocalFile());
        QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
        const QString html = QString::fromUtf8(page.readAll());
        const qsizetype start = html.indexOf(u"<section id=\"keys\">");
        QVERIFY(start >= 0);
        QString keys = html.mid(start, html.indexOf(u"</section>", start) - start);
        keys.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        QList<QAction *> bound = frame->tb2()->actions();
        for (QMenu *menu : frame->menuBar()->findChildren<QMenu *>())
            bound += menu->actions();
        for (QAction *action : std::as_const(bound))
            for (const QKeySequence &key : action->shortcuts())
                QVERIFY2(keys.contains(key.toString()),
                         qPrintable(key.toString() + QStringLiteral(" of ") + action->objectName()));
    }

    void closedHelpWindowComesBackInItsSlot()
    {
        AppFixture f;
        MainFrame *frame = frameInSight(f);
        frame->menuItem(QStringLiteral("HelpQF"))->trigger();
        // A QPointer turns null when its object is destroyed, which lets the test wait for the
        // window's end without touching a dangling pointer.
        QPointer<BrowserWindow> first = frame->slotWindowIfLoaded(QStringLiteral("HelpQFW"));
        QVERIFY(first);
        first->subWindow()->close();
        // The window may be destroyed only on a later turn of the event loop, hence the retry
        // before the slot is checked.
        QTRY_VERIFY(first.isNull());
        QVERIFY(!frame->slotWindowIfLoaded(QStringLiteral("HelpQFW")));

        frame->menuItem(QStringLiteral("HelpQF"))->trigger();
        // Not compared with the first window's address, since a new object may be given the same
        // memory.
        BrowserWindow *second = frame->slotWindowIfLoaded(QStringLiteral("HelpQFW"));
        QVERIFY(second);
        QTRY_COMPARE_WITH_TIMEOUT(second->web()->url(), f.context().helpPage(), 20000);
        QCOMPARE(second->caption(), QStringLiteral("Pathlark Help Page"));
        QVERIFY(second->subWindow()->isMaximized());
    }

    void helpPageComesFromTheServerInTheSettings()
    {
        QHttpServer server;
        server.route(QStringLiteral("/pathlark/help/index.htm"), [] {
            return QHttpServerResponse("text/html", "<html><head><title>Served help</title></head><body>help</body></html>");
        });
        // No port is named, so the system picks a free one. The server must listen before the
        // settings are written, because they carry that number.
        const quint16 port = server.listen(QHostAddress::LocalHost);
        QVERIFY(port != 0);

        AppFixture f;
        // Written out here instead of calling frameInSight(), as the Web section is needed too.
        // The server value ends in a slash, and the expected address has a single slash before
        // "pathlark".
        f.writeSettings(QStringLiteral("[Startup]\nShow%20Tips%20at%20Startup=0\n[Web]\nServer=http://127.0.0.1:%1/\n")
                            .arg(port)
                            .toUtf8());
        f.fakes.tray->available = false;
        MainFrame *frame = f.loadFrame();
        frame->menuItem(QStringLiteral("HelpQF"))->trigger();
        BrowserWindow *window = frame->slotWindowIfLoaded(QStringLiteral("HelpQFW"));
        QVERIFY(window);
        const QUrl expected(QStringLiteral("http://127.0.0.1:%1/pathlark/help/index.htm").arg(port));
        QTRY_COMPARE_WITH_TIMEOUT(window->web()->url(), expected, 20000);
        // The title comes from the served page itself, so it proves that the content arrived and
        // not just that the address was set.
        QTRY_COMPARE_WITH_TIMEOUT(window->web()->title(), QStringLiteral("Served help"), 20000);
    }
};

// The moc file is included below because the Q_OBJECT class is declared in a source file; its
// meta-object code has to be compiled where the class is visible.
PATHLARK_TEST(AboutHelpTest)

#include "test_about_help.moc"
