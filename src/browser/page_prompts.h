#pragma once
// What a page may ask of the user: to trust a certificate that failed its
// checks, to log in to a site or a proxy, to use the camera, microphone,
// location, notifications or the screen. Each is asked, one page at a time,
// and refused unless the user agrees. Nothing typed is stored anywhere.
#include <functional>

class QWebEnginePage;
class QWidget;

namespace platform {
class LoginPrompt;
class MessageBoxes;
} // namespace platform

struct PagePromptServices {
    platform::MessageBoxes &messages;
    platform::LoginPrompt &logins;
    std::function<QWidget *()> parent;
};

void installPagePrompts(QWebEnginePage *page, const PagePromptServices &services);
