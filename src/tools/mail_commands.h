// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four mail commands: a link handed to the desktop, which opens the
// user's mail program on a new message.
#include "shell/menu_handlers.h"

#include <QString>

namespace platform {
class LinkOpener;
}


namespace tools {
namespace mail {

// A new message with no real recipient: the scheme, a colon and an at sign.
inline const QString BlankMessageLink = QStringLiteral("mailto:@");
// "mailto: " (with its blank) and the support address chosen at build time.
QString supportMessageLink();

} // namespace mail

class MailCommands {
public:
    explicit MailCommands(platform::LinkOpener &links);

    void RunMail_Click();  // Mail menu "Send &Mail"
    void sendMail_Click(); // tray menu "Send &Mail"
    void EmailUs_Click();  // Help menu "&Email Quillfern"
    void Feedback_Click(); // tray menu "&Send us feedback"
    MenuHandlers menuHandlers();

private:
    void openLink(const QString &link);

    platform::LinkOpener &links_;
};

} // namespace tools
