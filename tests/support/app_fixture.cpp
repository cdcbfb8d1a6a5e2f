#include "app_fixture.h"

#include "app/main_frame.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"

#include <QWebEngineProfile>

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace testsupport {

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
    QFile file(settingsPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(ini);
}

Application &AppFixture::app()
{
    if (!app_) {
        app_ = std::make_unique<Application>(
            std::make_unique<AppContext>(appDir_, settingsPath(), fakes.take()));
        app_->context().browserProfile()->setUrlRequestInterceptor(&interceptor);
    }
    return *app_;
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
