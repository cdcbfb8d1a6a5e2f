// SPDX-License-Identifier: GPL-3.0-or-later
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

    // Every program under test starts quiet: no start-up page, no tip. Pages
    // that load in the background end by writing "Done" over the status line
    // and take the activation and the focus when they please, so a test that
    // does not test them must not have them. The quiet keys go in when the
    // program is built unless the test wrote settings of its own.
    //
    // Settings written before the program starts, as INI text, over the quiet
    // start: a start-up key the text does not give is switched off.
    void writeSettings(const QByteArray &ini);
    // Exactly this INI text: what it leaves out takes the program's defaults,
    // the seven start-up pages and the tip among them. For the tests of the
    // start-up itself, which wait for its loads (waitForPagesToSettle).
    void writeSettingsExactly(const QByteArray &ini);
    // No settings file at all: the program's first start, pages and tip.
    void startWithoutSettings();
    QString settingsPath() const;
    QString tempPath(const QString &name) const;
    // The file the program keeps its browser windows in, in the temporary directory.
    QString sessionPath() const;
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
    bool settingsChosen_ = false;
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

// Clicks the page of view at a point, as a person does once the page is in
// front of them. Input that reaches the engine before its page can take it
// (just after a load or a resize, later on a loaded machine) is dropped
// without a trace, so first the mouse is moved over the page until the page
// has seen a move. False when it never does.
bool clickPage(WebView *view, const QPoint &at);

// Waits until every web view under root (the frame: its browser windows and
// the welcome strip) has finished what it was asked to load, and the reports
// of those loads (status line, captions) have been delivered. A test that
// runs with start-up pages on calls it before it sets up what it checks.
bool waitForPagesToSettle(QWidget *root, int timeoutMs = 30000);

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
