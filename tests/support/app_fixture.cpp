// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_fixture.h"

#include "app/main_frame.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"

#include <QWebEngineProfile>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

namespace testsupport {

namespace {

// The test's INI text with every quiet start-up key it does not set itself
// added at the top of its [Startup] section (a section of that name is
// started when it has none). Everything else stands as the test wrote it.
QByteArray overQuietStart(const QByteArray &ini)
{
    const QByteArray header = QByteArrayLiteral("[Startup]");
    QList<QByteArray> lines = ini.split('\n');
    qsizetype headerLine = -1;
    QList<QByteArray> given;
    bool inStartup = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line.startsWith('[')) {
            inStartup = line == header;
            if (inStartup && headerLine < 0)
                headerLine = i;
        } else if (inStartup && line.contains('=')) {
            given.append(line.left(line.indexOf('=')).trimmed());
        }
    }
    QList<QByteArray> missing;
    for (const QByteArray &line : quietSettings().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && !given.contains(line.left(eq)))
            missing.append(line);
    }
    if (missing.isEmpty())
        return ini;
    if (headerLine < 0) {
        missing.prepend(header);
        lines = missing + lines;
    } else {
        for (qsizetype i = 0; i < missing.size(); ++i)
            lines.insert(headerLine + 1 + i, missing.at(i));
    }
    return lines.join('\n');
}

} // namespace

QString buildAppDir()
{
    return QStringLiteral(PATHLARK_BUILD_APP_DIR);
}

AppFixture::AppFixture() = default;

AppFixture::~AppFixture()
{
    app_.reset();
}

QString AppFixture::settingsPath() const
{
    return dir_.filePath(QStringLiteral("plKRT4.ini"));
}

QString AppFixture::tempPath(const QString &name) const
{
    return dir_.filePath(name);
}

void AppFixture::writeSettings(const QByteArray &ini)
{
    writeSettingsExactly(overQuietStart(ini));
}

void AppFixture::writeSettingsExactly(const QByteArray &ini)
{
    settingsChosen_ = true;
    QFile file(settingsPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(ini) != ini.size())
        qFatal("cannot write the test's settings file %s", qPrintable(settingsPath()));
}

void AppFixture::startWithoutSettings()
{
    settingsChosen_ = true;
    QFile::remove(settingsPath());
}

Application &AppFixture::app()
{
    if (!app_) {
        // A test that made something else of the settings path (a directory,
        // a special file) keeps it as it is.
        if (!settingsChosen_ && !QFileInfo::exists(settingsPath()))
            writeSettingsExactly(quietSettings());
        app_ = std::make_unique<Application>(
            std::make_unique<AppContext>(appDir_, settingsPath(), fakes.take()));
        app_->context().browserProfile()->setUrlRequestInterceptor(&interceptor);
        // Each program under test keeps its session of its own: one test's
        // windows are never offered to the next.
        app_->setSessionFile(sessionPath());
    }
    return *app_;
}

QString AppFixture::sessionPath() const
{
    return tempPath(QStringLiteral("session.json"));
}

MainFrame *AppFixture::loadFrame()
{
    app().loadMainFrame();
    return app_->mainFrame();
}

MainFrame *AppFixture::frame() const
{
    return app_ ? app_->mainFrame() : nullptr;
}

QUrl AppFixture::writePage(const QString &fileName, const QString &title, const QString &body)
{
    QFile file(dir_.filePath(fileName));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                  "<body>%2</body></html>")
                       .arg(title, body)
                       .toUtf8());
    return QUrl::fromLocalFile(file.fileName());
}

BrowserWindow *openBrowserWindow(MainFrame *frame)
{
    BrowserWindow *window = frame->createBrowserWindow();
    window->showWindow();
    return window;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(20);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

QVariant evaluate(QWebEnginePage *page, const QString &script, int timeoutMs)
{
    // The answer may come after a timeout; it must find live storage then.
    struct Answer {
        bool done = false;
        QVariant value;
    };
    auto answer = std::make_shared<Answer>();
    page->runJavaScript(script, [answer](const QVariant &value) {
        answer->value = value;
        answer->done = true;
    });
    (void)waitUntil([&] { return answer->done; }, timeoutMs);
    return answer->value;
}

bool clickPage(WebView *view, const QPoint &at)
{
    if (!evaluate(view->page(), QStringLiteral("window.pathlarkTestSawMove = false;"
                                               " addEventListener('mousemove',"
                                               " () => { window.pathlarkTestSawMove = true; });"
                                               " true"))
             .toBool())
        return false;
    // The answers come in after their rounds; each round moves the mouse
    // again (a pixel to and fro, so that every move is a move) and asks.
    auto seen = std::make_shared<bool>(false);
    int moves = 0;
    const bool ready = waitUntil(
        [&] {
            if (*seen)
                return true;
            QTest::mouseMove(view->focusProxy(), at + QPoint(moves++ % 2, 0));
            view->page()->runJavaScript(QStringLiteral("window.pathlarkTestSawMove === true"),
                                        [seen](const QVariant &value) { *seen = *seen || value.toBool(); });
            return false;
        },
        20000);
    if (!ready)
        return false;
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, at);
    return true;
}

bool waitForPagesToSettle(QWidget *root, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    const auto left = [&] { return std::max(0, timeoutMs - static_cast<int>(clock.elapsed())); };
    // A load asked for a moment ago shows as loading only once the engine has
    // taken it, and a load's end reaches the frame a round of events after the
    // page stopped: a script's answer from each page is such a round, before
    // and after the wait. Rounds go on until no view is loading after one.
    for (;;) {
        bool anyLoading = false;
        for (WebView *view : root->findChildren<WebView *>()) {
            QWebEnginePage *page = view->page();
            if (page->requestedUrl().isEmpty())
                continue;
            evaluate(page, QStringLiteral("0"), left());
            if (page->isLoading()) {
                anyLoading = true;
                if (!waitForLoad(view, left()))
                    return false;
            }
        }
        if (!anyLoading)
            return true;
        if (left() == 0)
            return false;
    }
}

bool waitForLoad(WebView *view, int timeoutMs)
{
    QSignalSpy spy(view->page(), &QWebEnginePage::loadFinished);
    return spy.wait(timeoutMs);
}

bool loadAndWait(WebView *view, const QUrl &url, int timeoutMs)
{
    // The end of a load still under way (one that has shown its title but
    // not yet reported its end, or one this load cuts short) can arrive after
    // load() returns: only an end reported with this address shown counts,
    // or a failure of this load that left the old address in place.
    bool finished = false;
    QWebEnginePage *page = view->page();
    const QMetaObject::Connection onFinish =
        QObject::connect(page, &QWebEnginePage::loadFinished, page, [&](bool ok) {
            const QUrl::FormattingOptions same = QUrl::StripTrailingSlash | QUrl::NormalizePathSegments;
            finished = finished || page->url().matches(url, same) || (!ok && page->requestedUrl().matches(url, same));
        });
    view->load(url);
    const bool done = QTest::qWaitFor([&finished] { return finished; }, timeoutMs);
    QObject::disconnect(onFinish);
    return done;
}

NavigationRecorder::NavigationRecorder(WebView *view)
    : view_(view), navigations_(view, &WebView::BeforeNavigate), requested_(view->page()->requestedUrl())
{
}

QStringList NavigationRecorder::untilLoaded(const QUrl &later, int timeoutMs)
{
    // A load asked for a moment ago reaches the engine's navigation check
    // only on a later round of events; a script's answer from the page is such
    // a round. A load under way then finishes first, so that ours does not
    // cut it short before the view reports it.
    const QUrl requested = view_->page()->requestedUrl();
    evaluate(view_->page(), QStringLiteral("0"), timeoutMs);
    if (view_->page()->isLoading() && !waitForLoad(view_, timeoutMs))
        return {QStringLiteral("(%1 did not finish loading)").arg(view_->page()->requestedUrl().toString())};
    if (!loadAndWait(view_, later, timeoutMs))
        return {QStringLiteral("(%1 did not load)").arg(later.toString())};
    QStringList addresses;
    for (const QVariantList &arguments : std::as_const(navigations_))
        addresses << arguments.first().toString();
    // Asked for, and still not reported: cut short all the same.
    if (requested != requested_ && !addresses.contains(requested.toString()))
        addresses.prepend(requested.toString());
    return addresses;
}

} // namespace testsupport
