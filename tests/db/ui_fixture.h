// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program under test with its stores in a folder of the test's own: the
// application directory is a temporary folder holding the program's other
// files (linked from the build's), so url.mdb and webcapt.mdb there are the
// test's.
#include "store/db_test_support.h"
#include "store/store_schema.h"
#include "support/app_fixture.h"

#include <QString>

#include <functional>

class BrowserWindow;
class QListView;
class QPushButton;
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

// Runs start, which starts one of panel's searches, and waits for that
// search to end (its results listed, its message shown); false when it did
// not end in time. The second form clicks a search button.
[[nodiscard]] bool searched(db::LookupPanel *panel, const std::function<void()> &start);
[[nodiscard]] bool searched(db::LookupPanel *panel, QPushButton *button);

// Asks for the tooltip of a list's entry as Qt does when the mouse rests
// there, and waits for it to show; "(no tooltip)" when none does. A tip
// still up goes first (Qt hides one a moment after it is told to).
QString tooltipOf(QListView *list, int row);

} // namespace dbtest
