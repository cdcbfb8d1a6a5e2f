#include "help_command.h"
#include "platform/guarded.h"

#include "shell/app_context.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "main_frame.h"

#include <exception>

HelpCommand::HelpCommand(MainFrame &frame) : frame_(frame) {}

void HelpCommand::helpqf_Click()
{
    AppContext &context = frame_.context();
    // The box comes first, whether or not the page can be reached afterwards.
    guarded([&] {
        platform::MessageRequest request;
        request.text = QStringLiteral("You will be navigated to our help page.");
        request.buttons = platform::MessageButtons::Ok;
        request.icon = platform::MessageIcon::None;
        context.services().messages->show(&frame_, request);
    });
    // The slot makes a fresh window when it is empty or its window was closed.
    guarded([&] { frame_.slotWindow(QStringLiteral("HelpQFW"))->makeVisible(); });
    guarded([&] { frame_.slotWindow(QStringLiteral("HelpQFW"))->web()->Navigate(context.helpPage().toString()); });
    guarded([&] { frame_.slotWindow(QStringLiteral("HelpQFW"))->setCaption(QStringLiteral("Pathlark Help Page")); });
    guarded([&] { frame_.slotWindow(QStringLiteral("HelpQFW"))->maximize(); });
}
