#include "db/add_to_database.h"

#include "shell/app_context.h"
#include "shell/frame_host.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "store/db_logging.h"
#include "store/page_stores.h"
#include "platform/guarded.h"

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

struct Page {
    QString title;
    QString url;
};

// The page of the frame's active child; nothing when that is no browser window.
std::optional<Page> activePage(FrameHost &frame)
{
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

void Command3_Click(FrameHost &frame)
{
    db::Status outcome = db::Status::failure(QStringLiteral("the step was cut short."));
    guarded(lcDb, "adding the page text", [&] {
        const std::optional<Page> page = activePage(frame);
        if (!page) {
            outcome = db::Status::failure(QStringLiteral("there is no browser window whose page could be added."));
            return;
        }
        const db::Result<QString> store = pageStorePath(frame.context(), db::StoreKind::Captures);
        if (!store) {
            outcome = store.status();
            return;
        }
        QString text;
        if (platform::Clipboard *clipboard = frame.context().services().clipboard.get())
            text = clipboard->text();
        // An empty clipboard stores an empty text, not a missing one.
        if (text.isNull())
            text = QStringLiteral("");
        outcome = db::addCapture(*store, page->title, page->url, text);
    });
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

} // namespace db
