#pragma once
// Tray mode, tip of the day, about and help, and the mail commands, attached
// to the main frame: their objects, the load sequence's tray and tip steps and
// the menu items they handle.
#include <QObject>

#include <memory>

class AboutCommands;
class HelpCommand;
class MailCommands;
class MainFrame;
class TipOfTheDay;
class TrayMode;

class TrayAndHelp : public QObject {
    Q_OBJECT
public:
    explicit TrayAndHelp(MainFrame &frame);
    ~TrayAndHelp() override;

    TrayMode &trayMode() { return *trayMode_; }
    TipOfTheDay &tips() { return *tips_; }
    AboutCommands &about() { return *about_; }
    HelpCommand &help() { return *help_; }
    MailCommands &mail() { return *mail_; }

private:
    TrayMode *trayMode_; // a child of the frame
    std::unique_ptr<TipOfTheDay> tips_;
    std::unique_ptr<AboutCommands> about_;
    std::unique_ptr<HelpCommand> help_;
    std::unique_ptr<MailCommands> mail_;
};

void attachTrayAndHelp(MainFrame &frame);
// What attachTrayAndHelp made for the frame, or null before that.
TrayAndHelp *trayAndHelpOf(MainFrame &frame);
