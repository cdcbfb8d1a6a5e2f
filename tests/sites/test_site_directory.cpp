// SPDX-License-Identifier: GPL-3.0-or-later
// Attaching the site directory to a frame: its parts, its menu items and its
// steps in the frame's load sequence.
#include "site_test_support.h"

#include "shell/app_context.h"
#include "app/main_frame.h"
#include "app/main_menus.h"
#include "shell/rebar.h"
#include "app/status_panel.h"
#include "sites/additional_sites_panel.h"
#include "sites/builtin_sites_bar.h"
#include "sites/category_toolbar.h"
#include "sites/site_directory.h"
#include "sites/startup_pages.h"
#include "sites/toolbar_captions.h"
#include "support/test_registry.h"

#include <QAction>
#include <QComboBox>
#include <QTest>
#include <QToolBar>

using testsupport::AppFixture;

// Builds a real MainFrame on a fixture's context and attaches a SiteDirectory to it, then looks at
// the result through the frame. One test calls no load and checks the parts, the hooks and the
// menu items; the other wraps the hooks with recorders and runs MDIForm_Load(). In both,
// fillStartupHooks() has to come before the hooks are inspected or wrapped.
class SiteDirectoryTest : public QObject {
    Q_OBJECT

private slots:
    void buildsEveryPartIntoTheFrame()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame frame(f.context());
        sites::SiteDirectory parts(frame);
        parts.fillStartupHooks(frame.startupHooks());
        // The handlers must be wired before the trigger() calls further down, which rely on them.
        QVERIFY(wireMenuHandlers(frame.menus(), parts.menuHandlers(), &frame).isEmpty());
        QCOMPARE(frame.findChildren<sites::CategoryToolbar *>().size(), 1);
        QCOMPARE(frame.tb()->actions().size(), 11);
        QCOMPARE(frame.frame3()->findChildren<QComboBox *>().size(), 3);
        const StartupHooks &hooks = frame.startupHooks();
        // An unfilled hook converts to false, so this shows that the four hooks were set without
        // running them.
        QVERIFY(hooks.applyButtonTexts && hooks.additems && hooks.LoadExtras && hooks.LoadSites);
        // The hooks of other subsystems are not this one's to fill.
        QVERIFY(!hooks.placeInTray && !hooks.showTipOfTheDay);
        // The lists stay empty until the load sequence fills them.
        QCOMPARE(parts.builtinSites().list(sites::CatalogueList::Finance)->count(), 0);

        // Its menu items answer.
        frame.menuItem(QStringLiteral("ShowAddSites"))->trigger();
        QVERIFY(frame.coolBar1()->isBandVisible(4));
        // The item toggles the band, so its state is read first and the test holds whichever way
        // the band starts.
        const bool barShown = frame.coolBar2()->isBandVisible(2);
        frame.menuItem(QStringLiteral("bis"))->trigger();
        QCOMPARE(frame.coolBar2()->isBandVisible(2), !barShown);
    }

    void stepsRunInTheirPlaceInTheLoadSequence()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings("[Startup1]\nc1=1\n"));
        MainFrame frame(f.context());
        sites::SiteDirectory parts(frame);
        StartupHooks &hooks = frame.startupHooks();
        parts.fillStartupHooks(hooks);
        QStringList steps;
        // Wraps a step so that it first notes its name and the status text at that moment, then
        // does its real work. Name and step are captured by value because the wrapper outlives
        // this call.
        const auto around = [&](const QString &name, std::function<void()> step) {
            return [&, name, step] {
                steps << name + QLatin1Char(':') + frame.panel1()->text();
                step();
            };
        };
        // The existing hook is copied into the wrapper before the assignment replaces it, so the
        // original step still runs.
        hooks.applyButtonTexts = around(QStringLiteral("texts"), hooks.applyButtonTexts);
        hooks.additems = around(QStringLiteral("lists"), hooks.additems);
        hooks.LoadExtras = around(QStringLiteral("extras"), hooks.LoadExtras);
        hooks.LoadSites = around(QStringLiteral("sites"), hooks.LoadSites);
        QVERIFY(frame.MDIForm_Load());
        const QString loading = QStringLiteral("Loading initial WWW pages...");
        // Checked before the entries are indexed; it also shows that no step ran twice.
        QCOMPARE(steps.size(), 4);
        QVERIFY(steps[0].startsWith(QLatin1String("texts:")));
        QVERIFY(!steps[0].endsWith(loading)); // the texts come before the status text
        QCOMPARE(steps[1], QStringLiteral("lists:") + loading);
        // For the last two steps just the order is pinned, not the status text.
        QVERIFY(steps[2].startsWith(QLatin1String("extras:")));
        QVERIFY(steps[3].startsWith(QLatin1String("sites:")));
        QCOMPARE(parts.toolbar().buttonText(1), QStringLiteral("Business"));
        QCOMPARE(parts.builtinSites().list(sites::CatalogueList::Sites)->count(), 50);
        QCOMPARE(frame.browserWindows().size(), 1); // the one additional site
        QVERIFY(parts.startupPages().loadedForm2());
        QVERIFY(!frame.coolBar1()->isBandVisible(4)); // hidden again after the pages
    }
};

PATHLARK_TEST(SiteDirectoryTest)
#include "test_site_directory.moc"
