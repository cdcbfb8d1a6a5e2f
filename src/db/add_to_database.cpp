// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/add_to_database.h"

#include "shell/app_context.h"
#include "shell/frame_host.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "store/db_logging.h"
#include "store/page_stores.h"
#include "platform/guarded.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace db {

namespace {

void tell(FrameHost &frame, const QString &text, platform::MessageIcon icon)
{
    platform::MessageRequest request;
    request.text = text;
    request.buttons = platform::MessageButtons::Ok;
    request.icon = icon;
    frame.context().services().messages->show(frame.frameWindow(), request);
}

// Holds its own strings, so the title and address stay as they were read even if the view moves on
// while the store is being prepared.
struct Page {
    QString title;
    QString url;
};

// The page of the frame's active child; nothing when that is no browser window.
std::optional<Page> activePage(FrameHost &frame)
{
    // Both pointers are tested before use: the frame may have no active browser window, and a
    // window may have no web view.
    BrowserWindow *window = frame.activeBrowserWindow();
    if (!window || !window->web())
        return std::nullopt;
    return Page{window->web()->LocationName(), window->web()->LocationURL()};
}

} // namespace

db::Result<QString> pageStorePath(AppContext &context, db::StoreKind kind)
{
    return db::locateStore(context.appDir(), db::storeFileName(kind));
}

void adb_Click(FrameHost &frame)
{
    // Stops at the first failure; the confirmation is shown only for a row
    // that was really written. A step cut short by an exception (logged by
    // guarded) is a failure too.
    db::Status outcome = db::Status::failure(QStringLiteral("The bookmark was not added."));
    guarded(lcDb, "adding the bookmark", [&] {
        const std::optional<Page> page = activePage(frame);
        if (!page) {
            outcome = db::Status::failure(
                QStringLiteral("The bookmark was not added: there is no browser window whose page could be added."));
            return;
        }
        const db::Result<QString> store = pageStorePath(frame.context(), db::StoreKind::Bookmarks);
        if (!store) {
            outcome = db::Status::failure(QStringLiteral("The bookmark was not added: %1").arg(store.message()));
            return;
        }
        outcome = db::addBookmark(*store, page->title, page->url);
    });
    if (outcome.ok())
        tell(frame, QStringLiteral("Bookmark has been added to your database."), platform::MessageIcon::None);
    else
        tell(frame, outcome.message(), platform::MessageIcon::Exclamation);
}

namespace {

db::Status noPageToCapture()
{
    return db::Status::failure(QStringLiteral("there is no browser window whose page could be added."));
}

// Both captures store through here: the one place for the capture store's
// rules (the user's copy of the store, a row checked as the editors check it).
db::Status storeCapture(FrameHost &frame, const Page &page, QString text)
{
    const db::Result<QString> store = pageStorePath(frame.context(), db::StoreKind::Captures);
    if (!store)
        return store.status();
    // An empty text is stored as empty, not as a missing one.
    if (text.isNull())
        text = QStringLiteral("");
    return db::addCapture(*store, page.title, page.url, text);
}

// And both tell the user the same way.
void tellCapture(FrameHost &frame, const db::Status &outcome)
{
    if (outcome.ok()) {
        tell(frame, QStringLiteral("All the text on this page has been added to your database."),
             platform::MessageIcon::None);
        return;
    }
    // The message is the same whatever went wrong; the log keeps the reason.
    qCWarning(lcDb).noquote() << "The page text was not added:" << outcome.message();
    tell(frame,
         QStringLiteral("There was an error updating the database. \n"
                        " You may already have an entry for this page! \n"
                        " Use the 'Database / Edit Text DB' menu to check."),
         platform::MessageIcon::Information);
}

} // namespace

void Command3_Click(FrameHost &frame)
{
    db::Status outcome = db::Status::failure(QStringLiteral("the step was cut short."));
    guarded(lcDb, "adding the page text", [&] {
        const std::optional<Page> page = activePage(frame);
        if (!page) {
            outcome = noPageToCapture();
            return;
        }
        QString text;
        if (platform::Clipboard *clipboard = frame.context().services().clipboard.get())
            text = clipboard->text();
        outcome = storeCapture(frame, *page, text);
    });
    tellCapture(frame, outcome);
}

void CapturePage_Click(FrameHost &frame)
{
    BrowserWindow *window = frame.activeBrowserWindow();
    if (!window || !window->web()) {
        tellCapture(frame, noPageToCapture());
        return;
    }
    WebView *view = window->web();
    // Title and address are those of the page the user chose the command on,
    // whichever window is active once its text has come.
    const Page page{view->LocationName(), view->LocationURL()};
    const QString selection = view->page()->selectedText();
    if (!selection.isEmpty()) {
        db::Status outcome = db::Status::failure(QStringLiteral("the step was cut short."));
        guarded(lcDb, "adding the selected text", [&] { outcome = storeCapture(frame, page, selection); });
        tellCapture(frame, outcome);
        return;
    }
    // The page's text comes from its renderer, later. By then the window may
    // have been closed (the engine then answers from the page's destructor,
    // with an empty text that is not the page's), gone to another page, or
    // the program may be ending. The view is not asked again when the text
    // comes: it may be half destroyed. Its signals say what happened meanwhile.
    struct Meanwhile {
        bool closed = false;
        bool moved = false;
    };
    auto meanwhile = std::make_shared<Meanwhile>();
    auto *watch = new QObject(view);
    QObject::connect(window, &BrowserWindow::unloaded, watch, [meanwhile] { meanwhile->closed = true; });
    QObject::connect(view, &QWebEngineView::urlChanged, watch, [meanwhile, url = page.url](const QUrl &now) {
        if (now.toString() != url)
            meanwhile->moved = true;
    });
    const QPointer<QWidget> frameWindow(frame.frameWindow());
    view->page()->toPlainText([&frame, frameWindow, page, meanwhile, watch = QPointer<QObject>(watch)](
                                  const QString &text) {
        if (watch)
            watch->deleteLater();
        if (!frameWindow || frame.context().shutdown().isShuttingDown()) {
            qCInfo(lcDb) << "The page text was not added: the program is ending.";
            return;
        }
        db::Status outcome = db::Status::failure(QStringLiteral("the step was cut short."));
        guarded(lcDb, "adding the page's own text", [&] {
            if (meanwhile->closed)
                outcome = db::Status::failure(QStringLiteral("the window was closed before its text was read."));
            else if (meanwhile->moved)
                outcome = db::Status::failure(
                    QStringLiteral("the window went to another page before its text was read."));
            else
                outcome = storeCapture(frame, page, text);
        });
        tellCapture(frame, outcome);
    });
}

} // namespace db
