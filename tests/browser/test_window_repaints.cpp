// SPDX-License-Identifier: GPL-3.0-or-later
// How often the frame is drawn: a paced window draws a burst of repaints at
// the screen's pace and still draws the last of them, and one asked for after
// a quiet spell at once, and all that a click after a quiet spell changes at
// once too; page feedback held for its window's next repaint is
// drawn with it, or on its own soon after when the window makes none.
#include "browser/window_repaints.h"
#include "support/test_registry.h"

#include <QElapsedTimer>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace {

// A widget that remembers what it last drew and how often it drew.
class Drawn : public QWidget {
public:
    explicit Drawn(QWidget *parent) : QWidget(parent) { resize(40, 20); }

    void change(int state)
    {
        state_ = state;
        update();
    }
    void changeHeld(int state)
    {
        state_ = state;
        repaintWithWindow(this);
    }
    int drawnState() const { return drawn_; }
    int paints() const { return paints_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        drawn_ = state_;
        ++paints_;
    }

private:
    int state_ = 0;
    int drawn_ = -1;
    int paints_ = 0;
};

struct ShownWindow {
    QWidget window;
    Drawn *first = new Drawn(&window);
    Drawn *second = new Drawn(&window);

    explicit ShownWindow(bool paced)
    {
        if (paced)
            paceRepaints(&window);
        second->move(0, 30);
        window.resize(100, 60);
        window.show();
    }
};

} // namespace

class WindowRepaintsTest : public QObject {
    Q_OBJECT

private slots:
    void aBurstIsDrawnAtTheScreensPaceAndEndsOnItsLastChange()
    {
        ShownWindow shown(true);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QTRY_COMPARE(shown.first->drawnState(), 0);
        const qreal rate = shown.window.screen()->refreshRate();
        const qint64 refreshMs = qRound(1000 / (rate >= 20 ? rate : 60));

        const int before = shown.first->paints();
        QElapsedTimer burst;
        burst.start();
        int state = 0;
        while (burst.elapsed() < 300) {
            shown.first->change(++state);
            QTest::qWait(1);
        }
        const qint64 took = burst.elapsed();
        // Far more changes than refreshes, drawn no more often than the
        // screen refreshes (one at the start, one at the end spare).
        QVERIFY2(state > 2 * (took / refreshMs), "the burst was too slow to tell");
        const int paints = shown.first->paints() - before;
        QVERIFY2(paints <= took / refreshMs + 2, qPrintable(QStringLiteral("%1 paints in %2 ms, %3 changes")
                                                                .arg(paints)
                                                                .arg(took)
                                                                .arg(state)));
        // Nothing else asks for a repaint: the last change is drawn anyway.
        QTRY_COMPARE(shown.first->drawnState(), state);
    }

    void aChangeAfterAQuietSpellIsDrawnAtOnce()
    {
        ShownWindow shown(true);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QTRY_COMPARE(shown.first->drawnState(), 0);
        QTest::qWait(100);
        shown.first->change(1);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(shown.first->drawnState(), 1);
    }

    // The press is drawn, and what the release changes right after it (a
    // button's action) is drawn at once as well, not a refresh later. The
    // same change without the click waits, as the burst above shows.
    void whatAClickAfterAQuietSpellChangesIsDrawnAtOnce_data()
    {
        QTest::addColumn<bool>("clicked");
        QTest::newRow("clicked") << true;
        QTest::newRow("no click: paced") << false;
    }
    void whatAClickAfterAQuietSpellChangesIsDrawnAtOnce()
    {
        QFETCH(bool, clicked);
        ShownWindow shown(true);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QTRY_COMPARE(shown.first->drawnState(), 0);
        QTest::qWait(100);
        if (clicked)
            QTest::mousePress(shown.second, Qt::LeftButton);
        shown.first->change(1);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(shown.first->drawnState(), 1);
        if (clicked)
            QTest::mouseRelease(shown.second, Qt::LeftButton);
        shown.first->change(2);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(shown.first->drawnState(), clicked ? 2 : 1);
        QTRY_COMPARE(shown.first->drawnState(), 2);
    }

    void feedbackIsDrawnWithTheWindowsNextRepaint()
    {
        ShownWindow shown(false);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QTRY_COMPARE(shown.first->drawnState(), 0);
        QTRY_COMPARE(shown.second->drawnState(), 0);

        shown.first->changeHeld(1);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(shown.first->drawnState(), 0);
        // Held again before it was drawn: the last report is the one drawn.
        shown.first->changeHeld(2);
        shown.second->change(1);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(shown.second->drawnState(), 1);
        QCOMPARE(shown.first->drawnState(), 2);
    }

    void feedbackIsDrawnSoonWhenTheWindowMakesNoRepaint()
    {
        ShownWindow shown(false);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QTRY_COMPARE(shown.first->drawnState(), 0);

        shown.first->changeHeld(1);
        QTRY_COMPARE_WITH_TIMEOUT(shown.first->drawnState(), 1, 2000);
    }
};

PATHLARK_TEST(WindowRepaintsTest)
#include "test_window_repaints.moc"
