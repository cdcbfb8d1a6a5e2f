// Window placement: windows larger than the screen's available area shrink to
// it, dialogs open centred over their visible owner (or the screen), and a
// window is placed once, so a user's own move or resize is kept.
#include "app/window_placement.h"
#include "support/test_registry.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

class WindowPlacementTest : public QObject {
    Q_OBJECT

    static QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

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
        window.resize(area().width() * 2, area().height() + 400);
        WindowPlacement::place(&window);
        QVERIFY(window.width() <= area().width());
        QVERIFY(window.height() <= area().height());
        if (dialog)
            QVERIFY2(area().contains(window.geometry()), "a dialog lies inside the area");
    }

    void windowsThatFitKeepTheirSize()
    {
        QWidget window;
        window.resize(300, 200);
        WindowPlacement::place(&window);
        QCOMPARE(window.size(), QSize(300, 200));
    }

    void dialogsOpenCentredOverTheirOwner()
    {
        QWidget owner;
        owner.setGeometry(area().left() + 40, area().top() + 60, 500, 400);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QDialog dialog(&owner);
        dialog.resize(200, 100);
        WindowPlacement::place(&dialog);
        QCOMPARE(dialog.geometry().center(), owner.geometry().center());
    }

    void withAHiddenOwnerDialogsOpenCentredOnTheScreen()
    {
        QWidget owner; // never shown, as the main frame while it loads
        owner.setGeometry(0, 0, 640, 760);
        QDialog dialog(&owner);
        dialog.resize(200, 100);
        WindowPlacement::place(&dialog);
        QVERIFY(qAbs(dialog.geometry().center().x() - area().center().x()) <= 8);
        QVERIFY(qAbs(dialog.geometry().center().y() - area().center().y()) <= 16);
    }

    void aWindowIsPlacedOnce()
    {
        QDialog dialog;
        dialog.resize(200, 100);
        WindowPlacement::place(&dialog);
        dialog.move(area().topLeft() + QPoint(7, 9)); // the user moved it
        WindowPlacement::place(&dialog);
        QCOMPARE(dialog.pos(), area().topLeft() + QPoint(7, 9));
    }
};

PATHLARK_TEST(WindowPlacementTest)
#include "test_window_placement.moc"
