// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigator_markup.h"

#include "browser/web_view.h"
#include "shell/palette_icon.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineHistory>

namespace navigator {

// Builds the toolbar, address line and web view, then wires them both ways: the actions and the
// line drive the view, and the view's signals update the line and the buttons. No page is loaded
// here; startPage is kept for the first activate().
NavigatorMarkup::NavigatorMarkup(QWebEngineProfile *profile, const QUrl &startPage, QWidget *container)
    : ole::EmbeddedObject(container), startPage_(startPage)
{
    setObjectName(QStringLiteral("NavigatorMarkup"));
    // Hidden until a verb activates it.
    hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("markupTop"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);

    buttons_ = new QToolBar(top);
    buttons_->setObjectName(QStringLiteral("markupButtons"));
    buttons_->setIconSize(QSize(20, 20));
    buttons_->setMovable(false);
    buttons_->setFloatable(false);
    back_ = buttons_->addAction(paletteIcon(QStringLiteral(":/icons/nav/back.svg")), QStringLiteral("&Back"));
    back_->setObjectName(QStringLiteral("markupBack"));
    back_->setToolTip(QStringLiteral("Back"));
    forward_ = buttons_->addAction(paletteIcon(QStringLiteral(":/icons/nav/forward.svg")), QStringLiteral("&Forward"));
    forward_->setObjectName(QStringLiteral("markupForward"));
    forward_->setToolTip(QStringLiteral("Forward"));
    reload_ = buttons_->addAction(paletteIcon(QStringLiteral(":/icons/nav/refresh.svg")), QStringLiteral("&Reload"));
    reload_->setObjectName(QStringLiteral("markupReload"));
    reload_->setToolTip(QStringLiteral("Reload"));
    stop_ = buttons_->addAction(paletteIcon(QStringLiteral(":/icons/nav/stop.svg")), QStringLiteral("S&top"));
    stop_->setObjectName(QStringLiteral("markupStop"));
    stop_->setToolTip(QStringLiteral("Stop"));
    row->addWidget(buttons_);

    auto *label = new QLabel(QStringLiteral("Location:"), top);
    row->addWidget(label);
    address_ = new QLineEdit(top);
    address_->setObjectName(QStringLiteral("markupLocation"));
    label->setBuddy(address_);
    row->addWidget(address_, 1);
    column->addWidget(top);

    // The stretch of 1 gives the view all spare height, while the row above keeps its own.
    web_ = new WebView(profile, this);
    web_->setObjectName(QStringLiteral("markupWeb"));
    column->addWidget(web_, 1);

    // The object's own menu; its host puts it beside the Navigator menu.
    menu_ = new QMenu(QStringLiteral("&Go"), this);
    menu_->setObjectName(QStringLiteral("markupGo"));
    // The menu holds the same actions as the toolbar, so enabling or disabling one shows in both
    // places.
    menu_->addAction(back_);
    menu_->addAction(forward_);
    menu_->addAction(reload_);
    menu_->addAction(stop_);
    menu_->addSeparator();
    QAction *location = menu_->addAction(QStringLiteral("Open &Location"));
    location->setObjectName(QStringLiteral("markupOpenLocation"));
    // Selecting the whole address lets the next typed character replace it.
    connect(location, &QAction::triggered, this, [this] {
        address_->setFocus(Qt::ShortcutFocusReason);
        address_->selectAll();
    });

    // A page with nowhere back or forward to go simply stays where it is.
    connect(back_, &QAction::triggered, this, [this] { web_->GoBack(); });
    connect(forward_, &QAction::triggered, this, [this] { web_->GoForward(); });
    connect(reload_, &QAction::triggered, this, [this] { web_->Refresh(); });
    connect(stop_, &QAction::triggered, this, [this] { web_->Stop(); });
    connect(address_, &QLineEdit::returnPressed, this, &NavigatorMarkup::goToAddress);
    connect(web_, &QWebEngineView::urlChanged, this, &NavigatorMarkup::showLocation);
    connect(web_->page(), &QWebEnginePage::loadStarted, this, [this] { stop_->setEnabled(true); });
    // The history takes in a new entry as the address changes, which can come
    // after the load's end: the buttons follow both.
    const auto followHistory = [this] {
        // With two pages visited and the second showing, Back is enabled and Forward is not.
        back_->setEnabled(web_->history()->canGoBack());
        forward_->setEnabled(web_->history()->canGoForward());
    };
    connect(web_, &QWebEngineView::urlChanged, this, followHistory);
    connect(web_, &QWebEngineView::titleChanged, this, followHistory);
    connect(web_->page(), &QWebEnginePage::loadFinished, this, [this, followHistory] {
        stop_->setEnabled(false);
        followHistory();
    });
    // Nothing has been visited or is loading yet, so these stay off until the signals above turn
    // them on.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    stop_->setEnabled(false);
}

// Left to Qt, the view would be deleted as a child in the QWidget destructor, after this class's
// own members are gone. Deleting it here also takes it off the child list, so it is not deleted
// twice.
NavigatorMarkup::~NavigatorMarkup()
{
    // The page goes before anything else of ours, while its profile stands.
    delete web_;
}

// Hiding keeps the page and started_, so a later show verb returns to the same page; closeObject()
// is what resets it. An unknown verb changes nothing and reports failure.
platform::Status NavigatorMarkup::doVerb(int verb)
{
    switch (verb) {
    case ole::DefaultVerb:
    case ole::ShowVerb:
        activate();
        return platform::Status::success();
    case ole::HideVerb:
        hide();
        // menusChanged goes out only when the state really changes, so hiding twice emits it once.
        if (active_) {
            active_ = false;
            emit menusChanged();
        }
        return platform::Status::success();
    default:
        return platform::Status::failure(QStringLiteral("The Navigator object has no verb %1.").arg(verb));
    }
}

void NavigatorMarkup::activate()
{
    show();
    raise();
    // The flag is set before the signal, so a slot that activates the object again does not cause
    // a second one.
    if (!active_) {
        active_ = true;
        emit menusChanged();
    }
    // The start page is loaded once per start. loadDocument() sets started_ too, so a document
    // opened before the first activation is not replaced by the start page.
    if (!started_) {
        started_ = true;
        if (startPage_.isValid() && !startPage_.isEmpty())
            web_->load(startPage_);
    }
}

void NavigatorMarkup::closeObject()
{
    // Whatever the page was doing ends here: no script, no open connection
    // outlives the close. The next activation starts afresh.
    web_->stop();
    // The blank address also reaches showLocation() through urlChanged, so the line follows unless
    // the user is typing in it.
    web_->setUrl(QUrl(QStringLiteral("about:blank")));
    // Cleared so that the next activate() loads the start page again.
    started_ = false;
    if (active_) {
        active_ = false;
        emit menusChanged();
    }
}

// Opens source without showing the object; that takes a verb. If the view refuses source, started_
// is left as it was, so a first activation still loads the start page.
platform::Status NavigatorMarkup::loadDocument(const QString &source)
{
    if (!web_->Navigate(source))
        return platform::Status::failure(
            QStringLiteral("\"%1\" is not a document the Navigator object can open.").arg(source));
    started_ = true;
    return platform::Status::success();
}

// The menu stays a child of this object, so a caller must not delete it or use it after the object
// is gone.
QList<QMenu *> NavigatorMarkup::menus() const
{
    return {menu_};
}

void NavigatorMarkup::goToAddress()
{
    const QString text = address_->text().trimmed();
    if (text.isEmpty())
        return;
    // From here the line follows the page again.
    address_->setModified(false);
    // Text that is no address leaves the page where it is.
    (void)web_->Navigate(text);
}

// Text typed but not entered survives a redirect while the line has focus; once focus has left,
// the next address change overwrites it. goToAddress() clears the modified mark, so an entered
// address is updated even with focus still in the line.
void NavigatorMarkup::showLocation(const QUrl &url)
{
    // Leave the line alone while the user is typing in it.
    if (address_->hasFocus() && address_->isModified())
        return;
    address_->setText(url.toString());
    address_->setModified(false);
}

// Registers a factory that holds its own copy of support. Whatever its callbacks refer to must
// therefore live as long as objects can be created.
void registerNavigatorMarkup(ole::ObjectClassRegistry &registry, MarkupClassSupport support)
{
    registry.registerClass(MarkupClassName, [support](QWidget *container) -> platform::Result<ole::EmbeddedObject *> {
        // The profile is asked for at each creation, not at registration, so it need not exist
        // before the first object is made.
        QWebEngineProfile *profile = support.profile ? support.profile() : nullptr;
        if (!profile)
            return platform::Status::failure(QStringLiteral("The Navigator object has no web profile to work with."));
        // The container becomes the Qt parent and so owns the object. Without a startPage callback
        // the address is empty, and activate() then loads nothing.
        auto *object = new NavigatorMarkup(profile, support.startPage ? support.startPage() : QUrl(), container);
        // Runs before any page is loaded, since the constructor starts no load.
        if (support.prepareView)
            support.prepareView(object->web());
        return object;
    });
}

} // namespace navigator
