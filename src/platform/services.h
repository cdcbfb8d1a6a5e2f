// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop services the program uses, each behind a small interface so that
// tests can stand in for the ones that would block (a modal box, a file dialog)
// or reach outside the process (a started program, a mail link, the tray).
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QWidget;
class QIcon;

namespace platform {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Critical, Question, Exclamation, Information };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
    QString text;
    QString title; // empty: the application's title
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    int defaultButton = 0; // 0-based position among the buttons
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MessageAnswer show(QWidget *parent, const MessageRequest &request) = 0;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen file, or nothing when the user cancelled.
    virtual std::optional<QString> openFile(QWidget *parent, const QString &startFile) = 0;
    // Where to save a file, in a dialog with this title, starting on the
    // suggested path; nothing when cancelled.
    virtual std::optional<QString> saveFile(QWidget *parent, const QString &title, const QString &suggestedPath) = 0;
};

struct Credentials {
    QString user;
    QString password;
};

// Asks for a name and password (a site's or a proxy's login). What the user
// types is handed on once and never kept.
class LoginPrompt {
public:
    virtual ~LoginPrompt() = default;
    virtual std::optional<Credentials> ask(QWidget *parent, const QString &title, const QString &text) = 0;
};

class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void beep() = 0;
};

class BusyPointer {
public:
    virtual ~BusyPointer() = default;
    virtual void setBusy(bool busy) = 0;
};

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Starts the program of a command line detached, without a shell.
    [[nodiscard]] virtual bool start(const QString &commandLine, const QString &workingDirectory) = 0;
};

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // Hands a link (mailto:, http:, file:) to the desktop's default handler.
    [[nodiscard]] virtual bool open(const QUrl &link) = 0;
    // Starts the desktop's default web browser on its own start page.
    [[nodiscard]] virtual bool openBrowser() = 0;
};

class KeystrokeSender {
public:
    virtual ~KeystrokeSender() = default;
    // Types the text into whatever has the keyboard focus; returns once delivered.
    virtual void type(const QString &text) = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual QString text() = 0;
};

class InstanceDetector {
public:
    virtual ~InstanceDetector() = default;
    virtual bool previousInstanceRunning() = 0;
};

// The notification-area icon. Activations arrive as the mouse messages the tray
// callback decodes (513 button down, 515 double click, 517 right button down).
class TrayIcon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isAvailable() const = 0;
    virtual void show(const QIcon &icon, const QString &toolTip) = 0;
    virtual void hide() = 0;
    virtual bool isShown() const = 0;
signals:
    void mouseMessage(int message);
};

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seedFromClock() = 0;
    virtual float next() = 0; // uniform in [0, 1)
};

class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    // Leaves the event loop now; teardown then flushes settings, stores and the web profile.
    virtual void endNow() = 0;
};

struct Services {
    std::unique_ptr<MessageBoxes> messages;
    std::unique_ptr<FileDialogs> files;
    std::unique_ptr<LoginPrompt> logins;
    std::unique_ptr<Beeper> beeper;
    std::unique_ptr<BusyPointer> busy;
    std::unique_ptr<ProgramStarter> programs;
    std::unique_ptr<LinkOpener> links;
    std::unique_ptr<KeystrokeSender> keys;
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<InstanceDetector> instances;
    std::unique_ptr<TrayIcon> tray;
    std::unique_ptr<RandomSource> random;
    std::unique_ptr<ProcessControl> process;
};

// The real desktop implementations (platform/desktop/, linked by the program,
// its tests and its benchmarks; no layer links them).
Services makeDesktopServices();

// The previous-instance check on lock files named after the given path (the
// real one uses pathlark.lock in the user's runtime directory): each instance
// holds one of its own, and the path's own lock file counts as well.
std::unique_ptr<InstanceDetector> makeLockFileInstanceDetector(const QString &lockPath);
QString defaultInstanceLockPath();

} // namespace platform
