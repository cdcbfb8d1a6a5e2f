// SPDX-License-Identifier: GPL-3.0-or-later
// Window placement: windows larger than the screen's available area shrink to
// it, dialogs open centred over their owner (or the screen while the owner has
// no place), and a window is placed once, so a user's own move or resize is
// kept. The main frame opens at its first size centred on its screen, comes
// back where the last run left it, on whatever screens there are now, and
// keeps its place in section Frame when the program ends.
#include "app/main_frame.h"
#include "app/window_placement.h"
#include "shell/app_context.h"
#include "shell/settings_store.h"
#include "support/app_fixture.h"
#include "support/loopback_only.h"
#include "support/test_registry.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using testsupport::AppFixture;

namespace {

// Checks the placement rules at two levels. WindowPlacementTest calls the placing functions
// directly on plain widgets, bare rectangles and small settings files, so screens the test machine
// lacks can be given as numbers. FramePlaceTest loads the real main frame through AppFixture, then
// looks at its geometry and at section Frame of the fixture's settings file. The helpers in front
// are shared: one measures the primary screen, one takes off the border allowance, one writes a
// Frame section and one reads it back. Fixtures are built fresh in each test, so tests share no
// settings.
QRect area()
{
    // The available area leaves out panels and docks, so its top left need not be 0,0. That is why
    // the tests add their offsets to area().left() and area().top().
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Where a window's inside may lie on a screen with this available area: room
// is left for the window manager's borders and title bar.
QRect insideOf(const QRect &screenArea)
{
    // Uses the program's own FrameAllowance, so the expected rectangles follow when that constant
    // changes.
    return screenArea.marginsRemoved(placement::FrameAllowance);
}

// The values are text, not numbers, so that rows can also write damaged ones such as "wide" or an
// empty value.
QByteArray frameKeys(const QByteArray &left, const QByteArray &top, const QByteArray &width, const QByteArray &height,
                     const QByteArray &maximized = "0")
{
    return "[Frame]\nLeft=" + left + "\nTop=" + top + "\nWidth=" + width + "\nHeight=" + height
        + "\nMaximized=" + maximized + "\n";
}

// What the settings file holds in section Frame, read from outside the program.
QMap<QString, QString> keptInFile(const QString &path)
{
    // Opens the file with QSettings directly instead of SettingsStore, so the check does not lean
    // on the class that the program reads with.
    QSettings file(path, QSettings::IniFormat);
    QMap<QString, QString> kept;
    file.beginGroup(QStringLiteral("Frame"));
    // childKeys() works inside the group opened above, so the map has bare names such as Left.
    // Without a Frame section there are no keys and the map is empty, which
    // aFrameNeverShownKeepsNothing relies on.
    for (const QString &key : file.childKeys())
        kept.insert(key, file.value(key).toString());
    return kept;
}

} // namespace

// Qt Test runs a slot ending in _data first and then the slot of the same name once for each row.
// The QFETCH names and types must match the addColumn calls, or the test fails at run time.
class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void largeWindowsShrinkIntoTheArea_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::newRow("main window") << false;
        QTest::newRow("dialog") << true;
    }

    void largeWindowsShrinkIntoTheArea()
    {
        QFETCH(bool, dialog);
        QWidget window(nullptr, dialog ? Qt::Dialog : Qt::Window);
        // Too large in both directions, so width and height each have to be cut.
        window.resize(area().width() * 2, area().height() + 400);
        WindowPlacement::place(&window);
        QVERIFY(window.width() <= area().width());
        QVERIFY(window.height() <= area().height());
        // Only the dialog's position is checked. For a main window the size is all that is
        // required here.
        if (dialog)
            QVERIFY2(area().contains(window.geometry()), "a dialog lies inside the area");
    }

    void windowsThatFitKeepTheirSize()
    {
        QWidget window;
        window.resize(300, 200);
        WindowPlacement::place(&window);
        // Guards the other direction: placing may shrink a window but must not stretch a small one
        // to the area.
        QCOMPARE(window.size(), QSize(300, 200));
    }

    void dialogsOpenCentredOverTheirOwner()
    {
        QWidget owner;
        owner.setGeometry(area().left() + 40, area().top() + 60, 500, 400);
        owner.show();
        // The window manager may shift a window as it appears, so the owner must be on screen
        // before its centre is used.
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QDialog dialog(&owner);
        dialog.resize(200, 100);
        WindowPlacement::place(&dialog);
        // An exact match works because both sizes are even and centre() rounds both the same way.
        // With area() starting at 0, the owner spans x 40 to 539 and a dialog at 190 to 389 also
        // has its centre at 289.
        QCOMPARE(dialog.geometry().center(), owner.geometry().center());
    }

    void withAHiddenOwnerDialogsOpenWhereItWillShow_data()
    {
        QTest::addColumn<bool>("ownerPlaced");
        QTest::addColumn<bool>("ownerMaximized");
        QTest::addColumn<bool>("overOwner");
        // The frame in the tray, or before it first shows: it has its place.
        QTest::newRow("placed") << true << false << true;
        // A window that was never given a place: the window manager will choose one.
        QTest::newRow("no place yet") << false << false << false;
        // It will cover the screen's area when it shows.
        QTest::newRow("maximised") << true << true << false;
    }

    void withAHiddenOwnerDialogsOpenWhereItWillShow()
    {
        QFETCH(bool, ownerPlaced);
        QFETCH(bool, ownerMaximized);
        QFETCH(bool, overOwner);
        QWidget owner; // never shown
        const QRect place(area().left() + 10, area().top() + 40, 300, 260);
        // setGeometry() gives the owner a position as well as a size, while resize() gives a size
        // alone. That difference is what the "no place yet" row tests.
        if (ownerPlaced)
            owner.setGeometry(place);
        else
            owner.resize(place.size());
        if (ownerMaximized)
            owner.setWindowState(Qt::WindowMaximized);
        QDialog dialog(&owner);
        dialog.resize(200, 100);
        WindowPlacement::place(&dialog);
        // place.center() is the owner's middle; otherwise the dialog is expected in the middle of
        // the area less the border allowance, not of the bare area.
        const QPoint expected = overOwner ? place.center() : insideOf(area()).center();
        // A Manhattan length of 2 allows one pixel of rounding in x and one in y.
        QVERIFY2((dialog.geometry().center() - expected).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("centred at %1,%2, not %3,%4")
                                .arg(dialog.geometry().center().x())
                                .arg(dialog.geometry().center().y())
                                .arg(expected.x())
                                .arg(expected.y())));
    }

    void aWindowIsPlacedOnce()
    {
        QDialog dialog;
        dialog.resize(200, 100);
        WindowPlacement::place(&dialog);
        dialog.move(area().topLeft() + QPoint(7, 9)); // the user moved it
        // The second call must leave the dialog alone. If it centred again, the position set by
        // move() would be lost.
        WindowPlacement::place(&dialog);
        QCOMPARE(dialog.pos(), area().topLeft() + QPoint(7, 9));
    }

    void firstStartFitsTheScreen_data()
    {
        QTest::addColumn<QRect>("screenArea");
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<bool>("fits");
        const QSize frame(735, 723); // the first size at scale 1 with the default bars
        QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << frame << true;
        QTest::newRow("1366x768") << QRect(0, 0, 1366, 768) << frame << true;
        QTest::newRow("1024x600") << QRect(0, 0, 1024, 600) << frame << false;
        // The panel leaves 740 - 723 = 17 pixels beside the frame's height, against 768 - 723 = 45
        // in the plain 1366x768 row. The border allowance must fit into that 45 for the plain row
        // to pass.
        QTest::newRow("1366x768, a panel at the top") << QRect(0, 28, 1366, 740) << frame << false;
        QTest::newRow("second screen right of the first") << QRect(1920, 0, 1280, 1024) << frame << true;
        // Qt measures in logical pixels, so at scale 2 a 1920x1080 screen is only 960x540 here.
        QTest::newRow("scale 2 on 1920x1080") << QRect(0, 0, 960, 540) << frame << false;
        QTest::newRow("larger than any screen") << QRect(0, 0, 1920, 1080) << QSize(4000, 3000) << false;
    }

    void firstStartFitsTheScreen()
    {
        QFETCH(QRect, screenArea);
        QFETCH(QSize, wanted);
        QFETCH(bool, fits);
        const QRect placed = placement::centredInArea(wanted, screenArea);
        const QRect inside = insideOf(screenArea);
        QVERIFY2(inside.contains(placed), "the frame and its borders lie on the screen");
        if (fits)
            QCOMPARE(placed.size(), wanted);
        else
            QCOMPARE(placed.size(), wanted.boundedTo(inside.size()));
        // Centred: the same room on either side, within a pixel of rounding.
        QVERIFY(qAbs((placed.left() - inside.left()) - (inside.right() - placed.right())) <= 1);
        // An odd remainder cannot be split evenly: 25 spare pixels become 12 on one side and 13 on
        // the other, hence the tolerance of 1.
        QVERIFY(qAbs((placed.top() - inside.top()) - (inside.bottom() - placed.bottom())) <= 1);
    }

    void keptPlaceComesBackOnAScreen_data()
    {
        QTest::addColumn<QRect>("kept");
        QTest::addColumn<QList<QRect>>("areas");
        QTest::addColumn<int>("onto"); // the area it must end up in
        QTest::addColumn<bool>("unchanged");
        const QList<QRect> one{QRect(0, 0, 1920, 1080)};
        const QList<QRect> two{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1366, 768)};
        const QList<QRect> small{QRect(0, 0, 1366, 768)};
        QTest::newRow("where it was") << QRect(100, 120, 800, 600) << one << 0 << true;
        QTest::newRow("on the second screen") << QRect(2000, 100, 800, 500) << two << 1 << true;
        // Spans x 1700 to 2499: 220 columns on the first screen and 580 on the second, so the
        // second must win although the left edge is on the first.
        QTest::newRow("mostly on the second screen") << QRect(1700, 100, 800, 500) << two << 1 << false;
        QTest::newRow("second screen unplugged") << QRect(2000, 100, 800, 500) << one << 0 << false;
        QTest::newRow("far above every screen") << QRect(100, -5000, 800, 500) << two << 0 << false;
        // Touches neither screen. The second ends at x 3285 and the first at 1919, so the second
        // is nearer to 9000.
        QTest::newRow("far right, nearest the second") << QRect(9000, 300, 800, 500) << two << 1 << false;
        QTest::newRow("larger than the new screen") << QRect(0, 0, 1900, 1040) << small << 0 << false;
        // The rectangle itself is within the screen, but top 5 leaves just five pixels above it
        // for the title bar.
        QTest::newRow("its title bar above the screen") << QRect(100, 5, 800, 500) << one << 0 << false;
    }

    void keptPlaceComesBackOnAScreen()
    {
        QFETCH(QRect, kept);
        QFETCH(QList<QRect>, areas);
        QFETCH(int, onto);
        QFETCH(bool, unchanged);
        const QRect placed = placement::ontoAreas(kept, areas);
        const QRect inside = insideOf(areas.at(onto));
        QVERIFY2(inside.contains(placed), "the frame and its borders lie on one screen");
        // The size may change only where the chosen screen is too small; otherwise the window is
        // moved, not resized.
        QCOMPARE(placed.size(), kept.size().boundedTo(inside.size()));
        if (unchanged)
            QCOMPARE(placed, kept);
    }

    void keptValuesAreReadOrRefused_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("as saved") << frameKeys("40", "50", "900", "700") << true << QRect(40, 50, 900, 700) << false;
        QTest::newRow("maximised") << frameKeys("40", "50", "900", "700", "1") << true << QRect(40, 50, 900, 700)
                                   << true;
        QTest::newRow("left of the first screen") << frameKeys("-1500", "20", "900", "700") << true
                                                  << QRect(-1500, 20, 900, 700) << false;
        QTest::newRow("blanks around a number") << frameKeys(" 40", "50 ", "900", "700") << true
                                                << QRect(40, 50, 900, 700) << false;
        // A bad Maximized value does not cost the user the place: the geometry is still read and
        // the frame counts as not maximised. Bad values in the other four keys refuse the whole
        // place.
        QTest::newRow("maximised, damaged") << frameKeys("40", "50", "900", "700", "yes") << true
                                            << QRect(40, 50, 900, 700) << false;
        QTest::newRow("no keys") << QByteArray() << false << QRect() << false;
        QTest::newRow("height missing") << QByteArray("[Frame]\nLeft=40\nTop=50\nWidth=900\n") << false << QRect()
                                        << false;
        QTest::newRow("not a number") << frameKeys("40", "50", "wide", "700") << false << QRect() << false;
        QTest::newRow("empty") << frameKeys("40", "", "900", "700") << false << QRect() << false;
        QTest::newRow("no width") << frameKeys("40", "50", "0", "700") << false << QRect() << false;
        QTest::newRow("negative height") << frameKeys("40", "50", "900", "-700") << false << QRect() << false;
        // The number fits an int, but adding it to top 50 would overflow when the bottom edge is
        // worked out, so it has to be refused on reading.
        QTest::newRow("beyond any screen") << frameKeys("40", "50", "900", "2147483647") << false << QRect() << false;
        QTest::newRow("too far left") << frameKeys("-2147483648", "50", "900", "700") << false << QRect() << false;
    }

    void keptValuesAreReadOrRefused()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, read);
        QFETCH(QRect, geometry);
        QFETCH(bool, maximized);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plKRT4.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
        // Closing flushes the text to disk before the store opens the same path.
        file.close();
        const SettingsStore store(path);
        const std::optional<FramePlace> place = FramePlace::read(store);
        // Rows that are refused stop after this check, so their empty geometry and false maximized
        // are only fillers.
        QCOMPARE(place.has_value(), read);
        if (!place)
            return;
        QCOMPARE(place->geometry, geometry);
        QCOMPARE(place->maximized, maximized);
    }
};

// The real frame: where its load puts it, and what it leaves in the settings file.
class FramePlaceTest : public QObject {
    Q_OBJECT

    static QRect firstStartGeometry()
    {
        AppFixture f;
        // geometry() is copied into the return value before the fixture goes out of scope, so
        // nothing refers to its frame afterwards.
        return f.loadFrame()->geometry();
    }

private slots:
    void firstStartIsCentredInsideTheScreen()
    {
        AppFixture f;
        MainFrame *frame = f.loadFrame();
        const QRect inside = insideOf(frame->screen()->availableGeometry());
        QVERIFY(inside.contains(frame->geometry()));
        QVERIFY((frame->geometry().center() - inside.center()).manhattanLength() <= 2);
        // Not the size Qt gives a window of its own accord: at least the first
        // inner area, where the screen has room for it.
        frame->show();
        // Measured after show(), because a layout gives child widgets their real sizes only once
        // the window is shown.
        const QSize innerArea = frame->mdiArea()->size();
        // Either the inner area has its full first width, or the frame already takes all the width
        // the screen allows. The height is judged separately in the same way.
        QVERIFY(innerArea.width() >= 612 || frame->width() == inside.width());
        QVERIFY(innerArea.height() >= 528 || frame->height() == inside.height());
    }

    void keptPlaceOrTheFirstStart_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("asKept");
        QTest::newRow("kept") << frameKeys("30", "60", "620", "480") << true;
        QTest::newRow("damaged") << frameKeys("30", "sixty", "620", "480") << false;
        QTest::newRow("missing") << QByteArray("[Frame]\nLeft=30\n") << false;
    }

    void keptPlaceOrTheFirstStart()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, asKept);
        AppFixture f;
        f.writeSettings(ini);
        MainFrame *frame = f.loadFrame();
        // The first-start place is measured, not written as numbers, since it depends on the
        // screen. The kept row needs a screen with room for x 30 to 649 and y 60 to 539 inside the
        // border allowance.
        QCOMPARE(frame->geometry(), asKept ? QRect(30, 60, 620, 480) : firstStartGeometry());
        QVERIFY(!frame->isMaximized());
    }

    void aPlaceOffTheScreenComesBackOnIt()
    {
        AppFixture f;
        f.writeSettings(frameKeys("5000", "-3000", "620", "480"));
        MainFrame *frame = f.loadFrame();
        QVERIFY(insideOf(frame->screen()->availableGeometry()).contains(frame->geometry()));
        // Only the position was unusable, so the size must come back untouched.
        QCOMPARE(frame->size(), QSize(620, 480));
    }

    void aMaximisedFrameComesBackMaximised()
    {
        AppFixture f;
        f.writeSettings(frameKeys("30", "60", "620", "480", "1"));
        MainFrame *frame = f.loadFrame();
        frame->show();
        QVERIFY(frame->isMaximized());
        // normalGeometry() is the place the frame returns to when it is restored, so the kept
        // rectangle must survive under the maximised state.
        QCOMPARE(frame->normalGeometry(), QRect(30, 60, 620, 480));
    }

    void theEndKeepsThePlace_data()
    {
        // Holds the name of a menu item to trigger, or "close" to close the window itself.
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("Exit") << "exit" << false;
        QTest::newRow("Exit, maximised") << "exit" << true;
        QTest::newRow("the tray's Quit") << "mnuMain" << false;
        QTest::newRow("the close box") << "close" << false;
    }

    void theEndKeepsThePlace()
    {
        QFETCH(QString, way);
        QFETCH(bool, maximized);
        AppFixture f;
        MainFrame *frame = f.loadFrame();
        frame->show();
        frame->setGeometry(44, 66, 640, 500);
        // Must follow setGeometry(), so that 44,66 640x500 is the normal place behind the
        // maximised one.
        if (maximized)
            frame->showMaximized();
        if (way == QLatin1String("close"))
            frame->close();
        else
            frame->menuItem(way)->trigger();
        // The fake process counts the end and lets the test run on. Exactly 1 means that each way
        // out ends the program, and does so once.
        QCOMPARE(f.fakes.process->ends, 1);
        const QMap<QString, QString> kept = keptInFile(f.settingsPath());
        // value() gives an empty string for an absent key, so a key that was not written fails the
        // comparison. The four numbers are the same in the maximised row, as the normal place is
        // kept and not the full-screen one.
        QCOMPARE(kept.value(QStringLiteral("Left")), QStringLiteral("44"));
        QCOMPARE(kept.value(QStringLiteral("Top")), QStringLiteral("66"));
        QCOMPARE(kept.value(QStringLiteral("Width")), QStringLiteral("640"));
        QCOMPARE(kept.value(QStringLiteral("Height")), QStringLiteral("500"));
        QCOMPARE(kept.value(QStringLiteral("Maximized")), maximized ? QStringLiteral("1") : QStringLiteral("0"));

        // The next start opens there.
        QFile file(f.settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        AppFixture next;
        // Carries the saved text into a second fixture with its own frame, so the place can only
        // have come through the settings.
        next.writeSettings(file.readAll());
        MainFrame *again = next.loadFrame();
        again->show();
        // While maximised, geometry() covers the screen, so the kept rectangle has to be looked up
        // in normalGeometry().
        QCOMPARE(maximized ? again->normalGeometry() : again->geometry(), QRect(44, 66, 640, 500));
        QCOMPARE(again->isMaximized(), maximized);
    }

    void aFrameNeverShownKeepsNothing()
    {
        // Started into the tray and quit from there: the user never saw a place.
        AppFixture f;
        MainFrame *frame = f.loadFrame();
        // Confirms that loadFrame() alone does not show the frame, which the rest of the test
        // depends on.
        QVERIFY(!frame->isVisible());
        frame->menuItem(QStringLiteral("exit"))->trigger();
        QCOMPARE(f.fakes.process->ends, 1);
        QVERIFY(keptInFile(f.settingsPath()).isEmpty());
    }

    void childWindowsOpenInsideTheInnerArea()
    {
        // Seven start-up pages open while the frame is still being laid out.
        AppFixture f;
        QByteArray ini = "[Startup]\n";
        // Writes one page for each key and stores its address under that key, so sone points to
        // the page sone.html.
        for (const char *key : {"sone", "stwo", "sthree", "sfour", "sfive", "scool", "snine"})
            ini += QByteArray(key) + "=" + f.writePage(QString::fromLatin1(key) + ".html", QString::fromLatin1(key))
                                               .toString().toUtf8() + "\n";
        for (const char *key : {"c1", "c2", "c3", "c4", "c5", "c6", "c99"})
            ini += QByteArray(key) + "=1\n";
        // In an INI file QSettings writes a space in a key name as %20.
        f.writeSettingsExactly(ini + "Show%20Tips%20at%20Startup=0\n");
        // Set before loadFrame(), so that loading the frame already meets this state.
        f.fakes.tray->available = false;
        MainFrame *frame = f.loadFrame();
        QVERIFY(testsupport::waitForPagesToSettle(frame));
        // The count comes first because the loop below would pass without checking anything if no
        // window had opened.
        QCOMPARE(frame->mdiArea()->subWindowList().size(), 7);
        // Subwindows are children of the viewport, so their geometry and this rectangle share the
        // same origin. The local name hides the area() helper in this test.
        const QRect area = frame->mdiArea()->viewport()->rect();
        for (const QMdiSubWindow *sub : frame->mdiArea()->subWindowList())
            QVERIFY2(area.contains(sub->geometry()), qPrintable(sub->windowTitle()));
    }
};

// Both classes use Q_OBJECT inside a .cpp file, so the .moc include after the registrations is
// needed for their meta-object code to be built.
PATHLARK_TEST(WindowPlacementTest)
PATHLARK_TEST(FramePlaceTest)
#include "test_window_placement.moc"
