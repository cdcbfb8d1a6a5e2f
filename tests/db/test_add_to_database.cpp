// SPDX-License-Identifier: GPL-3.0-or-later
// "&Add to Database", the capture button and Capture This Page on real browser
// windows showing pages the test writes, into real store files in the
// program's folder.
#include "app/main_frame.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "db/lookup_panel.h"
#include "store/page_stores.h"
#include "db/page_databases.h"
#include "store/db_test_support.h"
#include "support/test_registry.h"
#include "ui_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using dbtest::UiFixture;
using db::StoreKind;

namespace {

// Checks that bookmarks and captured text end up in the store files with the right title and
// address, and that a failed command leaves the files as they were and tells the user. A test puts
// its stores in place through UiFixture, opens pages in real browser windows, triggers a menu item
// or panel button, then compares the stored rows and the messages the fake dialog recorded.
// Bookmarks and clipboard captures are checked straight after the trigger. The text of Capture
// This Page arrives later, so those tests wait for the message before they read the store.
const QString kAdded = QStringLiteral("Bookmark has been added to your database.");
const QString kCaptured = QStringLiteral("All the text on this page has been added to your database.");
// Compared as a whole, so the spaces on both sides of each line break count.
const QString kCaptureFailed = QStringLiteral("There was an error updating the database. \n"
                                              " You may already have an entry for this page! \n"
                                              " Use the 'Database / Edit Text DB' menu to check.");

// Gives the texts in the order they were shown. Comparing the result with a list of one checks the
// wording and also that no second message appeared. A waiting comparison calls it again at each
// try, so it must build a fresh list.
QStringList shownTexts(UiFixture &f)
{
    QStringList texts;
    for (const platform::MessageRequest &r : f.app.fakes.messages->shown)
        texts << r.text;
    return texts;
}

// A child window of the frame that is no browser window (as the Navigator window is).
void activateOtherChild(MainFrame *frame)
{
    auto *other = new QLabel(QStringLiteral("not a browser"));
    // The subwindow takes over the label and the area takes over the subwindow, so neither is
    // deleted here.
    QMdiSubWindow *sub = frame->mdiArea()->addSubWindow(other);
    sub->show();
    // Makes it the active child explicitly, because the callers need the browser window that was
    // open before to lose that place.
    frame->mdiArea()->setActiveSubWindow(sub);
}

} // namespace

class AddToDatabaseTest : public dbtest::StoreTestCase {
    Q_OBJECT

private slots:
    void addStoresTheActiveWindowsPage()
    {
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Bookmarks), StoreKind::Bookmarks);
        BrowserWindow *alpha = f.openPage("alpha.html", "Alpha page");
        BrowserWindow *beta = f.openPage("beta.html", "Beta page");
        // The page opened last is the active one, so the first add must store Beta although Alpha
        // was opened before it.
        QCOMPARE(f.frame()->activeBrowserWindow(), beta);

        f.frame()->menuItem("adb")->trigger();
        f.frame()->mdiArea()->setActiveSubWindow(alpha->subWindow());
        f.frame()->menuItem("adb")->trigger();

        const QList<QVariantList> rows = dbtest::allRows(f.storePath(StoreKind::Bookmarks));
        QCOMPARE(rows.size(), 2);
        // Rows come back in the order they were added: Beta first, then Alpha once its window had
        // been activated.
        QCOMPARE(rows[0], (QVariantList{"Beta page", beta->web()->LocationURL()}));
        QCOMPARE(rows[1], (QVariantList{"Alpha page", alpha->web()->LocationURL()}));
        QVERIFY(rows[0][1].toString().endsWith("beta.html"));

        const auto &shown = f.app.fakes.messages->shown;
        QCOMPARE(shown.size(), 2);
        for (const platform::MessageRequest &r : shown) {
            QCOMPARE(r.text, kAdded);
            QVERIFY(r.title.isEmpty()); // the program's title
            QCOMPARE(r.buttons, platform::MessageButtons::Ok);
            QCOMPARE(r.icon, platform::MessageIcon::None);
        }
    }

    void addKeepsLongAddressesWhole()
    {
        // Far beyond the editors' 100 characters: the add never shortens.
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Bookmarks), StoreKind::Bookmarks);
        // Five times the editors' limit, so any shortening on the way to the store would show.
        const QString title = QStringLiteral("T").repeated(500);
        BrowserWindow *w = f.openPage("long.html", title);
        QUrl url = w->web()->url();
        // The query alone has 20002 characters and leaves the path untouched, so the same page
        // loads again with the same title.
        url.setQuery(QStringLiteral("q=") + QStringLiteral("x").repeated(20000));
        // The add takes the address the window has at that moment, so the long one must have
        // finished loading first.
        QVERIFY(testsupport::loadAndWait(w->web(), url));
        f.frame()->menuItem("adb")->trigger();
        const QList<QVariantList> rows = dbtest::allRows(f.storePath(StoreKind::Bookmarks));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][0].toString(), title);
        QCOMPARE(rows[0][1].toString(), w->web()->LocationURL());
        // Guards the comparison above: had the window itself shortened the address, both sides
        // would agree and still be too short.
        QVERIFY(rows[0][1].toString().size() > 20000);
        QCOMPARE(shownTexts(f), QStringList{kAdded});
    }

    void captureStoresClipboardText_data()
    {
        QTest::addColumn<QString>("clipboard");
        // The line breaks and the tab must survive unchanged.
        QTest::newRow("copied page text") << QStringLiteral("First line of the page\nSecond line\n\tindented");
        QTest::newRow("empty clipboard") << QString();
        // Has both kinds of quote and a statement that would drop the table if the text were
        // pasted into SQL instead of being bound as a value.
        QTest::newRow("text from another program, with quotes") << QStringLiteral("It's \"quoted\"; DROP TABLE tURL;");
        // 200000 times five characters, a million in all.
        QTest::newRow("large text") << QStringLiteral("word ").repeated(200000);
    }

    void captureStoresClipboardText()
    {
        QFETCH(QString, clipboard);
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Captures), StoreKind::Captures);
        // A second window that is not active, so the row also shows which page was picked.
        f.openPage("other.html", "Other page");
        BrowserWindow *w = f.openPage("captured.html", "Captured page", "<p>body</p>");
        // clear() leaves the clipboard with no text at all, which is the case the empty row is
        // about.
        if (clipboard.isEmpty())
            QGuiApplication::clipboard()->clear();
        else
            QGuiApplication::clipboard()->setText(clipboard);

        // The capture button of the panel, as the user clicks it.
        f.frame()->menuItem("Capture")->trigger();
        QTest::mouseClick(f.panel()->command3(), Qt::LeftButton);

        const QList<QVariantList> rows = dbtest::allRows(f.storePath(StoreKind::Captures));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][0].toString(), QStringLiteral("Captured page"));
        QCOMPARE(rows[0][1].toString(), w->web()->LocationURL());
        QVERIFY(!rows[0][2].isNull()); // an empty text, not a missing one
        // Qt treats a null and an empty string as equal here, so only the isNull() check above can
        // tell a stored empty text from a missing one.
        QCOMPARE(rows[0][2].toString(), clipboard.isEmpty() ? QString() : clipboard);
        QCOMPARE(shownTexts(f), QStringList{kCaptured});
        QCOMPARE(f.app.fakes.messages->shown[0].icon, platform::MessageIcon::None);
    }

    void noBrowserWindowStoresNothing_data()
    {
        QTest::addColumn<bool>("otherChild");
        QTest::newRow("no child window") << false;
        QTest::newRow("a child that is no browser window") << true;
    }

    void noBrowserWindowStoresNothing()
    {
        QFETCH(bool, otherChild);
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Bookmarks), StoreKind::Bookmarks);
        dbtest::makeStore(f.storePath(StoreKind::Captures), StoreKind::Captures);
        // Whole files are compared, not just rows, so any write shows, even one that adds no row.
        const QByteArray bookmarks = dbtest::fileBytes(f.storePath(StoreKind::Bookmarks));
        const QByteArray captures = dbtest::fileBytes(f.storePath(StoreKind::Captures));
        // In the first case a browser window is still open but not active, and the commands must
        // not fall back on it. In the second there is no child window at all.
        if (otherChild) {
            f.openPage("page.html", "A page");
            activateOtherChild(f.frame());
        } else {
            // The start-up pages opened windows of their own.
            f.frame()->mdiArea()->closeAllSubWindows();
            // Closing may need some turns of the event loop, so this waits until the list is
            // really empty.
            QTRY_VERIFY(f.frame()->mdiArea()->subWindowList().isEmpty());
        }
        QVERIFY(!f.frame()->activeBrowserWindow());
        // With text on the clipboard, the lack of a window is the only reason left for the capture
        // to fail.
        QGuiApplication::clipboard()->setText(QStringLiteral("some text"));

        f.frame()->menuItem("adb")->trigger();
        f.panel()->command3()->click();

        const auto &shown = f.app.fakes.messages->shown;
        // One message for each command, in the order triggered: the bookmark's first, then the
        // capture's.
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown[0].text != kAdded);
        QVERIFY2(shown[0].text.contains("not added"), qPrintable(shown[0].text));
        QCOMPARE(shown[1].text, kCaptureFailed);
        QCOMPARE(shown[1].icon, platform::MessageIcon::Information);
        QCOMPARE(shown[1].buttons, platform::MessageButtons::Ok);
        QCOMPARE(dbtest::fileBytes(f.storePath(StoreKind::Bookmarks)), bookmarks);
        QCOMPARE(dbtest::fileBytes(f.storePath(StoreKind::Captures)), captures);
    }

    void readOnlyProgramFolderKeepsTheUsersStores()
    {
        // An installed program's folder cannot be written: each user's rows go
        // to a copy in the user's own data folder, and every reader finds them.
        UiFixture f;
        const QString userDir = db::userStoreDirectory();
        QVERIFY(!userDir.isEmpty());
        // A failed check returns from the test at once, so the clean-up sits in a destructor. It
        // is declared after the fixture and so runs before the fixture's own, which then finds the
        // folder writable again.
        struct Cleanup {
            QString appDir, userDir;
            void removeUserStores()
            {
                QFile::remove(QDir(userDir).filePath("url.mdb"));
                QFile::remove(QDir(userDir).filePath("webcapt.mdb"));
            }
            ~Cleanup()
            {
                // Files in a folder without write permission cannot be removed, so the owner gets
                // it back.
                QFile::setPermissions(appDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                removeUserStores();
            }
        } cleanup{f.appDir(), userDir};
        // Copies left by an interrupted run would bring rows of their own and spoil the exact
        // comparisons below.
        cleanup.removeUserStores();
        const QString installed = f.storePath(StoreKind::Bookmarks);
        dbtest::makeStore(installed, StoreKind::Bookmarks);
        dbtest::makeStore(f.storePath(StoreKind::Captures), StoreKind::Captures);
        const QByteArray installedBefore = dbtest::fileBytes(installed);
        // Takes the write permission from the folder only, after the stores were made, since no
        // file could be created in it afterwards. The execute permission stays, as without it the
        // files inside could not be opened.
        QVERIFY(QFile::setPermissions(f.appDir(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                      | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                      | QFileDevice::ExeOther));

        BrowserWindow *w = f.openPage("kept.html", "Kept for me");
        QGuiApplication::clipboard()->setText("my capture");
        f.frame()->menuItem("adb")->trigger();
        f.panel()->command3()->click();
        QCOMPARE(shownTexts(f), (QStringList{kAdded, kCaptured}));

        // The installed file is unchanged to the byte, so the row found next can only have been
        // written to the user's copy.
        QCOMPARE(dbtest::fileBytes(installed), installedBefore);
        QCOMPARE(dbtest::allRows(QDir(userDir).filePath("url.mdb")),
                 (QList<QVariantList>{{"Kept for me", w->web()->LocationURL()}}));
        QCOMPARE(dbtest::allRows(QDir(userDir).filePath("webcapt.mdb")),
                 (QList<QVariantList>{{"Kept for me", w->web()->LocationURL(), "my capture"}}));
        // The lookup panel has to find the rows in the user's copies: "kept" is in the bookmark's
        // title and address, "capture" in the captured text.
        db::LookupPanel *panel = f.panel();
        panel->qry()->setText("kept");
        QVERIFY(dbtest::searched(panel, panel->image1()));
        QCOMPARE(panel->list1()->count(), 1);
        panel->qry()->setText("capture");
        QVERIFY(dbtest::searched(panel, panel->command5()));
        QCOMPARE(panel->list1()->count(), 1);
        // Still the two messages from adding; the searches showed none.
        QCOMPARE(f.app.fakes.messages->shown.size(), 2);
    }

    void badStores_data()
    {
        // Names the kind of bad store to make, and "locked" also makes the test hold a lock while
        // the commands run.
        QTest::addColumn<QString>("badness");
        QTest::addColumn<QString>("reason"); // part of the add's message, and of the capture's log
        QTest::newRow("missing") << "missing" << "does not exist";
        QTest::newRow("not a database") << "not a database" << "not a database";
        QTest::newRow("no tURL") << "no tURL" << "tURL";
        QTest::newRow("read-only") << "read-only" << "read-only";
        QTest::newRow("locked") << "locked" << "in use by another program";
    }

    void badStores()
    {
        QFETCH(QString, badness);
        QFETCH(QString, reason);
        UiFixture f;
        const QString bookmarks = f.storePath(StoreKind::Bookmarks);
        const QString captures = f.storePath(StoreKind::Captures);
        // Both stores are bad in the same way, so one row covers the bookmark and the capture.
        dbtest::makeBadStore(bookmarks, StoreKind::Bookmarks, badness);
        dbtest::makeBadStore(captures, StoreKind::Captures, badness);
        const QByteArray bookmarksBefore = dbtest::fileBytes(bookmarks);
        const QByteArray capturesBefore = dbtest::fileBytes(captures);
        f.openPage("page.html", "A page");
        QGuiApplication::clipboard()->setText(QStringLiteral("copied"));
        // The capture's message is the same whatever went wrong; the store's reason is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The page text was not added: .*%1")
                                                                  .arg(QRegularExpression::escape(reason))));
        {
            // The lockers live only in this block, so the locks are released before the files are
            // read and replaced below.
            std::unique_ptr<dbtest::StoreLocker> lockBookmarks, lockCaptures;
            if (badness == QLatin1String("locked")) {
                lockBookmarks = std::make_unique<dbtest::StoreLocker>(bookmarks);
                lockCaptures = std::make_unique<dbtest::StoreLocker>(captures);
                // Without a lock really held the commands would succeed, and the failure would be
                // put down to the wrong cause.
                QVERIFY(lockBookmarks->locked() && lockCaptures->locked());
            }
            f.frame()->menuItem("adb")->trigger();
            f.panel()->command3()->click();
        }

        const auto &shown = f.app.fakes.messages->shown;
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[0].text.startsWith("The bookmark was not added"), qPrintable(shown[0].text));
        // Unlike the capture, the add tells the user the reason itself.
        QVERIFY2(shown[0].text.contains(reason), qPrintable(shown[0].text));
        QCOMPARE(shown[0].icon, platform::MessageIcon::Exclamation);
        QCOMPARE(shown[1].text, kCaptureFailed);
        // Nothing lost, nothing made.
        QCOMPARE(QFileInfo::exists(bookmarks), badness != QLatin1String("missing"));
        // A store that could not be used must not be repaired, emptied or replaced on the way.
        QCOMPARE(dbtest::fileBytes(bookmarks), bookmarksBefore);
        QCOMPARE(dbtest::fileBytes(captures), capturesBefore);

        // The program goes on: with a good store the same commands work.
        QFile::setPermissions(bookmarks, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The read-only case left files that cannot be written; where the store is missing, these
        // calls and the removals simply fail without harm.
        QFile::setPermissions(captures, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(bookmarks);
        QFile::remove(captures);
        // Replaces the stores while the program keeps running, so a failed command must not have
        // left it holding on to the old file or its error.
        dbtest::makeStore(bookmarks, StoreKind::Bookmarks);
        dbtest::makeStore(captures, StoreKind::Captures);
        f.frame()->menuItem("adb")->trigger();
        f.panel()->command3()->click();
        // The reference follows the fake's list, so it now holds the two failures and the two new
        // messages.
        QCOMPARE(shown.size(), 4);
        QCOMPARE(shown[2].text, kAdded);
        QCOMPARE(shown[3].text, kCaptured);
        QCOMPARE(dbtest::allRows(bookmarks).size(), 1);
        QCOMPARE(dbtest::allRows(captures).size(), 1);
    }
};

// Capture This Page: the page's own text (or its selection) instead of the
// clipboard's, through the same store and the same messages.
class CapturePageTest : public dbtest::StoreTestCase {
    Q_OBJECT

private slots:
    void storesThePagesOwnText_data()
    {
        QTest::addColumn<bool>("fromPanel");
        QTest::newRow("Database menu") << false;
        QTest::newRow("panel button") << true;
    }

    void storesThePagesOwnText()
    {
        QFETCH(bool, fromPanel);
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Captures), StoreKind::Captures);
        // Markup and quotes in the page are its text, stored as they read.
        BrowserWindow *w = f.openPage("own.html", "Own text",
                                      "<h1>Heading</h1><p>pelican &lt;b&gt;bold&lt;/b&gt; O'Reilly'); drop table tURL; --</p>");
        // A decoy: if the command read the clipboard as the other capture does, the word
        // "clipboard" would turn up in the row.
        QGuiApplication::clipboard()->setText(QStringLiteral("clipboard text, not the page's"));

        if (fromPanel)
            f.panel()->capturePage()->click();
        else
            f.frame()->menuItem("CapturePage")->trigger();
        // The engine hands over the text after the trigger has returned. The message comes at the
        // end, so once it is there the row can be read.
        QTRY_COMPARE(shownTexts(f), QStringList{kCaptured});

        const QList<QVariantList> rows = dbtest::allRows(f.storePath(StoreKind::Captures));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][0].toString(), QStringLiteral("Own text"));
        QCOMPARE(rows[0][1].toString(), w->web()->LocationURL());
        const QString text = rows[0][2].toString();
        // The heading is a block of its own, so a line break must part it from the paragraph.
        QVERIFY2(text.contains("Heading\n"), qPrintable(text));
        // The page's entities are stored as the characters they show, and the quote and SQL words
        // stay plain text.
        QVERIFY2(text.contains("pelican <b>bold</b> O'Reilly'); drop table tURL; --"), qPrintable(text));
        QVERIFY(!text.contains("clipboard"));
        QCOMPARE(f.app.fakes.messages->shown[0].icon, platform::MessageIcon::None);

        // Found again by a word only its text holds.
        db::LookupPanel *panel = f.panel();
        // The word is in neither the title nor the address, so a match proves that the stored text
        // is searched.
        panel->qry()->setText("pelican");
        QVERIFY(dbtest::searched(panel, panel->command5()));
        QCOMPARE(panel->list1()->count(), 1);
        QCOMPARE(panel->list1()->text(0), w->web()->LocationURL());
    }

    void storesTheSelectionWhenThereIsOne()
    {
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Captures), StoreKind::Captures);
        BrowserWindow *w = f.openPage("picked.html", "Picked", "<p>before</p><p id='pick'>only this part</p><p>after</p>");
        // The script runs in the page's own process and returns nothing here, so the selection has
        // to be waited for below.
        w->web()->page()->runJavaScript(
            QStringLiteral("window.getSelection().selectAllChildren(document.getElementById('pick'))"));
        QTRY_VERIFY(!w->web()->page()->selectedText().isEmpty());

        f.frame()->menuItem("CapturePage")->trigger();
        QTRY_COMPARE(shownTexts(f), QStringList{kCaptured});
        const QList<QVariantList> rows = dbtest::allRows(f.storePath(StoreKind::Captures));
        QCOMPARE(rows.size(), 1);
        // Trimmed because a selected paragraph may bring a line break with it. The equality also
        // rules out the words before and after it.
        QCOMPARE(rows[0][2].toString().trimmed(), QStringLiteral("only this part"));
    }

    void keepsThePageChosenWhenAnotherWindowBecomesActive()
    {
        // The text comes later; by then the user may be in another window.
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Captures), StoreKind::Captures);
        BrowserWindow *alpha = f.openPage("alpha.html", "Alpha page", "<p>alpha words</p>");
        BrowserWindow *beta = f.openPage("beta.html", "Beta page", "<p>beta words</p>");
        QCOMPARE(f.frame()->activeBrowserWindow(), beta);

        f.frame()->menuItem("CapturePage")->trigger();
        // The test does not wait between the trigger and this switch, so the text is still on its
        // way when Alpha becomes active.
        f.frame()->mdiArea()->setActiveSubWindow(alpha->subWindow());
        QCOMPARE(f.frame()->activeBrowserWindow(), alpha);
        QTRY_COMPARE(shownTexts(f), QStringList{kCaptured});

        const QList<QVariantList> rows = dbtest::allRows(f.storePath(StoreKind::Captures));
        QCOMPARE(rows.size(), 1);
        // Title, address and text must all be Beta's; taking any of them from the active window on
        // arrival would mix the two pages.
        QCOMPARE(rows[0][0].toString(), QStringLiteral("Beta page"));
        QCOMPARE(rows[0][1].toString(), beta->web()->LocationURL());
        QCOMPARE(rows[0][2].toString().trimmed(), QStringLiteral("beta words"));
    }

    void windowClosedBeforeTheTextCameStoresNothing()
    {
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Captures), StoreKind::Captures);
        const QByteArray captures = dbtest::fileBytes(f.storePath(StoreKind::Captures));
        BrowserWindow *w = f.openPage("closing.html", "Closing", "<p>going away</p>");
        // Keeps the expected warning out of the log and also fails the test if it never comes, so
        // the reason must name the closed window.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The page text was not added: .*closed")));

        f.frame()->menuItem("CapturePage")->trigger();
        // Closed right after the trigger, before the text can arrive, so the answer finds its
        // window gone.
        w->subWindow()->close();
        // The user still gets a message, although the window that the capture was started from no
        // longer exists.
        QTRY_COMPARE(shownTexts(f), QStringList{kCaptureFailed});
        QCOMPARE(dbtest::fileBytes(f.storePath(StoreKind::Captures)), captures);
    }

    void failuresTellTheCapturesMessage_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("no child window") << "no window";
        QTest::newRow("a child that is no browser window") << "other child";
        QTest::newRow("store missing") << "missing";
        QTest::newRow("store read-only") << "read-only";
    }

    void failuresTellTheCapturesMessage()
    {
        QFETCH(QString, situation);
        UiFixture f;
        const QString captures = f.storePath(StoreKind::Captures);
        // Only two situations need a bad store. The others get a good one, so that the missing
        // browser window is the sole cause of the failure.
        if (situation == QLatin1String("missing") || situation == QLatin1String("read-only"))
            dbtest::makeBadStore(captures, StoreKind::Captures, situation);
        else
            dbtest::makeStore(captures, StoreKind::Captures);
        const QByteArray before = dbtest::fileBytes(captures);
        if (situation == QLatin1String("no window")) {
            f.frame()->mdiArea()->closeAllSubWindows();
            QTRY_VERIFY(f.frame()->mdiArea()->subWindowList().isEmpty());
        } else {
            f.openPage("page.html", "A page", "<p>text</p>");
            // The label is activated on top of an open page, so a browser window exists but is not
            // the active one.
            if (situation == QLatin1String("other child"))
                activateOtherChild(f.frame());
        }
        // Matches just the beginning, because the reason after it differs from case to case.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The page text was not added: ")));

        f.frame()->menuItem("CapturePage")->trigger();
        // Waits in every situation, whether the failure is known at once or only when the text is
        // to be stored.
        QTRY_COMPARE(shownTexts(f), QStringList{kCaptureFailed});
        QCOMPARE(f.app.fakes.messages->shown[0].icon, platform::MessageIcon::Information);
        // A missing store must not be created by the failed capture.
        QCOMPARE(QFileInfo::exists(captures), situation != QLatin1String("missing"));
        QCOMPARE(dbtest::fileBytes(captures), before);
    }
};

// Both classes carry Q_OBJECT in a source file, so the moc include below is needed and has to come
// after their definitions.
PATHLARK_TEST(AddToDatabaseTest)
PATHLARK_TEST(CapturePageTest)
#include "test_add_to_database.moc"
