// SPDX-License-Identifier: GPL-3.0-or-later
#include "help_command.h"

#include "shell/app_context.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "main_frame.h"

HelpCommand::HelpCommand(MainFrame &frame) : frame_(frame) {}

void HelpCommand::helpqf_Click()
{
    AppContext &context = frame_.context();
    // The box comes first, whether or not the page can be reached afterwards.
    platform::MessageRequest request;
    request.text = QStringLiteral("You will be navigated to our help page.");
    request.buttons = platform::MessageButtons::Ok;
    request.icon = platform::MessageIcon::None;
    context.services().messages->show(&frame_, request);
    // The slot makes a fresh window when it is empty or its window was closed.
    BrowserWindow *help = frame_.slotWindow(QStringLiteral("HelpQFW"));
    help->makeVisible();
    // The help page's address is the program's own, never blank: Navigate takes it.
    (void)help->web()->Navigate(context.helpPage().toString());
    help->setCaption(QStringLiteral("Pathlark Help Page"));
    help->maximize();
}
