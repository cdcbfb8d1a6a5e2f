// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_view.h"

#include "platform/bounded_file.h"
#include "browser/menu_focus.h"
#include "platform/twips.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineUrlRequestInterceptor>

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

// What a local page may load of other local files: what it shows (pictures,
// styles, fonts, its scripts, sound and video) and the pages it goes to in
// its own view. The engine's own switch (LocalContentCanAccessFileUrls off)
// refuses the pictures as well; left on, every local file is of one origin
// with all the others, so whatever a script could read a file's contents
// through is refused here: fetch and XMLHttpRequest, frames and objects
// (their documents would be open to it), workers, and a navigation of any
// window but the page's own (a window it named and opened, say).
class LocalFilesStayLocal : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (!info.initiator().isLocalFile() || !info.requestUrl().isLocalFile())
            return;
        switch (info.resourceType()) {
        case QWebEngineUrlRequestInfo::ResourceTypeImage:
        case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
        case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
        case QWebEngineUrlRequestInfo::ResourceTypeScript:
        case QWebEngineUrlRequestInfo::ResourceTypeMedia:
        case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
            return;
        case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
            // The view shows a local page now: that page leaves for another.
            if (info.firstPartyUrl().isLocalFile())
                return;
            break;
        default:
            break;
        }
        info.block(true);
    }
};

} // namespace

QUrl addressUrl(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    // No working directory: a bare name is a host, never a file under some folder.
    return QUrl::fromUserInput(text);
}

BrowserPage::BrowserPage(QWebEngineProfile *profile, WebView *view)
    : QWebEnginePage(profile, view), view_(view), dialogs_(view)
{
    // On the page, not the profile: a profile has room for one interceptor,
    // and what a local page may read does not depend on who else watches.
    setUrlRequestInterceptor(new LocalFilesStayLocal(this));
    connect(this, &QWebEnginePage::newWindowRequested, this, &BrowserPage::newWindowRequested);
}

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
    dialogs_.pageNavigated();
    return true;
}

void BrowserPage::javaScriptAlert(const QUrl &securityOrigin, const QString &msg)
{
    dialogs_.ask(ScriptDialogs::Kind::Alert, securityOrigin, msg);
}

bool BrowserPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &msg)
{
    return dialogs_.ask(ScriptDialogs::Kind::Confirm, securityOrigin, msg).accepted;
}

bool BrowserPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                                   QString *result)
{
    const ScriptDialogs::Answer answer = dialogs_.ask(ScriptDialogs::Kind::Prompt, securityOrigin, msg, defaultValue);
    if (answer.accepted && result)
        *result = answer.text;
    return answer.accepted;
}

void BrowserPage::newWindowRequested(QWebEngineNewWindowRequest &request)
{
    // A page whose view has gone opens nothing.
    if (!view_)
        return;
    // One window for each click: the engine takes the click's permission
    // with the first window it opens, and the script's next ones come
    // without it.
    if (!request.isUserInitiated() && !view_->allowsPopupsOf(url())) {
        emit popupBlocked(url());
        return;
    }
    WebView *opened = view_->makeNewWindow();
    if (!opened)
        return;
    // A local page's window on another local file starts on its own, with no
    // tie back to the page: through one, the page could read what it shows.
    if (url().isLocalFile() && request.requestedUrl().isLocalFile())
        opened->load(request.requestedUrl());
    else
        request.openIn(opened->page());
}

WebView::WebView(QWebEngineProfile *profile, QWidget *parent)
    : QWebEngineView(parent), page_(new BrowserPage(profile, this))
{
    setPage(page_);
    connect(page_, &BrowserPage::navigationRequested, this,
            [this](const QUrl &url) { emit BeforeNavigate(url.toString()); });
    connect(page_, &BrowserPage::popupBlocked, this, &WebView::popupBlocked);
    connect(page_, &QWebEnginePage::loadStarted, this, [this] { emit ProgressChange(0, 100); });
    connect(page_, &QWebEnginePage::loadProgress, this, [this](int progress) { emit ProgressChange(progress, 100); });
    connect(page_, &QWebEnginePage::linkHovered, this, [this](const QString &url) { emit StatusTextChange(url); });
    connect(page_, &QWebEnginePage::loadFinished, this, [this](bool) { emit StatusTextChange(tr("Done")); });
    connect(qApp, &QApplication::focusChanged, this, &WebView::onFocusChanged);
}

WebView::~WebView()
{
    // Qt takes the focus away from a widget on its way out and reports it
    // from the QWidget part of it, after this part is gone: the report must
    // not reach a view that no longer is one.
    disconnect(qApp, &QApplication::focusChanged, this, &WebView::onFocusChanged);
    // A page whose script waits on a question is inside the engine's call
    // that asked it: deleted now, the engine would go on in a page that is
    // no more. The view goes (its window was closed); the question counts as
    // dismissed, and the page follows once that call has returned.
    if (page_->dialogs().isAsking()) {
        page_->setParent(nullptr);
        connect(&page_->dialogs(), &ScriptDialogs::allAnswered, page_, &QObject::deleteLater);
    }
    page_->dialogs().endForGood();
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

void WebView::setPopupPolicy(PopupPolicy policy)
{
    popupPolicy_ = std::move(policy);
}

bool WebView::allowsPopupsOf(const QUrl &page) const
{
    return popupPolicy_ && popupPolicy_(page);
}

void WebView::onFocusChanged(QWidget *, QWidget *now)
{
    // The focus arrives here when it moves here from elsewhere in this
    // window. Going into a menu, another window (a message box, a dialog,
    // another program) and coming back gives it back to the widget that had
    // it: the page kept it all along, and its window must not take the
    // page's title as if the user had just come to it.
    if (!now || isMenuFocus(now) || now->window() != window())
        return;
    const bool inside = now == this || isAncestorOf(now);
    if (inside && !hasFocusHere_)
        emit GotFocus();
    hasFocusHere_ = inside;
}
