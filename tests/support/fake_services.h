// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Recording stand-ins for the desktop services that would block the test (a
// modal box, a file dialog) or reach outside it (a started program, an opened
// link, the tray, the end of the process). The keyboard and the clipboard stay real.
#include "platform/services.h"

#include <QIcon>
#include <QList>
#include <QStringList>

#include <deque>
#include <functional>

namespace testsupport {

class FakeMessageBoxes : public platform::MessageBoxes {
public:
    platform::MessageAnswer show(QWidget *parent, const platform::MessageRequest &request) override;
    QList<platform::MessageRequest> shown;
    std::deque<platform::MessageAnswer> answers; // empty: the first button's answer
    std::function<void(const platform::MessageRequest &)> onShow;
};

class FakeFileDialogs : public platform::FileDialogs {
public:
    std::optional<QString> openFile(QWidget *parent, const QString &startFile) override;
    std::optional<QString> saveFile(QWidget *parent, const QString &title, const QString &suggestedPath) override;
    QStringList startFiles;
    std::deque<std::optional<QString>> answers; // empty: cancelled
    QStringList saveTitles;
    QStringList suggestedSavePaths;
    std::deque<std::optional<QString>> saveAnswers; // empty: cancelled
};

class FakeLoginPrompt : public platform::LoginPrompt {
public:
    std::optional<platform::Credentials> ask(QWidget *parent, const QString &title, const QString &text) override;
    QStringList texts;
    std::deque<std::optional<platform::Credentials>> answers; // empty: cancelled
};

class FakeBeeper : public platform::Beeper {
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

class FakeBusyPointer : public platform::BusyPointer {
public:
    void setBusy(bool busy) override { states.append(busy); }
    QList<bool> states;
};

class FakeProgramStarter : public platform::ProgramStarter {
public:
    bool start(const QString &commandLine, const QString &workingDirectory) override;
    QStringList commandLines;
    QStringList workingDirectories;
    bool result = true;
};

class FakeLinkOpener : public platform::LinkOpener {
public:
    bool open(const QUrl &link) override;
    bool openBrowser() override;
    QList<QUrl> opened;
    int browsersOpened = 0;
    bool result = true;
};

class FakeInstanceDetector : public platform::InstanceDetector {
public:
    bool previousInstanceRunning() override { ++asked; return running; }
    bool running = false;
    int asked = 0;
};

class FakeTrayIcon : public platform::TrayIcon {
public:
    bool isAvailable() const override { return available; }
    void show(const QIcon &icon, const QString &toolTip) override;
    void hide() override { shown_ = false; }
    bool isShown() const override { return shown_; }
    void sendMouseMessage(int message) { emit mouseMessage(message); }
    bool available = true;
    QString toolTip;
    QIcon icon;

private:
    bool shown_ = false;
};

class FakeRandomSource : public platform::RandomSource {
public:
    void seedFromClock() override { ++seeds; }
    float next() override;
    std::deque<float> values; // empty: 0
    int seeds = 0;
};

class FakeProcessControl : public platform::ProcessControl {
public:
    void endNow() override { ++ends; }
    int ends = 0;
};

// The services a test hands to the program, with typed access to each fake.
struct FakeServices {
    FakeServices();
    platform::Services take(); // moves the services out; the pointers below stay valid

    FakeMessageBoxes *messages;
    FakeFileDialogs *files;
    FakeLoginPrompt *logins;
    FakeBeeper *beeper;
    FakeBusyPointer *busy;
    FakeProgramStarter *programs;
    FakeLinkOpener *links;
    FakeInstanceDetector *instances;
    FakeTrayIcon *tray;
    FakeRandomSource *random;
    FakeProcessControl *process;

private:
    platform::Services services_;
};

} // namespace testsupport
