// SPDX-License-Identifier: GPL-3.0-or-later
#include "subsystems.h"

#include "about_window.h"
#include "app_logging.h"
#include "db/page_databases.h"
#include "help_command.h"
#include "main_frame.h"
#include "navigator/navigator_subsystem.h"
#include "navigator/tray_mode.h"
#include "personal/personal_details.h"
#include "session_keeper.h"
#include "shell/app_context.h"
#include "sites/category_toolbar.h"
#include "sites/site_directory.h"
#include "tip_window.h"
#include "tools/launchers.h"
#include "tools/mail_commands.h"

#include <QAction>

// Creates the subsystems around the main frame and ties them to it through startup hooks, signals
// and one merged table of menu handlers, which is wired in a single call once complete. Names that
// match no menu item are kept in unknownMenuItems_. trayMode_ has to exist before navigator_,
// which is built from a reference to it; members are initialised in the order the class declares
// them, not the order listed here.
Subsystems::Subsystems(MainFrame &frame, const QString &sessionFile)
    : databases_(new db::PageDatabases(frame)),
      personal_(new personal::PersonalDetails(frame.context(), frame.menu(QStringLiteral("mnuPDs")), &frame, &frame)),
      launchers_(new tools::ProgramLaunchers(
          frame.context(), [&frame](const QString &text) { frame.setStatusText(text); }, &frame, &frame)),
      trayMode_(new navigator::TrayMode(frame, frame.menu(QStringLiteral("mnuBar")))),
      navigator_(new navigator::NavigatorSubsystem(frame, *trayMode_)),
      sites_(std::make_unique<sites::SiteDirectory>(frame)),
      mail_(std::make_unique<tools::MailCommands>(*frame.context().services().links)),
      tips_(std::make_unique<TipOfTheDay>(frame.context(), &frame)),
      about_(std::make_unique<AboutCommands>(frame.context())),
      help_(std::make_unique<HelpCommand>(frame)),
      session_(std::make_unique<SessionKeeper>(frame, sessionFile))
{
    setObjectName(QStringLiteral("subsystems"));
    personal_->setObjectName(QStringLiteral("PersonalDetails"));
    launchers_->setObjectName(QStringLiteral("ProgramLaunchers"));

    StartupHooks &hooks = frame.startupHooks();
    sites_->fillStartupHooks(hooks);
    // Set after fillStartupHooks, so these two assignments stand whatever that call put there.
    // Both capture this, so the hooks must not run once this object is gone.
    hooks.placeInTray = [this] { return trayMode_->placeInTray(); };
    hooks.showTipOfTheDay = [this] { tips_->showTipOfTheDay(); };

    // The category toolbar's Navigator button runs the Navigator menu
    // command itself, so that there is one way in.
    connect(&sites_->toolbar(), &sites::CategoryToolbar::navigatorRequested, frame.menuItem(QStringLiteral("Netscape")),
            &QAction::trigger);
    // Shutdown's first step, on every run: the Navigator object that the
    // Navigator window sent to the tray closes before any window does.
    connect(&frame.context().shutdown(), &Shutdown::beginning, navigator_,
            &navigator::NavigatorSubsystem::closeObjectSentToTray);

    MenuHandlers handlers = frame.menuHandlers();
    // The braced list keeps the returned tables alive for the whole loop. Its elements are const,
    // so the handlers are copied out, not moved.
    for (const MenuHandlers &table :
         {sites_->menuHandlers(), databases_->menuHandlers(), personal_->menuHandlers(), launchers_->menuHandlers(),
          mail_->menuHandlers(), trayMode_->menuHandlers(), navigator_->menuHandlers(), session_->menuHandlers()})
        handlers.insert(handlers.end(), table.begin(), table.end());
    // Single entries must also be added before wireMenuHandlers runs, or nothing would connect
    // them.
    handlers.push_back({QStringLiteral("tipday"), [this] { tips_->tipday_Click(); }});
    handlers.push_back({QStringLiteral("HelpQF"), [this] { help_->helpqf_Click(); }});
    handlers.push_back({QStringLiteral("About"), [this] { about_->About_Click(); }});
    handlers.push_back({QStringLiteral("Aboutit"), [this] { about_->Aboutit_Click(); }});

    // With this as context, the connections end with this object, whose pointer several handlers
    // capture.
    unknownMenuItems_ = wireMenuHandlers(frame.menus(), handlers, this);
    if (!unknownMenuItems_.isEmpty()) {
        qCCritical(lcMenus) << "handlers for menu items the bar does not have:" << unknownMenuItems_;
        // Stops a debug build at once; where Qt's asserts are compiled out, the log line and the
        // kept names are what remain.
        Q_ASSERT_X(false, "Subsystems", "a menu handler names an item the bar does not have");
    }
}

// Defaulted here, where the included headers make the held types complete, as unique_ptr needs to
// delete them.
Subsystems::~Subsystems() = default;
