// SPDX-License-Identifier: GPL-3.0-or-later
#include "fake_services.h"

namespace testsupport {

// Stands in for the desktop: the dialog fakes note what the program asked, then answer from a
// queue the test filled beforehand. An empty queue gives a fixed default, so no call waits for a
// person. FakeServices builds the set, keeps a plain pointer to each fake for the test and leaves
// ownership with the services, which take() moves out to the program. From then on the pointers
// are good for as long as the taker keeps the fakes alive.
platform::MessageAnswer FakeMessageBoxes::show(QWidget *, const platform::MessageRequest &request)
{
    shown.append(request);
    // Runs before the queue is looked at, so the callback can still push the answer for this very
    // box.
    if (onShow)
        onShow(request);
    if (!answers.empty()) {
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    switch (request.buttons) {
    case platform::MessageButtons::Ok:
    case platform::MessageButtons::OkCancel: return platform::MessageAnswer::Ok;
    case platform::MessageButtons::YesNo:
    case platform::MessageButtons::YesNoCancel: return platform::MessageAnswer::Yes;
    }
    // Reached when the value is none of the four above; without a default label a compiler can
    // warn about a new enumerator.
    return platform::MessageAnswer::Ok;
}

std::optional<QString> FakeFileDialogs::openFile(QWidget *, const QString &startFile)
{
    startFiles.append(startFile);
    // A queued answer may itself be nullopt: {path, nullopt} chooses a file once and then cancels.
    if (answers.empty())
        return std::nullopt;
    const auto answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> FakeFileDialogs::saveFile(QWidget *, const QString &title, const QString &suggestedPath)
{
    saveTitles.append(title);
    suggestedSavePaths.append(suggestedPath);
    if (saveAnswers.empty())
        return std::nullopt;
    const auto answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

std::optional<platform::Credentials> FakeLoginPrompt::ask(QWidget *, const QString &, const QString &text)
{
    texts.append(text);
    if (answers.empty())
        return std::nullopt;
    const auto answer = answers.front();
    answers.pop_front();
    return answer;
}

bool FakeProgramStarter::start(const QString &commandLine, const QString &workingDirectory)
{
    commandLines.append(commandLine);
    workingDirectories.append(workingDirectory);
    return result;
}

bool FakeLinkOpener::open(const QUrl &link)
{
    opened.append(link);
    return result;
}

bool FakeLinkOpener::openBrowser()
{
    ++browsersOpened;
    return result;
}

void FakeTrayIcon::show(const QIcon &newIcon, const QString &newToolTip)
{
    icon = newIcon;
    toolTip = newToolTip;
    shown_ = true;
}

float FakeRandomSource::next()
{
    if (values.empty())
        return 0.0f;
    const float v = values.front();
    values.pop_front();
    return v;
}

FakeServices::FakeServices()
{
    // The keyboard and the clipboard are moved out of the real set; the rest of it is dropped when
    // the constructor ends.
    platform::Services real = platform::makeDesktopServices();
    services_.keys = std::move(real.keys);
    services_.clipboard = std::move(real.clipboard);

    auto m = std::make_unique<FakeMessageBoxes>();
    // The pointer is read before the move, which leaves m null. The blocks below keep the same
    // order.
    messages = m.get();
    services_.messages = std::move(m);
    auto f = std::make_unique<FakeFileDialogs>();
    files = f.get();
    services_.files = std::move(f);
    auto lp = std::make_unique<FakeLoginPrompt>();
    logins = lp.get();
    services_.logins = std::move(lp);
    auto b = std::make_unique<FakeBeeper>();
    beeper = b.get();
    services_.beeper = std::move(b);
    auto bp = std::make_unique<FakeBusyPointer>();
    busy = bp.get();
    services_.busy = std::move(bp);
    auto p = std::make_unique<FakeProgramStarter>();
    programs = p.get();
    services_.programs = std::move(p);
    auto l = std::make_unique<FakeLinkOpener>();
    links = l.get();
    services_.links = std::move(l);
    auto i = std::make_unique<FakeInstanceDetector>();
    instances = i.get();
    services_.instances = std::move(i);
    auto t = std::make_unique<FakeTrayIcon>();
    tray = t.get();
    services_.tray = std::move(t);
    auto r = std::make_unique<FakeRandomSource>();
    random = r.get();
    services_.random = std::move(r);
    auto pc = std::make_unique<FakeProcessControl>();
    process = pc.get();
    services_.process = std::move(pc);
}

platform::Services FakeServices::take()
{
    // Leaves services_ emptied, so one FakeServices serves one program.
    return std::move(services_);
}

} // namespace testsupport
