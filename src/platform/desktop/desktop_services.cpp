// SPDX-License-Identifier: GPL-3.0-or-later
// The real desktop implementations of the platform services.
#include "platform/command_line.h"
#include "platform/services.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>

#include <vector>

namespace platform {
namespace {

class QtMessageBoxes final : public MessageBoxes {
public:
    MessageAnswer show(QWidget *parent, const MessageRequest &request) override
    {
        QMessageBox box(parent);
        box.setWindowTitle(request.title.isEmpty() ? QStringLiteral("Pathlark")
                                                   : request.title);
        box.setText(request.text);
        switch (request.icon) {
        case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MessageIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MessageIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
        }
        std::vector<std::pair<QMessageBox::StandardButton, MessageAnswer>> buttons;
        switch (request.buttons) {
        case MessageButtons::Ok: buttons = {{QMessageBox::Ok, MessageAnswer::Ok}}; break;
        case MessageButtons::OkCancel:
            buttons = {{QMessageBox::Ok, MessageAnswer::Ok}, {QMessageBox::Cancel, MessageAnswer::Cancel}};
            break;
        case MessageButtons::YesNo:
            buttons = {{QMessageBox::Yes, MessageAnswer::Yes}, {QMessageBox::No, MessageAnswer::No}};
            break;
        case MessageButtons::YesNoCancel:
            buttons = {{QMessageBox::Yes, MessageAnswer::Yes},
                       {QMessageBox::No, MessageAnswer::No},
                       {QMessageBox::Cancel, MessageAnswer::Cancel}};
            break;
        }
        QMessageBox::StandardButtons all;
        for (const auto &b : buttons)
            all |= b.first;
        box.setStandardButtons(all);
        const auto defaultIndex = static_cast<size_t>(request.defaultButton);
        if (defaultIndex < buttons.size())
            box.setDefaultButton(buttons[defaultIndex].first);
        const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
        for (const auto &b : buttons)
            if (b.first == clicked)
                return b.second;
        // Closed with Escape or the close box: the last button (No, Cancel or OK) is the answer.
        return buttons.back().second;
    }
};

class QtFileDialogs final : public FileDialogs {
public:
    std::optional<QString> openFile(QWidget *parent, const QString &startFile) override
    {
        const QString chosen = QFileDialog::getOpenFileName(parent, QString(), startFile);
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen;
    }
    std::optional<QString> saveFile(QWidget *parent, const QString &title, const QString &suggestedPath) override
    {
        const QString chosen = QFileDialog::getSaveFileName(parent, title, suggestedPath);
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen;
    }
};

class DialogLoginPrompt final : public LoginPrompt {
public:
    std::optional<Credentials> ask(QWidget *parent, const QString &title, const QString &text) override
    {
        QDialog dialog(parent);
        dialog.setWindowTitle(title);
        auto *form = new QFormLayout(&dialog);
        auto *message = new QLabel(text, &dialog);
        message->setTextFormat(Qt::PlainText);
        message->setWordWrap(true);
        form->addRow(message);
        auto *user = new QLineEdit(&dialog);
        auto *password = new QLineEdit(&dialog);
        password->setEchoMode(QLineEdit::Password);
        form->addRow(QObject::tr("User name:"), user);
        form->addRow(QObject::tr("Password:"), password);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        form->addRow(buttons);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return Credentials{user->text(), password->text()};
    }
};

class QtBeeper final : public Beeper {
public:
    void beep() override { QApplication::beep(); }
};

class QtBusyPointer final : public BusyPointer {
public:
    void setBusy(bool busy) override
    {
        if (busy == busy_)
            return;
        busy_ = busy;
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool busy_ = false;
};

class QtProgramStarter final : public ProgramStarter {
public:
    bool start(const QString &commandLine, const QString &workingDirectory) override
    {
        const auto command = splitProgramCommand(commandLine);
        if (!command)
            return false;
        return QProcess::startDetached(command->program, command->arguments, workingDirectory);
    }
};

class QtLinkOpener final : public LinkOpener {
public:
    bool open(const QUrl &link) override { return link.isValid() && QDesktopServices::openUrl(link); }
    bool openBrowser() override
    {
        // Debian's alternative for "the web browser", then the freedesktop opener.
        for (const char *program : {"x-www-browser", "sensible-browser"}) {
            const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
            if (!path.isEmpty())
                return QProcess::startDetached(path, {}, QDir::homePath());
        }
        return false;
    }
};

class FocusKeystrokeSender final : public KeystrokeSender {
public:
    void type(const QString &text) override
    {
        // One key press and release per character, each carrying its text, so a
        // character arrives as itself whatever the keyboard layout would make of
        // it, and no sign (+ ^ % ~ parentheses, braces) is ever read as a
        // modifier or a named key.
        const auto units = text.toUcs4();
        for (char32_t code : units) {
            QObject *target = focusAfterMenus();
            if (!target)
                return;
            const QString ch = QString::fromUcs4(&code, 1);
            if (code > 0xffff) {
                // A web view keeps a single UTF-16 unit of a key event's text, which
                // cuts a character beyond the basic plane (an emoji, a rare CJK
                // sign) in half; it goes in as committed input-method text instead,
                // the way an emoji picker or other input method delivers it.
                QInputMethodEvent commit;
                commit.setCommitString(ch);
                QCoreApplication::sendEvent(target, &commit);
                continue;
            }
            const int key = keyFor(code);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, ch);
            QCoreApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, ch);
            QCoreApplication::sendEvent(target, &release);
        }
        // A widget takes the keys before sendEvent returns; a web view hands them
        // on to its page, in order, and the page applies them a moment later.
        // Let what the view queued on the way go out before the caller goes on.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    // A menu item chosen from an open menu fires while the menu has just
    // closed: for that moment no window has the focus, and it comes back to the
    // window the menu belonged to only when the window system says so. Wait for
    // it (briefly, holding back the user's own input so that it keeps its order)
    // rather than type into nothing. Nothing is typed when no focus comes back:
    // the frame went to the tray, or the window closed meanwhile.
    static QObject *focusAfterMenus()
    {
        const auto settled = [] {
            return QApplication::activePopupWidget() == nullptr && QGuiApplication::focusObject() != nullptr;
        };
        if (!settled()) {
            QEventLoop wait;
            QTimer limit;
            limit.setSingleShot(true);
            QObject::connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
            QObject::connect(qApp, &QGuiApplication::focusObjectChanged, &wait, [&] {
                if (settled())
                    wait.quit();
            });
            limit.start(FocusWaitMs);
            wait.exec(QEventLoop::ExcludeUserInputEvents);
            if (!settled())
                return nullptr;
            // Let the focus-in reach the widget (a web view passes it on to its
            // page) before the first key does.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return QGuiApplication::focusObject();
    }
    static constexpr int FocusWaitMs = 2000;

    // The key a keyboard reports with the character, so that page scripts that
    // look at the key (not only at the text) see the character too: Qt names a
    // printable character's key by its capital form. Control characters stay
    // unnamed, so a tab or line end in the text is text, never a key that moves
    // the focus or sends a form.
    static int keyFor(char32_t code)
    {
        if (code < 0x20 || (code >= 0x7f && code < 0xa0))
            return Qt::Key_unknown;
        return static_cast<int>(QChar::toUpper(code));
    }
};

class QtClipboard final : public Clipboard {
public:
    QString text() override
    {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->text() : QString();
    }
};

// Every running instance holds a lock file of its own beside the given path
// (pathlark-<pid>-<nonce>.lock next to pathlark.lock), and a start counts every
// live one. One shared lock would lose track of instances: when its holder ends
// while a second copy that was allowed to go on still runs, the next start
// would find the lock free.
class LockFileInstanceDetector final : public InstanceDetector {
public:
    explicit LockFileInstanceDetector(QString path) : path_(std::move(path)) {}

    bool previousInstanceRunning() override
    {
        const QFileInfo base(path_);
        const QDir dir = base.absoluteDir();
        const QString stem = base.completeBaseName();
        const QString suffix = base.suffix().isEmpty() ? QString() : QLatin1Char('.') + base.suffix();
        // Taken before looking, so that two copies starting together see each other.
        const QString own = stem + QLatin1Char('-') + QString::number(QCoreApplication::applicationPid()) +
                            QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate(), 16) + suffix;
        lock_ = std::make_unique<QLockFile>(dir.filePath(own));
        lock_->setStaleLockTime(0); // held for the life of the process, never stale by age
        lock_->tryLock(0);

        bool running = false;
        for (const QString &name : dir.entryList({stem + QLatin1Char('*') + suffix}, QDir::Files | QDir::Hidden)) {
            if (name == own)
                continue;
            QLockFile other(dir.filePath(name));
            other.setStaleLockTime(0);
            if (other.tryLock(0))
                other.unlock(); // left by an instance that died: tidied away, not counted
            else if (other.error() == QLockFile::LockFailedError)
                running = true;
        }
        return running;
    }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

class QtTrayIcon final : public TrayIcon {
public:
    QtTrayIcon()
    {
        connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            switch (reason) {
            case QSystemTrayIcon::DoubleClick: emit mouseMessage(515); break;
            case QSystemTrayIcon::Context: emit mouseMessage(517); break;
            case QSystemTrayIcon::Trigger: emit mouseMessage(513); break;
            default: break;
            }
        });
    }
    bool isAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }
    void show(const QIcon &icon, const QString &toolTip) override
    {
        icon_.setIcon(icon);
        icon_.setToolTip(toolTip);
        icon_.show();
    }
    void hide() override { icon_.hide(); }
    bool isShown() const override { return icon_.isVisible(); }

private:
    QSystemTrayIcon icon_;
};

class ClockRandomSource final : public RandomSource {
public:
    void seedFromClock() override
    {
        generator_.seed(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
    }
    float next() override
    {
        // 24 random bits give every float in [0, 1) the same chance and never 1.
        return static_cast<float>(generator_.generate() >> 8) / 16777216.0f;
    }

private:
    QRandomGenerator generator_;
};

class EventLoopProcessControl final : public ProcessControl {
public:
    void endNow() override { QCoreApplication::exit(0); }
};

} // namespace

QString defaultInstanceLockPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/pathlark.lock");
}

std::unique_ptr<InstanceDetector> makeLockFileInstanceDetector(const QString &lockPath)
{
    return std::make_unique<LockFileInstanceDetector>(lockPath);
}

Services makeDesktopServices()
{
    Services s;
    s.messages = std::make_unique<QtMessageBoxes>();
    s.files = std::make_unique<QtFileDialogs>();
    s.logins = std::make_unique<DialogLoginPrompt>();
    s.beeper = std::make_unique<QtBeeper>();
    s.busy = std::make_unique<QtBusyPointer>();
    s.programs = std::make_unique<QtProgramStarter>();
    s.links = std::make_unique<QtLinkOpener>();
    s.keys = std::make_unique<FocusKeystrokeSender>();
    s.clipboard = std::make_unique<QtClipboard>();
    s.instances = makeLockFileInstanceDetector(defaultInstanceLockPath());
    s.tray = std::make_unique<QtTrayIcon>();
    s.random = std::make_unique<ClockRandomSource>();
    s.process = std::make_unique<EventLoopProcessControl>();
    return s;
}

} // namespace platform
