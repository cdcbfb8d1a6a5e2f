// SPDX-License-Identifier: GPL-3.0-or-later
#include "launchers.h"

#include "platform/guarded.h"
#include "shell/app_context.h"
#include "tools/tools_logging.h"

#include <QDir>

namespace tools {

const char *const ProgramLaunchers::FtpHint = "From the Surfing/Options menu, specify the path for your FTP program...";
const char *const ProgramLaunchers::ZipHint =
    "From the Surfing/Options menu, specify the path for your UnZip program...";

ProgramLaunchers::ProgramLaunchers(AppContext &context, StatusText statusText, QWidget *dialogParent,
                                   QObject *parent)
    : QObject(parent),
      context_(context),
      statusText_(std::move(statusText)),
      dialogParent_(dialogParent),
      form5_([this]() -> IntranetSettingsDialog * {
          auto *form = new IntranetSettingsDialog(context_.settings(), context_.cd1(), dialogParent_);
          context_.windows().add(QStringLiteral("Form5"), form);
          connect(form, &IntranetSettingsDialog::released, this, [this] { form5_.discard(); });
          form->Form_Load();
          return form;
      })
{
}

IntranetSettingsDialog *ProgramLaunchers::Form5()
{
    return form5_.get();
}

void ProgramLaunchers::IntraOpt_Click()
{
    // Save and Close unload the dialog, so every opening makes a fresh one
    // that reads the two paths again.
    Form5()->exec();
}

void ProgramLaunchers::Word_Click()
{
    startProgramOf(settings::startup::word);
}

void ProgramLaunchers::Spread_Click()
{
    startProgramOf(settings::startup::excel);
}

void ProgramLaunchers::mnFTP_Click()
{
    // The hint goes up whether or not a path is set, and stays.
    showHint(FtpHint);
    startProgramOf(settings::startup::ftp);
}

void ProgramLaunchers::mnZip_Click()
{
    showHint(ZipHint);
    startProgramOf(settings::startup::zip);
}

void ProgramLaunchers::showHint(const char *hint)
{
    // The status bar's writer is the frame's: guarded, so a failure there
    // still lets the program start.
    if (statusText_)
        guarded(lcTools, "show the launcher's hint", [&] { statusText_(QString::fromUtf8(hint)); });
}

void ProgramLaunchers::startProgramOf(const settings::Key &key)
{
    const QString commandLine = context_.settings().get(key);
    if (commandLine.isEmpty())
        return;
    // The programs open documents relative to the user's home, as a program
    // started from the desktop does. One that cannot be started is passed
    // over without a word to the user; the log says which it was.
    if (platform::ProgramStarter *programs = context_.services().programs.get()) {
        if (!programs->start(commandLine, QDir::homePath()))
            qCWarning(lcTools).noquote() << QStringLiteral("Could not start the program of %1/%2: %3")
                                                .arg(QLatin1String(key.section), QLatin1String(key.name), commandLine);
    }
}

MenuHandlers ProgramLaunchers::menuHandlers()
{
    return {
        {QStringLiteral("IntraOpt"), [this] { IntraOpt_Click(); }},
        {QStringLiteral("Word"), [this] { Word_Click(); }},
        {QStringLiteral("Spread"), [this] { Spread_Click(); }},
        {QStringLiteral("mnFTP"), [this] { mnFTP_Click(); }},
        {QStringLiteral("mnZip"), [this] { mnZip_Click(); }},
    };
}

} // namespace tools
