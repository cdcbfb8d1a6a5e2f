#pragma once
// A program under test: its own settings file in a temporary directory, the
// real application directory of the build, recording fakes for the services
// that would block or leave the process, and real web views.
#include "fake_services.h"
#include "loopback_only.h"

#include "app/application.h"
#include "app/subsystems.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class BrowserWindow;
class MainFrame;
class WebView;
class QWebEnginePage;

namespace testsupport {

// The application directory the build made: the program's files beside it.
QString buildAppDir();

class AppFixture {
public:
    AppFixture();
    ~AppFixture();

    // Settings written before the program starts, as INI text.
    void writeSettings(const QByteArray &ini);
    QString settingsPath() const;
    QString tempPath(const QString &name) const;
    // The application directory the program is built with (before app()):
    // the build's own unless a test gives one of its own.
    void setAppDir(const QString &dir) { appDir_ = dir; }

    // Builds the program around the fakes (once); the frame is not loaded.
    Application &app();
    AppContext &context() { return app().context(); }
    // Loads the main frame and runs its load sequence, as the splash's OK does.
    MainFrame *loadFrame();
    MainFrame *frame() const;
    // The subsystems around the loaded frame.
    Subsystems &subsystems() { return *app().subsystems(); }

    // Writes a small page into the temporary directory and returns its address.
    QUrl writePage(const QString &fileName, const QString &title, const QString &body = QString());

    FakeServices fakes;
    // Installed on the browser windows' profile as soon as the program is built.
    LoopbackOnly interceptor;

private:
    QTemporaryDir dir_;
    QString appDir_ = buildAppDir();
    std::unique_ptr<Application> app_;
};

// A new browser child window of the frame, shown and active.
BrowserWindow *openBrowserWindow(MainFrame *frame);

// Runs the event loop until done() holds or the time is up; true when it held.
// QTRY_* and QTest::qWaitFor sleep 10 ms between rounds of events, and the web
// engine's browser side runs on those rounds: a page that needs hundreds of
// them takes seconds, and 50 of them at once take minutes. This waits the way
// the program's own event loop runs.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);

// Runs a script in the page and waits for its result (invalid after the timeout).
QVariant evaluate(QWebEnginePage *page, const QString &script, int timeoutMs = 10000);

// Waits until the view has finished loading its current page.
bool waitForLoad(WebView *view, int timeoutMs = 20000);
// Navigates and waits.
bool loadAndWait(WebView *view, const QUrl &url, int timeoutMs = 20000);

// What a view sets out for from the moment this is made, for tests that
// check that something did not navigate it. No sleep can tell "nothing
// happened" from "not yet": untilLoaded() lets a load under way finish, then
// loads a page of the test's own and waits for it. The engine takes a view's
// navigations in order, so one set off earlier shows up first. A test that
// nothing navigated the view expects exactly {later}.
class NavigationRecorder {
public:
    explicit NavigationRecorder(WebView *view);
    QStringList untilLoaded(const QUrl &later, int timeoutMs = 20000);

private:
    WebView *view_;
    QSignalSpy navigations_;
    QUrl requested_;
};

} // namespace testsupport
