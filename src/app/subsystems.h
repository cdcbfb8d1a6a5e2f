// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The subsystems the application composes around its main frame, each held as
// a typed member. This is the one place that hands them the frame, fills the
// load sequence's steps and wires every menu item to its handler.
#include <QObject>
#include <QStringList>

#include <memory>

class AboutCommands;
class HelpCommand;
class MainFrame;
class SessionKeeper;
class TipOfTheDay;
namespace db {
class PageDatabases;
}
namespace navigator {
class NavigatorSubsystem;
class TrayMode;
}
namespace personal {
class PersonalDetails;
}
namespace sites {
class SiteDirectory;
}
namespace tools {
class MailCommands;
class ProgramLaunchers;
}

class Subsystems : public QObject {
    Q_OBJECT
public:
    // Builds every subsystem into the frame. A menu item name that the bar
    // does not have stops a debug build here, and is logged otherwise.
    // The session's windows are kept in sessionFile.
    Subsystems(MainFrame &frame, const QString &sessionFile);
    ~Subsystems() override;

    sites::SiteDirectory &sites() { return *sites_; }
    db::PageDatabases &databases() { return *databases_; }
    personal::PersonalDetails &personal() { return *personal_; }
    tools::ProgramLaunchers &launchers() { return *launchers_; }
    tools::MailCommands &mail() { return *mail_; }
    navigator::TrayMode &trayMode() { return *trayMode_; }
    navigator::NavigatorSubsystem &navigator() { return *navigator_; }
    TipOfTheDay &tips() { return *tips_; }
    AboutCommands &about() { return *about_; }
    HelpCommand &help() { return *help_; }
    SessionKeeper &session() { return *session_; }

    // Names in the handler tables that no menu item has; empty in a sound build.
    const QStringList &unknownMenuItems() const { return unknownMenuItems_; }

private:
    // Children of the frame's window, which owns them (their widgets live in
    // its bars); these are handles, valid for the frame's life.
    db::PageDatabases *databases_;
    personal::PersonalDetails *personal_;
    tools::ProgramLaunchers *launchers_;
    navigator::TrayMode *trayMode_;
    navigator::NavigatorSubsystem *navigator_;
    // Plain objects of our own.
    std::unique_ptr<sites::SiteDirectory> sites_;
    std::unique_ptr<tools::MailCommands> mail_;
    std::unique_ptr<TipOfTheDay> tips_;
    std::unique_ptr<AboutCommands> about_;
    std::unique_ptr<HelpCommand> help_;
    std::unique_ptr<SessionKeeper> session_;
    QStringList unknownMenuItems_;
};
