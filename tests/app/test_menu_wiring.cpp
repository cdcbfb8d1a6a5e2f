// SPDX-License-Identifier: GPL-3.0-or-later
// Wiring the menu items to their handlers: every name a subsystem answers is
// on the bar, a misspelt one is reported, and a handler that throws is logged
// and goes no further than its own step.
#include "app/main_frame.h"
#include "app/main_menus.h"
#include "app/subsystems.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"

#include <QAction>
#include <QMenuBar>
#include <QTest>

#include <stdexcept>

using testsupport::AppFixture;

// Builds the real menus on a bar, attaches handlers by item name with wireMenuHandlers, then
// triggers items to see which handlers ran. Names without an item come back as a list. The first
// test loads the whole frame under quiet settings and expects that list to be empty; the others
// use small lambdas and counters.
class MenuWiringTest : public QObject {
    Q_OBJECT

private slots:
    void everyHandlerOfTheProgramFindsItsItem()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        QVERIFY(f.loadFrame());
        QCOMPARE(f.subsystems().unknownMenuItems(), QStringList());
    }

    void unknownNamesAreReportedAndTheRestStillWired()
    {
        QMenuBar bar;
        const MainMenus menus = buildMainMenus(&bar);
        QObject context;
        int runs = 0;
        // Names match by exact case, so "tipDay" and the empty name are returned, in the order
        // given. Either of their handlers would add 100, so a total of 1 shows that just the right
        // one ran.
        const QStringList unknown = wireMenuHandlers(
            menus,
            {{QStringLiteral("tipday"), [&runs] { ++runs; }},
             {QStringLiteral("tipDay"), [&runs] { runs += 100; }},
             {QString(), [&runs] { runs += 100; }}},
            &context);
        QCOMPARE(unknown, (QStringList{QStringLiteral("tipDay"), QString()}));
        menus.items.value(QStringLiteral("tipday"))->trigger();
        QCOMPARE(runs, 1);
    }

    void aThrowingHandlerIsLoggedAndContained()
    {
        QMenuBar bar;
        const MainMenus menus = buildMainMenus(&bar);
        QObject context;
        int after = 0;
        QVERIFY(wireMenuHandlers(menus, {{QStringLiteral("About"), [] { throw std::runtime_error("no window"); }}},
                                 &context)
                    .isEmpty());
        QAction *about = menus.items.value(QStringLiteral("About"));
        // Qt runs slots in connection order, so this one comes after the throwing handler and
        // counts only if the exception stayed inside it.
        connect(about, &QAction::triggered, &context, [&after] { ++after; });
        // Must be set before the trigger; the test also fails if this exact warning never arrives.
        QTest::ignoreMessage(QtWarningMsg, "About failed: no window");
        about->trigger();
        QCOMPARE(after, 1); // the item's other connections still ran
    }

    void wiringEndsWithItsContext()
    {
        QMenuBar bar;
        const MainMenus menus = buildMainMenus(&bar);
        int runs = 0;
        {
            // The handler's connection lives as long as this object. Once the block ends,
            // triggering the item reaches nothing and runs stays 0.
            QObject context;
            wireMenuHandlers(menus, {{QStringLiteral("exit"), [&runs] { ++runs; }}}, &context);
        }
        menus.items.value(QStringLiteral("exit"))->trigger();
        QCOMPARE(runs, 0);
    }
};

PATHLARK_TEST(MenuWiringTest)
#include "test_menu_wiring.moc"
