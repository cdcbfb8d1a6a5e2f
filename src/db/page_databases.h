#pragma once
// The page databases in the main frame: the Database menu (sdb, adb, Capture,
// eURL, etext, impBM, expBM), the Database Lookup panel Frame1 and the record editors dbURL
// and dbWebCapt.
#include "app/form_holder.h"
#include "db/record_editor.h"

#include <QObject>

class LookupPanel;
class MainFrame;

class PageDatabases : public QObject {
    Q_OBJECT
public:
    explicit PageDatabases(MainFrame &frame);
    ~PageDatabases() override;

    // The one attached to a frame, if any.
    static PageDatabases *of(MainFrame &frame);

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
    // Modal: each returns once its editor is closed; the next opening loads a
    // fresh editor with a new result set.
    void eURL_Click();
    void etext_Click();
    // Bookmarks from other browsers (a modal dialog), and the store out to a file.
    void impBM_Click();
    void expBM_Click();

private:
    RecordEditor *makeEditor(int kind);
    void showModal(FormHolder<RecordEditor> &holder);

    MainFrame &frame_;
    LookupPanel *panel_;
    FormHolder<RecordEditor> dbURL_;
    FormHolder<RecordEditor> dbWebCapt_;
};

// Creates the page databases' objects as children of the frame and connects
// the Database menu's items.
void attachPageDatabases(MainFrame &frame);
