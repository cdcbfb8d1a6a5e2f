// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a page may ask of the user: to trust a certificate that failed its
// checks, to log in to a site or a proxy, to use the camera, microphone,
// location, notifications or the screen. Each is asked, one page at a time,
// and refused unless the user agrees. Nothing typed is stored anywhere.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QUrl;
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

// What a page's script asks with alert(), confirm() and prompt(). The box
// sits over the page that asked, inside its window, not in a window of its
// own: only that page waits for the answer, while the frame, its menus,
// Ctrl+Q, Alt+F4 and every window's close box go on working. The engine
// wants the answer before its call returns, so the call waits in an event
// loop of its own; closing the page's window, or the program, ends that wait
// as a dismissal.
//
// From a page's second question on, the box offers to silence it: once
// ticked, whatever the page asks is answered at once as dismissed until the
// page goes to another document.
class ScriptDialogs : public QObject {
    Q_OBJECT
public:
    enum class Kind { Alert, Confirm, Prompt };
    struct Answer {
        bool accepted = false;
        QString text; // what the user typed into a prompt
    };

    // host: the view the boxes are shown over.
    explicit ScriptDialogs(QWidget *host, QObject *parent = nullptr);
    ~ScriptDialogs() override;

    Answer ask(Kind kind, const QUrl &origin, const QString &message, const QString &defaultText = QString());
    // A question is waiting for its answer.
    bool isAsking() const { return waiting_ > 0; }
    // The page goes to another document: it may ask again, and its count starts over.
    void pageNavigated();
    // The page is going: the open boxes count as dismissed, and so does
    // every later question, at once.
    void endForGood();

signals:
    // The last waiting question has been answered.
    void allAnswered();

private:
    QPointer<QWidget> host_;
    QList<QPointer<QWidget>> open_;
    int askedSinceNavigation_ = 0;
    int waiting_ = 0;
    bool silenced_ = false;
    bool ended_ = false;
};
