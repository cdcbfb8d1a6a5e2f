// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page databases in the main frame: the Database menu (sdb, adb, Capture,
// CapturePage, eURL, etext, impBM, expBM), the Database Lookup panel Frame1
// and the record editors dbURL and dbWebCapt.
#include "shell/form_holder.h"
#include "shell/menu_handlers.h"
#include "db/record_editor.h"

#include <QObject>

class FrameHost;

namespace db {
class LookupPanel;

class PageDatabases : public QObject {
    Q_OBJECT
public:
    explicit PageDatabases(FrameHost &frame);
    ~PageDatabases() override;

    LookupPanel *panel() const { return panel_; }
    // The editors while they are loaded (nothing otherwise).
    RecordEditor *dbURL() const { return dbURL_.loaded(); }
    RecordEditor *dbWebCapt() const { return dbWebCapt_.loaded(); }
    // Loads an editor (hidden, its Form_Load run) without showing it.
    RecordEditor *loadDbURL() { return dbURL_.get(); }
    RecordEditor *loadDbWebCapt() { return dbWebCapt_.get(); }

    void sdb_Click();
    void adb_Click();
    void Capture_Click();
    // Capture This Page: the active page's own text, without the clipboard.
    void CapturePage_Click();
    // Modal: each returns once its editor is closed; the next opening loads a
    // fresh editor with a new result set.
    void eURL_Click();
    void etext_Click();
    // Bookmarks from other browsers (a modal dialog), and the store out to a file.
    void impBM_Click();
    void expBM_Click();

    MenuHandlers menuHandlers();

private:
    RecordEditor *makeEditor(int kind);
    void showModal(FormHolder<RecordEditor> &holder);

    FrameHost &frame_;
    LookupPanel *panel_;
    FormHolder<RecordEditor> dbURL_;
    FormHolder<RecordEditor> dbWebCapt_;
};

} // namespace db
