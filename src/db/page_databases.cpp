// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/page_databases.h"

#include "shell/app_context.h"
#include "shell/frame_host.h"
#include "db/add_to_database.h"
#include "db/bookmark_transfer_dialog.h"
#include "db/lookup_panel.h"
#include "db/record_editor.h"

namespace db {


// The lookup panel is built at once and fills the frame's Frame1, while the two editors are given
// only as recipes: each holder gets a lambda that calls makeEditor for its own store.
PageDatabases::PageDatabases(FrameHost &frame)
    : QObject(frame.frameWindow()),
      frame_(frame),
      panel_(new LookupPanel(frame)),
      dbURL_([this] { return makeEditor(int(db::StoreKind::Bookmarks)); }),
      dbWebCapt_([this] { return makeEditor(int(db::StoreKind::Captures)); })
{
    setObjectName(QStringLiteral("PageDatabases"));
}

PageDatabases::~PageDatabases() = default;

// Takes the store kind as an int and casts it back unchecked, so callers must pass a valid
// db::StoreKind value. The editor is registered under its object name before Form_Load runs.
RecordEditor *PageDatabases::makeEditor(int kind)
{
    auto *editor = new RecordEditor(frame_.context(), db::StoreKind(kind), frame_.frameWindow());
    editor->setWindowFlag(Qt::Dialog);
    frame_.context().windows().add(editor->objectName(), editor);
    editor->Form_Load();
    return editor;
}

void PageDatabases::showModal(FormHolder<RecordEditor> &holder)
{
    // exec() blocks until the editor is closed, so the discard below cannot pull it away while it
    // is in use.
    holder.get()->exec();
    // Unloaded: the next opening starts afresh on the first row.
    holder.discard();
}

void PageDatabases::sdb_Click()
{
    panel_->showPanel();
}

void PageDatabases::adb_Click()
{
    // The db:: is needed: inside the class the bare name finds this member, which takes no
    // argument.
    db::adb_Click(frame_);
}

void PageDatabases::Capture_Click()
{
    // Opens the same panel as sdb_Click; which store is searched depends on the panel button
    // pressed.
    panel_->showPanel();
}

void PageDatabases::CapturePage_Click()
{
    db::CapturePage_Click(frame_);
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

// The handlers capture this, so they must not be called once this object is gone.
MenuHandlers PageDatabases::menuHandlers()
{
    return {
        {QStringLiteral("sdb"), [this] { sdb_Click(); }},
        {QStringLiteral("adb"), [this] { adb_Click(); }},
        {QStringLiteral("Capture"), [this] { Capture_Click(); }},
        {QStringLiteral("CapturePage"), [this] { CapturePage_Click(); }},
        {QStringLiteral("eURL"), [this] { eURL_Click(); }},
        {QStringLiteral("etext"), [this] { etext_Click(); }},
        {QStringLiteral("impBM"), [this] { impBM_Click(); }},
        {QStringLiteral("expBM"), [this] { expBM_Click(); }},
    };
}

} // namespace db
