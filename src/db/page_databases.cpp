#include "db/page_databases.h"

#include "app/app_context.h"
#include "app/main_frame.h"
#include "db/add_to_database.h"
#include "db/bookmark_transfer_dialog.h"
#include "db/lookup_panel.h"
#include "db/record_editor.h"
#include "platform/guarded.h"

#include <QAction>

PageDatabases::PageDatabases(MainFrame &frame)
    : QObject(&frame),
      frame_(frame),
      panel_(new LookupPanel(frame)),
      dbURL_([this] { return makeEditor(int(db::StoreKind::Bookmarks)); }),
      dbWebCapt_([this] { return makeEditor(int(db::StoreKind::Captures)); })
{
    setObjectName(QStringLiteral("PageDatabases"));
    const auto hook = [this, &frame](const char *item, void (PageDatabases::*handler)()) {
        if (QAction *action = frame.menuItem(QLatin1String(item)))
            connect(action, &QAction::triggered, this, [this, handler] { guarded([&] { (this->*handler)(); }); });
    };
    hook("sdb", &PageDatabases::sdb_Click);
    hook("adb", &PageDatabases::adb_Click);
    hook("Capture", &PageDatabases::Capture_Click);
    hook("eURL", &PageDatabases::eURL_Click);
    hook("etext", &PageDatabases::etext_Click);
    hook("impBM", &PageDatabases::impBM_Click);
    hook("expBM", &PageDatabases::expBM_Click);
}

PageDatabases::~PageDatabases()
{
    delete dbURL_.loaded();
    delete dbWebCapt_.loaded();
}

PageDatabases *PageDatabases::of(MainFrame &frame)
{
    return frame.findChild<PageDatabases *>(QStringLiteral("PageDatabases"), Qt::FindDirectChildrenOnly);
}

RecordEditor *PageDatabases::makeEditor(int kind)
{
    auto *editor = new RecordEditor(frame_.context(), db::StoreKind(kind), &frame_);
    editor->setWindowFlag(Qt::Dialog);
    frame_.context().windows().add(editor->objectName(), editor);
    editor->Form_Load();
    return editor;
}

void PageDatabases::showModal(FormHolder<RecordEditor> &holder)
{
    RecordEditor *editor = nullptr;
    guarded([&] { editor = holder.get(); });
    if (!editor)
        return;
    guarded([&] { editor->exec(); });
    // Unloaded: the next opening starts afresh on the first row.
    holder.discard();
}

void PageDatabases::sdb_Click()
{
    panel_->showPanel();
}

void PageDatabases::adb_Click()
{
    ::adb_Click(frame_);
}

void PageDatabases::Capture_Click()
{
    panel_->showPanel();
}

void PageDatabases::eURL_Click()
{
    showModal(dbURL_);
}

void PageDatabases::etext_Click()
{
    showModal(dbWebCapt_);
}

void PageDatabases::impBM_Click()
{
    importBookmarks_Click(frame_);
}

void PageDatabases::expBM_Click()
{
    exportBookmarks_Click(frame_);
}

void attachPageDatabases(MainFrame &frame)
{
    if (!PageDatabases::of(frame))
        new PageDatabases(frame);
}
