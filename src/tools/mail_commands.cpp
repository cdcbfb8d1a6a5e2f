// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail_commands.h"

#include "build_config.h"
#include "platform/services.h"

#include <QUrl>

namespace tools {

namespace mail {

QString supportMessageLink()
{
    return QStringLiteral("mailto: ") + QStringLiteral(PATHLARK_SUPPORT_ADDRESS);
}

} // namespace mail

MailCommands::MailCommands(platform::LinkOpener &links) : links_(links) {}

void MailCommands::openLink(const QString &link)
{
    // The result is not examined: with no mail program registered nothing
    // visible happens, and no message is shown either.
    (void)links_.open(QUrl(link, QUrl::TolerantMode));
}

void MailCommands::RunMail_Click()
{
    openLink(mail::BlankMessageLink);
}

void MailCommands::sendMail_Click()
{
    openLink(mail::BlankMessageLink);
}

void MailCommands::EmailUs_Click()
{
    openLink(mail::supportMessageLink());
}

void MailCommands::Feedback_Click()
{
    openLink(mail::supportMessageLink());
}

MenuHandlers MailCommands::menuHandlers()
{
    return {
        {QStringLiteral("RunMail"), [this] { RunMail_Click(); }},
        {QStringLiteral("sendMail"), [this] { sendMail_Click(); }},
        {QStringLiteral("EmailUs"), [this] { EmailUs_Click(); }},
        {QStringLiteral("Feedback"), [this] { Feedback_Click(); }},
    };
}

} // namespace tools
