// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The document object the program registers under the class name
// "NetscapeMarkup": a small browser of its own, with its own web profile (its
// cookies and history kept apart from the browser windows'), its own address
// line, back, forward, reload and stop, and a menu of its own that its host
// merges beside the Navigator menu, because the frame's bars are hidden while
// it is in use.
#include "object_container.h"

#include <QUrl>

#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QToolBar;
class QWebEngineProfile;
class WebView;

namespace navigator {

inline const QString MarkupClassName = QStringLiteral("NetscapeMarkup");

class NavigatorMarkup : public ole::EmbeddedObject {
    Q_OBJECT
public:
    // startPage: where the default verb takes a fresh object.
    NavigatorMarkup(QWebEngineProfile *profile, const QUrl &startPage, QWidget *container);
    ~NavigatorMarkup() override;

    platform::Status doVerb(int verb) override;
    void closeObject() override;
    platform::Status loadDocument(const QString &source) override;
    QList<QMenu *> menus() const override;
    bool isActive() const override { return active_; }

    WebView *web() const { return web_; }
    QLineEdit *addressLine() const { return address_; }
    QToolBar *buttons() const { return buttons_; }
    QMenu *menu() const { return menu_; }
    QAction *backAction() const { return back_; }
    QAction *forwardAction() const { return forward_; }
    QAction *reloadAction() const { return reload_; }
    QAction *stopAction() const { return stop_; }

    // The address line's Enter: go where it says.
    void goToAddress();

private:
    void activate();
    void showLocation(const QUrl &url);

    WebView *web_;
    QLineEdit *address_;
    QToolBar *buttons_;
    QMenu *menu_;
    QAction *back_;
    QAction *forward_;
    QAction *reload_;
    QAction *stop_;
    QUrl startPage_;
    bool active_ = false;
    bool started_ = false;
};

// How the class makes its objects: the web profile they share (made on first
// use by whoever keeps it), the page a fresh object starts on, and what every
// new view is given (the program's answers to its page's questions, the
// rule on the windows the page opens).
struct MarkupClassSupport {
    std::function<QWebEngineProfile *()> profile;
    std::function<QUrl()> startPage;
    std::function<void(WebView *)> prepareView;
};

void registerNavigatorMarkup(ole::ObjectClassRegistry &registry, MarkupClassSupport support);

} // namespace navigator
