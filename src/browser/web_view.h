// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web view of every browser window (Web1) and of the category toolbar (Web2).
#include "page_prompts.h"

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>

class QWebEngineNewWindowRequest;
class WebView;

// The page an address as typed stands for. Only what names a local file (a
// file: address, or an absolute path) is a file; anything else without a
// scheme ("www.example.org", "example.org/page", "127.0.0.1:8000/x") is a web
// address, as in any browser's address bar. Invalid when the text is blank.
QUrl addressUrl(const QString &typed);

// The page behind a WebView: reports every main-frame navigation before it
// starts, asks its script's questions over the view, and hands the windows
// it opens to whoever makes them: those the user clicked for, and those of
// an allowed site; any other is refused and reported.
class BrowserPage : public QWebEnginePage {
    Q_OBJECT
public:
    BrowserPage(QWebEngineProfile *profile, WebView *view);

    ScriptDialogs &dialogs() { return dialogs_; }

signals:
    void navigationRequested(const QUrl &url);
    void popupBlocked(const QUrl &page);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                          QString *result) override;

private:
    void newWindowRequested(QWebEngineNewWindowRequest &request);

    QPointer<WebView> view_;
    ScriptDialogs dialogs_;
};

class WebView : public QWebEngineView {
    Q_OBJECT
public:
    // What GoBack and GoForward report when the history has no page that way.
    static constexpr int GeneralFailure = -2147467259;

    using WindowFactory = std::function<WebView *()>;
    // Whether the site of a page may open windows without the user's click.
    using PopupPolicy = std::function<bool(const QUrl &page)>;

    WebView(QWebEngineProfile *profile, QWidget *parent = nullptr);
    ~WebView() override;

    // Starts loading an address as typed ("example.org", a file path, a URL);
    // returns at once. False when the text is no address at all.
    [[nodiscard]] bool Navigate(const QString &url);
    int GoBack();
    int GoForward();
    void GoHome();
    void GoSearch();
    void Refresh();
    void Stop();

    QString LocationName() const;
    QString LocationURL() const;

    // Placement inside the parent, in twips.
    void setTop(int twips);
    void setLeft(int twips);
    void setWidth(int twips);
    void setHeight(int twips);

    void setStartPages(const QUrl &home, const QUrl &search);
    // Pages that ask for a window of their own (target links, window.open) get
    // the view this makes; without one they stay in this view.
    void setNewWindowFactory(WindowFactory factory);
    WebView *makeNewWindow();
    // Without a policy no site may open a window unasked.
    void setPopupPolicy(PopupPolicy policy);
    bool allowsPopupsOf(const QUrl &page) const;

signals:
    void BeforeNavigate(const QString &url);
    void ProgressChange(int progress, int progressMax);
    void StatusTextChange(const QString &text);
    void GotFocus();
    // The page tried to open a window without the user's click, and was refused.
    void popupBlocked(const QUrl &page);

private:
    void onFocusChanged(QWidget *old, QWidget *now);

    // The focus of this view's window is in this view (or in its page).
    bool hasFocusHere_ = false;

    BrowserPage *page_;
    QUrl home_;
    QUrl search_;
    WindowFactory newWindowFactory_;
    PopupPolicy popupPolicy_;
};
