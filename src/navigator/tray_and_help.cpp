/*
 * Connects the frame's start-up hooks and menu actions to the objects that carry them out, all
 * held by one QObject parented to the frame. Attaching looks that child up first, so a repeated
 * call adds nothing.
 */
#include "tray_and_help.h"
#include "platform/guarded.h"

#include "app/about_window.h"
#include "app/app_context.h"
#include "app/help_command.h"
#include "app/main_frame.h"
#include "app/tip_window.h"
#include "tools/mail_commands.h"
#include "tray_mode.h"

#include <QAction>

#include <exception>

TrayAndHelp::TrayAndHelp(MainFrame &frame)
    : QObject(&frame),
      trayMode_(new TrayMode(frame)),
      tips_(std::make_unique<TipOfTheDay>(frame.context())),
      about_(std::make_unique<AboutCommands>(frame.context())),
      help_(std::make_unique<HelpCommand>(frame)),
      mail_(std::make_unique<MailCommands>(*frame.context().services().links))
{
    // trayAndHelpOf finds the object by this exact name; if the two differed, each attach would
    // build another set and connect the menu items again.
    setObjectName(QStringLiteral("TrayAndHelp"));

    StartupHooks &hooks = frame.startupHooks();
    hooks.placeInTray = [this] { return trayMode_->placeInTray(); };
    hooks.showTipOfTheDay = [this] { tips_->showTipOfTheDay(); };

    // A name the frame has no menu item for is skipped silently. The handler is copied into the
    // connection, which ends when this object is destroyed.
    const auto on = [&frame, this](const char *name, auto handler) {
        if (QAction *action = frame.menuItem(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, [handler] { guarded(handler); });
    };
    on("Down", [this] { trayMode_->Down_Click(); });
    on("RestoreM", [this] { trayMode_->RestoreM_Click(); });
    on("mnuMain", [this] { trayMode_->mnuMain_Click(); });
    on("tipday", [this] { tips_->tipday_Click(); });
    on("HelpQF", [this] { help_->helpqf_Click(); });
    on("About", [this] { about_->About_Click(); });
    on("Aboutit", [this] { about_->Aboutit_Click(); });
    on("RunMail", [this] { mail_->RunMail_Click(); });
    on("sendMail", [this] { mail_->sendMail_Click(); });
    on("EmailUs", [this] { mail_->EmailUs_Click(); });
    on("Feedback", [this] { mail_->Feedback_Click(); });
}

// Defined here because unique_ptr needs the complete types, which the header only
// forward-declares.
TrayAndHelp::~TrayAndHelp() = default;

void attachTrayAndHelp(MainFrame &frame)
{
    if (!trayAndHelpOf(frame))
        new TrayAndHelp(frame);
}

TrayAndHelp *trayAndHelpOf(MainFrame &frame)
{
    return frame.findChild<TrayAndHelp *>(QStringLiteral("TrayAndHelp"), Qt::FindDirectChildrenOnly);
}
