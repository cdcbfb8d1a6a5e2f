#include "web_view.h"

#include "platform/bounded_file.h"
#include "platform/menu_focus.h"
#include "platform/twips.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QWebEngineHistory>

namespace {

// The web engine opens a local page without O_NONBLOCK on a thread of its
// own: a FIFO under the name holds that load (and the thread) for good, and
// a device or socket is no page either. Folders it lists itself.
bool isUnreadableLocalPage(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    const QString path = url.toLocalFile();
    return platform::regularFileProblem(path) == platform::FileProblem::NotRegular && !QFileInfo(path).isDir();
}

QString unreadablePage(const QUrl &url)
{
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body><p>The file %1 could not be read.</p></body></html>")
        .arg(url.toLocalFile().toHtmlEscaped());
}

} // namespace

QUrl addressUrl(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    // No working directory: a bare name is a host, never a file under some folder.
    return QUrl::fromUserInput(text);
}

BrowserPage::BrowserPage(QWebEngineProfile *profile, WebView *view) : QWebEnginePage(profile, view), view_(view) {}

bool BrowserPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    if (!isMainFrame)
        return true;
    emit navigationRequested(url);
    if (isUnreadableLocalPage(url)) {
        // The load ends here with a page that says why; it cannot be started
        // from inside the check of the navigation it replaces.
        QTimer::singleShot(0, this, [this, url] { setHtml(unreadablePage(url)); });
        return false;
    }
    return true;
}

QWebEnginePage *BrowserPage::createWindow(WebWindowType)
{
    WebView *view = view_->makeNewWindow();
    return view ? view->page() : nullptr;
}

WebView::WebView(QWebEngineProfile *profile, QWidget *parent) : QWebEngineView(parent)
{
    auto *page = new BrowserPage(profile, this);
    setPage(page);
    connect(page, &BrowserPage::navigationRequested, this,
            [this](const QUrl &url) { emit BeforeNavigate(url.toString()); });
    connect(page, &QWebEnginePage::loadStarted, this, [this] { emit ProgressChange(0, 100); });
    connect(page, &QWebEnginePage::loadProgress, this, [this](int progress) { emit ProgressChange(progress, 100); });
    connect(page, &QWebEnginePage::linkHovered, this, [this](const QString &url) { emit StatusTextChange(url); });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool) { emit StatusTextChange(tr("Done")); });
    connect(qApp, &QApplication::focusChanged, this, &WebView::onFocusChanged);
}

bool WebView::Navigate(const QString &url)
{
    const QUrl target = addressUrl(url);
    if (!target.isValid())
        return false;
    load(target);
    return true;
}

int WebView::GoBack()
{
    if (!history()->canGoBack())
        return GeneralFailure;
    back();
    return 0;
}

int WebView::GoForward()
{
    if (!history()->canGoForward())
        return GeneralFailure;
    forward();
    return 0;
}

void WebView::GoHome()
{
    if (home_.isValid())
        load(home_);
}

void WebView::GoSearch()
{
    if (search_.isValid())
        load(search_);
}

void WebView::Refresh()
{
    reload();
}

void WebView::Stop()
{
    stop();
}

QString WebView::LocationName() const
{
    return title();
}

QString WebView::LocationURL() const
{
    return url().toString();
}

void WebView::setTop(int twips)
{
    move(x(), twipsToPixels(twips));
}

void WebView::setLeft(int twips)
{
    move(twipsToPixels(twips), y());
}

void WebView::setWidth(int twips)
{
    resize(twipsToPixels(twips), height());
}

void WebView::setHeight(int twips)
{
    resize(width(), twipsToPixels(twips));
}

void WebView::setStartPages(const QUrl &home, const QUrl &search)
{
    home_ = home;
    search_ = search;
}

void WebView::setNewWindowFactory(WindowFactory factory)
{
    newWindowFactory_ = std::move(factory);
}

WebView *WebView::makeNewWindow()
{
    return newWindowFactory_ ? newWindowFactory_() : this;
}

void WebView::onFocusChanged(QWidget *, QWidget *now)
{
    // The focus arrives here when it moves here from elsewhere in this
    // window. Going into a menu, another window (a message box, a dialog,
    // another program) and coming back gives it back to the widget that had
    // it: the page kept it all along, and its window must not take the
    // page's title as if the user had just come to it.
    if (!now || platform::isMenuFocus(now) || now->window() != window())
        return;
    const bool inside = now == this || isAncestorOf(now);
    if (inside && !hasFocusHere_)
        emit GotFocus();
    hasFocusHere_ = inside;
}
