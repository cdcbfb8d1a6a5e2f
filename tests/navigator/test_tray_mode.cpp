// SPDX-License-Identifier: GPL-3.0-or-later
// Tray mode: the notify-icon record, entering the tray from the frame and from
// the Navigator window, the decoding of the icon's mouse messages with its busy
// flag, the tray menu, "&Restore" and "&Quit", and what a desktop without a
// notification area gets instead.
#include "shell/app_context.h"
#include "app/main_frame.h"
#include "shell/rebar.h"
#include "app/tip_window.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "navigator/tray_mode.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QtEndian>

#include <tuple>

using testsupport::AppFixture;

namespace {

// Reads four bytes as a little-endian number whatever the host's own byte order. Nothing checks
// the bounds, so offset + 4 must not exceed the array's size.
quint32 field(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// A loaded window that notes, when it is unloaded, whether the tray icon was
// still there.
class IconWitness : public QWidget {
public:
    // Both are kept as references: the icon is asked about when the window closes, not now, so the
    // tray and the list must outlive this widget.
    IconWitness(platform::TrayIcon &tray, QList<bool> &seen) : tray_(tray), seen_(seen) {}

protected:
    void closeEvent(QCloseEvent *event) override
    {
        seen_.append(tray_.isShown());
        event->accept();
    }

private:
    platform::TrayIcon &tray_;
    QList<bool> &seen_;
};

// A program started into the tray, with the tray menu's popup replaced by a recorder.
struct InTray {
    // Declared first and so destroyed last among the members; frame and tray point into the
    // program it runs and own nothing.
    AppFixture f;
    MainFrame *frame = nullptr;
    navigator::TrayMode *tray = nullptr;
    QList<QMenu *> menusShown;

    // The settings and the tray's availability must be in place before loadFrame(), because
    // startup acts on both. Turning the tips off keeps the tip window out of these tests. The menu
    // recorder can only be set afterwards, on the tray mode of the loaded program.
    explicit InTray(bool trayAvailable = true)
    {
        f.writeSettings("[Startup]\nShow%20Tips%20at%20Startup=0\n");
        f.fakes.tray->available = trayAvailable;
        frame = f.loadFrame();
        tray = &f.subsystems().trayMode();
        if (tray)
            tray->showMenu = [this](QMenu *menu, const QPoint &) { menusShown.append(menu); };
    }
    bool iconShown() const { return f.fakes.tray->isShown(); }
    void trigger(const char *item) { frame->menuItem(QString::fromLatin1(item))->trigger(); }
};

} // namespace

class TrayModeTest : public QObject {
    Q_OBJECT

private slots:
    // Six four-byte numbers fill offsets 0 to 23 and the tooltip takes the 64 bytes from 24 on,
    // which makes 88. The record is checked as raw bytes so that a shifted or padded field shows
    // up.
    void recordHoldsItsEightyEightBytes()
    {
        navigator::TrayIconRecord record;
        record.fill(0x11223344u, 0xA1B2C3D4u);
        const QByteArray bytes = record.bytes();
        QCOMPARE(bytes.size(), 88);
        QCOMPARE(field(bytes, 0), 88u);
        QCOMPARE(bytes.mid(4, 4), QByteArray("\x44\x33\x22\x11", 4)); // little-endian
        QCOMPARE(field(bytes, 8), 1u);
        QCOMPARE(field(bytes, 12), 7u);
        QCOMPARE(field(bytes, 16), 512u);
        QCOMPARE(field(bytes, 20), 0xA1B2C3D4u);
        const QByteArray tip = bytes.mid(24);
        QCOMPARE(tip.size(), 64);
        // The text is 23 characters long, a zero byte follows at index 23 and 40 blanks fill the
        // rest: 23 + 1 + 40 = 64. tipText() has to stop at the zero and not return the blanks.
        QCOMPARE(tip.left(23), QByteArray("Pathlark - by Quillfern"));
        QCOMPARE(tip.at(23), '\0');
        QCOMPARE(tip.mid(24), QByteArray(40, ' '));
        QCOMPARE(record.tipText(), QStringLiteral("Pathlark - by Quillfern"));

        // Removal refreshes only what the shell looks the icon up by.
        navigator::TrayIconRecord removal = record;
        // Cleared so that the last check can tell whether the refresh put the old flags back; with
        // the filled value left in, that would go unnoticed.
        removal.flags = 0;
        removal.refreshForRemoval(0x55u);
        QCOMPARE(removal.size, 88u);
        QCOMPARE(removal.ownerWindow, 0x55u);
        QCOMPARE(removal.iconId, 1u);
        QCOMPARE(removal.flags, 0u);
    }

    void startupFillsTheFramesRecordAndTheIcon()
    {
        InTray t;
        QVERIFY(t.tray);
        const QByteArray bytes = t.tray->frameRecord().bytes();
        QCOMPARE(field(bytes, 0), 88u);
        // The owner window is the frame's pichook, not the frame itself.
        // shellFindsTheIconByOwnerAndIdentifier() depends on that difference.
        QCOMPARE(field(bytes, 4), t.tray->shell().windowHandle(t.frame->pichook()));
        QVERIFY(field(bytes, 4) != 0);
        QCOMPARE(field(bytes, 8), 1u);
        QCOMPARE(field(bytes, 12), 7u);
        QCOMPARE(field(bytes, 16), 512u);
        QVERIFY(!t.tray->shell().iconFor(field(bytes, 20)).isNull());
        // The adapter took the tooltip and the icon from the record.
        QVERIFY(t.iconShown());
        QCOMPARE(t.f.fakes.tray->toolTip, QStringLiteral("Pathlark - by Quillfern"));
        QVERIFY(!t.f.fakes.tray->icon.isNull());
    }

    void shellFindsTheIconByOwnerAndIdentifier()
    {
        InTray t;
        navigator::TrayShell &shell = t.tray->shell();
        navigator::TrayIconRecord other;
        // Filled like the real record except for the owner, which is the frame's own handle. That
        // alone must keep the shell from finding the icon.
        other.fill(shell.windowHandle(t.frame), shell.iconHandle(QIcon(navigator::tray::IconResource)));
        QVERIFY(!shell.Shell_NotifyIcon(navigator::tray::NotifyDelete, other)); // another owner window
        QVERIFY(t.iconShown());
        navigator::TrayIconRecord shortRecord = t.tray->frameRecord();
        // Changed in a copy, so the frame's own record keeps its size of 88 and can still remove
        // the icon below.
        shortRecord.size = 76;
        QVERIFY(!shell.Shell_NotifyIcon(navigator::tray::NotifyDelete, shortRecord));
        QVERIFY(t.iconShown());
        QVERIFY(shell.Shell_NotifyIcon(navigator::tray::NotifyDelete, t.tray->frameRecord()));
        QVERIFY(!t.iconShown());
        QVERIFY(!shell.Shell_NotifyIcon(navigator::tray::NotifyDelete, t.tray->frameRecord())); // nothing left
    }

    void startupEndsInTheTray()
    {
        AppFixture f;
        f.startWithoutSettings();
        MainFrame *frame = f.loadFrame();
        QVERIFY(testsupport::waitForPagesToSettle(frame));
        QVERIFY(!frame->isVisible());
        QVERIFY(f.fakes.tray->isShown());
        QVERIFY(f.subsystems().trayMode().isMenuOffered());
        // The tray menu never shows on the frame's own bar.
        QVERIFY(!frame->menu(QStringLiteral("mnuBar"))->menuAction()->isVisible());
        // The tip of the day comes up beside the icon.
        TipWindow *tip = f.subsystems().tips().window();
        QVERIFY(tip);
        QVERIFY(tip->isVisible());

        // The bars were laid out before the frame went: Web2 got the width of
        // CoolBar2 and keeps it when the frame comes back.
        frame->menuItem(QStringLiteral("RestoreM"))->trigger();
        QVERIFY(frame->isVisible());
        QVERIFY(frame->coolBar2()->width() > frame->width() / 2);
        QCOMPARE(frame->web2()->width(), frame->coolBar2()->width());
    }

    // With no icon to bring it back, a hidden frame would be out of the user's reach. Startup
    // therefore leaves it showing, and placing it in the tray only minimises it.
    void withoutANotificationAreaTheFrameStaysInSight()
    {
        InTray t(false);
        QVERIFY(t.frame->isVisible());
        QVERIFY(!t.frame->isMinimized());
        QVERIFY(!t.iconShown());
        QVERIFY(!t.tray->isMenuOffered());

        // "&Place in tray" minimises instead of hiding.
        t.trigger("Down");
        QVERIFY(t.frame->isVisible());
        QVERIFY(t.frame->isMinimized());
        QVERIFY(!t.iconShown());
    }

    // Each row is one message sent to a program sitting in the tray. Only 515 restores, and it
    // sets the counter from 3 back to 0. Only 517 opens the menu, and only while the counter is 0
    // or less: -1 still opens it, 1 and 2 do not, and the counter keeps its value.
    void decodingTable_data()
    {
        QTest::addColumn<int>("message");
        QTest::addColumn<int>("navTrayCount");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<int>("menus");
        QTest::addColumn<int>("countAfter");
        QTest::newRow("513 left down") << 513 << 0 << false << 0 << 0;
        QTest::newRow("512 move") << 512 << 0 << false << 0 << 0;
        QTest::newRow("514 left up") << 514 << 0 << false << 0 << 0;
        QTest::newRow("516 right down") << 516 << 0 << false << 0 << 0;
        QTest::newRow("518 right double") << 518 << 0 << false << 0 << 0;
        QTest::newRow("0") << 0 << 0 << false << 0 << 0;
        QTest::newRow("515 double click") << 515 << 0 << true << 0 << 0;
        QTest::newRow("515 resets the counter") << 515 << 3 << true << 0 << 0;
        QTest::newRow("517 menu") << 517 << 0 << false << 1 << 0;
        QTest::newRow("517 counter below 0") << 517 << -1 << false << 1 << -1;
        QTest::newRow("517 from the Navigator") << 517 << 1 << false << 0 << 1;
        QTest::newRow("517 counter 2") << 517 << 2 << false << 0 << 2;
    }

    void decodingTable()
    {
        QFETCH(int, message);
        QFETCH(int, navTrayCount);
        QFETCH(bool, restored);
        QFETCH(int, menus);
        QFETCH(int, countAfter);
        InTray t;
        t.tray->navTrayCount().set(static_cast<qint16>(navTrayCount));
        t.f.fakes.tray->sendMouseMessage(message);
        QCOMPARE(t.tray->lastMouseMessage(), message);
        QCOMPARE(t.frame->isVisible(), restored);
        QCOMPARE(t.iconShown(), !restored);
        QCOMPARE(t.tray->isMenuOffered(), !restored);
        QCOMPARE(t.menusShown.size(), menus);
        if (menus)
            QCOMPARE(t.menusShown.first(), t.frame->menu(QStringLiteral("mnuBar")));
        QCOMPARE(int(t.tray->navTrayCount().value()), countAfter);
        QVERIFY(!t.tray->isBusy());
    }

    // One message step is 15 units of x, and 515 * 15 is 7725. Adding 7 gives 7732 / 15 = 515.47
    // and taking 7 away gives 514.53, which both round to 515. Taking 8 away gives 514.47, which
    // rounds to 514 and must not restore the frame.
    void callbackXIsTwipsRoundedToTheMessage_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("message");
        QTest::newRow("exact") << 515 * 15 << 515;
        QTest::newRow("just above") << 515 * 15 + 7 << 515;
        QTest::newRow("just below") << 515 * 15 - 7 << 515;
        QTest::newRow("half way down") << 515 * 15 - 8 << 514;
    }

    void callbackXIsTwipsRoundedToTheMessage()
    {
        QFETCH(int, x);
        QFETCH(int, message);
        InTray t;
        t.tray->Pichook_MouseMove(0, 0, x, 0);
        QCOMPARE(t.tray->lastMouseMessage(), message);
        QCOMPARE(t.frame->isVisible(), message == 515);
    }

    void callbackWhileTheMenuIsUpIsDropped()
    {
        InTray t;
        bool busyInside = false;
        // Replaces the recorder with a menu that sends a double click from inside its own call.
        // The outer 517 is then still being handled, which is the case the busy flag exists for.
        t.tray->showMenu = [&](QMenu *, const QPoint &) {
            busyInside = t.tray->isBusy();
            // What the icon sends while its menu is open arrives nested.
            t.f.fakes.tray->sendMouseMessage(515);
        };
        t.f.fakes.tray->sendMouseMessage(517);
        QVERIFY(busyInside);
        QCOMPARE(t.tray->lastMouseMessage(), 515); // noted, then dropped
        QVERIFY(!t.frame->isVisible());
        QVERIFY(t.iconShown());
        QVERIFY(!t.tray->isBusy());
        // The flag is clear again: the next double click restores.
        t.f.fakes.tray->sendMouseMessage(515);
        QVERIFY(t.frame->isVisible());
        QVERIFY(!t.iconShown());
    }

    // The exception must not come out of sendMouseMessage(), and the flag must be cleared on that
    // way out as well. If it stayed set, the double click that follows would be dropped and the
    // frame could not come back.
    void failingMenuStillClearsTheBusyFlag()
    {
        InTray t;
        t.tray->showMenu = [](QMenu *, const QPoint &) { throw std::runtime_error("no menu"); };
        t.f.fakes.tray->sendMouseMessage(517);
        QVERIFY(!t.tray->isBusy());
        t.f.fakes.tray->sendMouseMessage(515);
        QVERIFY(t.frame->isVisible());
    }

    // Uses AppFixture directly because InTray replaces showMenu, and here the real popup has to
    // run.
    void realPopupDoesNotBlock()
    {
        AppFixture f;
        f.writeSettings("[Startup]\nShow%20Tips%20at%20Startup=0\n");
        MainFrame *frame = f.loadFrame();
        QMenu *menu = frame->menu(QStringLiteral("mnuBar"));
        f.fakes.tray->sendMouseMessage(517); // returns: the popup does not run a loop of its own
        QTRY_VERIFY(menu->isVisible());
        QStringList items;
        for (QAction *a : menu->actions())
            items << a->text();
        QCOMPARE(items, (QStringList{"Send &Mail", "&Restore", "&Send us feedback", "&About", "&Quit"}));
        // Closed by hand, as an open popup would otherwise still be up when the test ends.
        menu->hide();
    }

    void placeInTrayAndRestoreKeepTheChildWindows()
    {
        InTray t(true);
        t.tray->RestoreM_Click();
        QVERIFY(t.frame->isVisible());
        BrowserWindow *window = testsupport::openBrowserWindow(t.frame);
        QVERIFY(window->subWindow()->isVisible());

        t.trigger("Down");
        QVERIFY(!t.frame->isVisible());
        QVERIFY(!window->isVisible());
        QVERIFY(t.iconShown());
        QVERIFY(t.tray->isMenuOffered());
        QCOMPARE(t.f.fakes.tray->toolTip, QStringLiteral("Pathlark - by Quillfern"));

        t.tray->navTrayCount().set(0);
        t.trigger("RestoreM");
        QVERIFY(t.frame->isVisible());
        QVERIFY(window->isVisible());
        QVERIFY(!t.iconShown());
        QVERIFY(!t.tray->isMenuOffered());
        QVERIFY(!t.frame->menu(QStringLiteral("mnuBar"))->menuAction()->isVisible());
    }

    void restoreLeavesCaptionsAndTheActiveWindowAsTheyWere()
    {
        InTray t;
        t.tray->RestoreM_Click();
        QList<BrowserWindow *> windows;
        for (const QString &name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
            BrowserWindow *window = testsupport::openBrowserWindow(t.frame);
            QVERIFY(testsupport::loadAndWait(window->web(), t.f.writePage(name + ".html", "Page " + name)));
            window->setCaption(name);
            windows.append(window);
        }
        t.frame->mdiArea()->setActiveSubWindow(windows.first()->subWindow());
        t.trigger("Down");
        t.trigger("RestoreM");
        // Coming back shows every window again; none of them was chosen on the way.
        QCOMPARE(t.frame->mdiArea()->currentSubWindow(), windows.first()->subWindow());
        QCOMPARE(windows.at(1)->caption(), QStringLiteral("B"));
        QCOMPARE(windows.at(2)->caption(), QStringLiteral("C"));
        // Choosing one still gives it its page's title.
        t.frame->mdiArea()->setActiveSubWindow(windows.at(2)->subWindow());
        QCOMPARE(windows.at(2)->caption(), QStringLiteral("Page C"));
    }

    void aFrameBackFromTheTrayIsLaidOutAsOneNeverSent()
    {
        // The same start-up pages and bars, once through the tray and back,
        // once on a desktop without a notification area.
        const auto start = [](AppFixture &f, bool tray) {
            QByteArray ini = "[Startup]\nShow%20Tips%20at%20Startup=0\n";
            for (const char *key : {"c1", "c2", "c4", "c5", "c6"})
                ini += QByteArray(key) + "=0\n";
            for (const auto &[on, address, title] : {std::tuple{"c3", "sthree", "Business page"},
                                                     std::tuple{"c1", "sone", "News page"},
                                                     std::tuple{"c99", "snine", "Intranet page"}})
                ini += QByteArray(on) + "=1\n" + address + "=" + f.writePage(QString::fromLatin1(address) + ".html",
                                                                           QString::fromLatin1(title)).toString().toUtf8() + "\n";
            f.writeSettingsExactly(ini);
            f.fakes.tray->available = tray;
            MainFrame *frame = f.loadFrame();
            if (!testsupport::waitForPagesToSettle(frame))
                return static_cast<MainFrame *>(nullptr);
            if (tray)
                frame->menuItem(QStringLiteral("RestoreM"))->trigger();
            return frame;
        };
        AppFixture throughTray;
        AppFixture withoutTray;
        MainFrame *restored = start(throughTray, true);
        MainFrame *plain = start(withoutTray, false);
        QVERIFY(restored && plain);
        QVERIFY(restored->isVisible() && plain->isVisible());
        QCOMPARE(restored->geometry(), plain->geometry());
        QCOMPARE(restored->coolBar2()->geometry(), plain->coolBar2()->geometry());
        QCOMPARE(restored->coolBar1()->geometry(), plain->coolBar1()->geometry());
        QCOMPARE(restored->mdiArea()->geometry(), plain->mdiArea()->geometry());
        // The welcome strip beside the category buttons, not squeezed.
        QCOMPARE(restored->web2()->geometry(), plain->web2()->geometry());
        QVERIFY(restored->web2()->height() > restored->tb()->height() / 2);
        const QList<QMdiSubWindow *> backs = restored->mdiArea()->subWindowList();
        const QList<QMdiSubWindow *> stays = plain->mdiArea()->subWindowList();
        QCOMPARE(backs.size(), 3);
        QCOMPARE(backs.size(), stays.size());
        QCOMPARE(backs.indexOf(restored->mdiArea()->currentSubWindow()), stays.indexOf(plain->mdiArea()->currentSubWindow()));
        for (qsizetype i = 0; i < backs.size(); ++i) {
            QCOMPARE(backs[i]->geometry(), stays[i]->geometry());
            // The described caption, where nothing gave the window the focus.
            if (backs[i] != restored->mdiArea()->currentSubWindow())
                QCOMPARE(backs[i]->windowTitle(), stays[i]->windowTitle());
        }
    }

    void restoreLeavesTheNavigatorCounter()
    {
        InTray t;
        t.tray->navTrayCount().set(2);
        t.tray->RestoreM_Click();
        QCOMPARE(int(t.tray->navTrayCount().value()), 2);
        QVERIFY(t.frame->isVisible());
    }

    void quitRemovesTheIconBeforeTheEnd()
    {
        InTray t;
        QList<bool> iconAtUnload;
        auto *witness = new IconWitness(*t.f.context().services().tray, iconAtUnload);
        witness->setAttribute(Qt::WA_DeleteOnClose);
        t.f.context().windows().add(QStringLiteral("witness"), witness);
        QVERIFY(t.iconShown());

        t.trigger("mnuMain");
        QCOMPARE(iconAtUnload, QList<bool>{false});
        QCOMPARE(t.f.fakes.process->ends, 1);
        QVERIFY(t.f.context().shutdown().isShuttingDown());
        QVERIFY(!t.iconShown());
        // Out of sight with everything else as the program ends.
        QVERIFY(!t.frame->isVisible());
        QVERIFY(!t.tray->isMenuOffered());
    }

    void placedInTrayFromTheNavigator()
    {
        InTray t;
        t.tray->RestoreM_Click();
        QVERIFY(t.f.subsystems().trayMode().NSSysTray_Click());
        QCOMPARE(int(t.tray->navTrayCount().value()), 1);
        QVERIFY(!t.frame->isVisible());
        QVERIFY(t.iconShown());
        QCOMPARE(t.f.fakes.tray->toolTip, QStringLiteral("Pathlark - by Quillfern"));
        QVERIFY(!t.tray->isMenuOffered());
        // Its own record, with the same content as the frame's.
        QCOMPARE(t.tray->navigatorRecord().bytes(), t.tray->frameRecord().bytes());

        t.f.fakes.tray->sendMouseMessage(517);
        QVERIFY(t.menusShown.isEmpty());
        t.f.fakes.tray->sendMouseMessage(515); // the frame's record removes the Navigator's icon
        QVERIFY(t.frame->isVisible());
        QVERIFY(!t.iconShown());
        QCOMPARE(int(t.tray->navTrayCount().value()), 0);

        t.trigger("Down");
        t.f.fakes.tray->sendMouseMessage(517);
        QCOMPARE(t.menusShown.size(), 1);
    }

    void navigatorCounterStopsAtItsTop()
    {
        InTray t;
        t.tray->navTrayCount().set(32767);
        QVERIFY(t.f.subsystems().trayMode().NSSysTray_Click());
        QCOMPARE(int(t.tray->navTrayCount().value()), 32767);
        QVERIFY(!t.frame->isVisible());
        QVERIFY(t.iconShown());
    }

    void navigatorWithoutANotificationAreaMinimises()
    {
        InTray t(false);
        // The call returns false although the frame does get minimised: the result tells whether
        // the program went into the tray.
        QVERIFY(!t.f.subsystems().trayMode().NSSysTray_Click());
        QVERIFY(t.frame->isVisible());
        QVERIFY(t.frame->isMinimized());
        QVERIFY(!t.iconShown());
    }
};

PATHLARK_TEST(TrayModeTest)

#include "test_tray_mode.moc"
