#pragma once
// The program under test with its stores in a folder of the test's own: the
// application directory is a temporary folder holding the program's other
// files (linked from the build's), so url.mdb and webcapt.mdb there are the
// test's. Also a helper process that holds a store locked.
#include "db/store_schema.h"
#include "db_test_support.h"
#include "support/app_fixture.h"

#include <QProcess>
#include <QString>

class BrowserWindow;
namespace db {
class LookupPanel;
}
class MainFrame;
namespace db {
class PageDatabases;
}

namespace dbtest {

class UiFixture {
public:
    UiFixture();
    UiFixture(const UiFixture &) = delete;
    UiFixture &operator=(const UiFixture &) = delete;

    QString appDir() const { return appDir_; }
    QString storePath(db::StoreKind kind) const;

    // The main frame loaded, then shown and active (the load sequence leaves
    // it in the tray).
    MainFrame *frame();
    db::PageDatabases *databases();
    db::LookupPanel *panel();
    // A browser window shown on a page the test writes.
    BrowserWindow *openPage(const QString &fileName, const QString &title, const QString &body = QString());

    testsupport::AppFixture app;

private:
    QString appDir_;
};

// Makes a bad store of a kind at path: "missing", "not a database",
// "no tURL", "read-only" (a good store with a row, without write permission),
// "locked" (a good store with a row; lock it with StoreLocker).
void makeBadStore(const QString &path, db::StoreKind kind, const QString &badness);

// Another process holding an exclusive lock on a store until it is destroyed.
class StoreLocker {
public:
    explicit StoreLocker(const QString &path);
    ~StoreLocker();
    bool locked() const { return locked_; }
    void release();

private:
    QProcess process_;
    bool locked_ = false;
};

// The file's bytes, to show a failed command left a store untouched.
QByteArray fileBytes(const QString &path);

} // namespace dbtest
