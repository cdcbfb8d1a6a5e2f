// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui_fixture.h"

#include "shell/app_context.h"
#include "app/main_frame.h"
#include "browser/browser_window.h"
#include "db/lookup_panel.h"
#include "db/page_databases.h"
#include "support/app_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

namespace dbtest {

// Starts the whole program for the database tests on a temporary program folder and drives its
// lookup panel. The constructor only prepares the folder and the settings; the first call of
// frame() loads the program, and databases(), panel() and openPage() go through it, so a test
// writes its store files before calling any of them. The free functions work on what is then
// loaded: searched waits for a search to end, and tooltipOf returns the text of an entry's tip or
// a bracketed note in its place.
UiFixture::UiFixture()
{
    const QString realAppDir = testsupport::buildAppDir();
    appDir_ = app.tempPath(QStringLiteral("program"));
    QDir().mkpath(appDir_);
    // Everything the program reads beside itself but the stores.
    for (const char *name : {"TIPOFDAY.TXT", "intranet.gif", "site"}) {
        const QString from = QDir(realAppDir).filePath(QLatin1String(name));
        if (QFileInfo::exists(from))
            QFile::link(from, QDir(appDir_).filePath(QLatin1String(name)));
    }
    app.setAppDir(appDir_);
    // No start-up pages and no tip: windows that open and take the
    // activation a moment later would take the keyboard from the test.
    app.writeSettings(testsupport::quietSettings());
}

QString UiFixture::storePath(db::StoreKind kind) const
{
    return QDir(appDir_).filePath(db::storeFileName(kind));
}

MainFrame *UiFixture::frame()
{
    // A frame that is already loaded is returned as it stands, neither shown nor activated again.
    if (MainFrame *loaded = app.frame())
        return loaded;
    MainFrame *f = app.loadFrame();
    f->show();
    if (!QTest::qWaitForWindowActive(f))
        qWarning("the main frame did not become active");
    return f;
}

db::PageDatabases *UiFixture::databases()
{
    // Called for its effect: the program has to be loaded before its subsystems are asked for.
    frame();
    return &app.subsystems().databases();
}

db::LookupPanel *UiFixture::panel()
{
    db::PageDatabases *d = databases();
    return d ? d->panel() : nullptr;
}

BrowserWindow *UiFixture::openPage(const QString &fileName, const QString &title, const QString &body)
{
    BrowserWindow *window = frame()->createBrowserWindow();
    window->showWindow();
    if (!testsupport::loadAndWait(window->web(), app.writePage(fileName, title, body)))
        qWarning("the page %s did not load", qPrintable(fileName));
    return window;
}

bool searched(db::LookupPanel *panel, const std::function<void()> &start)
{
    // The spy listens before start runs, because a search may end within that very call. Its
    // signal would then be in the spy already, and wait, which looks only for a new one, would run
    // to its limit.
    QSignalSpy ended(panel, &db::LookupPanel::searchFinished);
    start();
    // A store another program holds is waited for before the search fails.
    return !ended.isEmpty() || ended.wait(20000);
}

bool searched(db::LookupPanel *panel, QPushButton *button)
{
    return searched(panel, [button] { button->click(); });
}

QString tooltipOf(QListView *list, int row)
{
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 10000))
        return QStringLiteral("(a tooltip stays)");
    QWidget *viewport = list->viewport();
    // The point is in the viewport's coordinates, as visualRect gives it, and the event goes to
    // the viewport too, not to the list around it.
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QHelpEvent event(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &event);
    if (!QTest::qWaitFor([] { return QToolTip::isVisible(); }, 10000))
        return QStringLiteral("(no tooltip)");
    return QToolTip::text();
}

} // namespace dbtest
