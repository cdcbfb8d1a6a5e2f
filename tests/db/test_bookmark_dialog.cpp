// SPDX-License-Identifier: GPL-3.0-or-later
// The Database menu's "&Import Bookmarks..." and "E&xport Bookmarks...": the
// dialog on a home folder with browsers' profiles written by the test, real
// store files in the program's folder, and the file dialogs faked.
#include "app/main_frame.h"
#include "app/status_panel.h"
#include "store/bookmark_fixtures.h"
#include "store/bookmark_import.h"
#include "db/bookmark_transfer_dialog.h"
#include "db/page_databases.h"
#include "store/db_test_support.h"
#include "support/test_registry.h"
#include "ui_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using db::StoreKind;
using dbtest::UiFixture;

namespace {

// A home folder with Firefox (one good profile), Chromium (one good profile,
// one whose file is damaged) and nothing else.
struct Home {
    // The folder and its contents are removed when the Home goes, so each test declares it before
    // the dialog that reads from it.
    QTemporaryDir dir;
    QString places() const { return dir.filePath(".mozilla/firefox/p1.default/places.sqlite"); }
    QString chromium() const { return dir.filePath(".config/chromium/Default/Bookmarks"); }
    QString damaged() const { return dir.filePath(".config/chromium/Profile 2/Bookmarks"); }

    // hostile: the Firefox profile's places.sqlite is one (writeHostilePlaces);
    // chromium: the Chromium profile's Bookmarks, when not the sample's.
    explicit Home(const QString &hostile = QString(), const QByteArray &chromiumJson = bmtest::sampleChromiumJson())
    {
        bmtest::writeFile(dir.filePath(".mozilla/firefox/profiles.ini"),
                          "[Profile0]\nName=default\nIsRelative=1\nPath=p1.default\nDefault=1\n");
        // An empty name means the ordinary sample profile, so a test that only wants another
        // Chromium file passes QString() first.
        if (hostile.isEmpty())
            bmtest::writePlaces(places(), bmtest::samplePlaces(), false);
        else
            bmtest::writeHostilePlaces(places(), hostile);
        bmtest::writeFile(chromium(), chromiumJson);
        // The first 100 bytes of the sample are JSON broken off in the middle, which makes this
        // profile one that is found but cannot be read. It is cut from the sample even when the
        // good profile gets other content.
        bmtest::writeFile(damaged(), bmtest::sampleChromiumJson().left(100));
    }
};

// HOME pointed elsewhere for one test.
struct HomeOverride {
    // The member initialiser reads the old HOME before the body overwrites it. The override must
    // be in place before the code that looks up the home folder runs, and must end before the next
    // test.
    explicit HomeOverride(const QString &home) : saved(qgetenv("HOME")) { qputenv("HOME", QFile::encodeName(home)); }
    ~HomeOverride() { qputenv("HOME", saved); }
    QByteArray saved;
};

// Runs the event loop until the dialog's present work is over, and returns false if that takes
// more than 30 seconds. The idle case has to return first: a spy sees only signals emitted after
// it was made, so for work already finished it would wait out the whole time.
bool waitForWork(db::BookmarkImportDialog &d)
{
    if (!d.isBusy())
        return true;
    QSignalSpy spy(&d, &db::BookmarkImportDialog::workFinished);
    return spy.wait(30000) && !d.isBusy();
}

// Row order is kept, so a test can use the same index for a text here and for the item in the
// list.
QStringList itemTexts(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Sets the state from code, which works whether or not the user could tick the row, so callers
// check the ItemIsUserCheckable flag separately where it matters. The row must exist, as item()
// gives null for one out of range.
void tick(QListWidget *list, int row)
{
    list->item(row)->setCheckState(Qt::Checked);
}

QString writeHtml(const QString &path, int count)
{
    QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    for (int i = 0; i < count; ++i)
        html += "<DT><A HREF=\"https://many.example/" + QByteArray::number(i) + "\">Many " + QByteArray::number(i)
            + "</A>\n";
    html += "</DL><p>\n";
    bmtest::writeFile(path, html);
    return path;
}

} // namespace

// Each test builds its own frame and store, so none depends on what another left behind. The tests
// drive the dialog through its widgets and then look at three places: the result label, the
// frame's status panel and the rows or bytes of the store file.
class BookmarkDialogTest : public dbtest::StoreTestCase {
    Q_OBJECT

private slots:
    // The numbers add up across both sources: 8 from Firefox and 5 from Chromium make 13, of which
    // 10 are added, 1 is already there and 2 have other kinds of address.
    void listsTheSourcesWithCountsAndImportsTheTicked()
    {
        UiFixture f;
        Home home;
        const QString store = f.storePath(StoreKind::Bookmarks);
        // The row already stored spells its scheme and host in mixed case. It still has to count
        // as the same address as one in the Firefox profile, which is the "1 already in the store"
        // below.
        dbtest::makeStore(store, StoreKind::Bookmarks, {{"Had it", "HTTPS://Menu.Example/", {}}});
        db::BookmarkImportDialog d(*f.frame(), store, home.dir.path());
        QVERIFY(waitForWork(d));
        const QStringList texts = itemTexts(d.sourceList());
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts[0], "Firefox, profile default: 8 bookmarks");
        QCOMPARE(texts[1], "Chromium, profile Default: 5 bookmarks");
        QVERIFY2(texts[2].startsWith("Chromium, profile Profile 2: The bookmarks in '" + home.damaged()), qPrintable(texts[2]));
        // A profile that could not be read stays in the list to show the reason, but the user must
        // not be able to tick it.
        QVERIFY(!(d.sourceList()->item(2)->flags() & Qt::ItemIsUserCheckable));
        QVERIFY(!d.folderPrefixBox()->isChecked()); // off unless asked for
        // Checked before the test ticks a row: one readable source is enough to enable the button.
        QCOMPARE(d.importButton()->isEnabled(), true);

        tick(d.sourceList(), 0);
        tick(d.sourceList(), 1);
        // With the box on, folder names go in front of the title, which gives "Travel / Trains"
        // and "News / Local / Street / ..." in the rows expected below.
        d.folderPrefixBox()->setChecked(true);
        QTest::mouseClick(d.importButton(), Qt::LeftButton);
        QVERIFY(waitForWork(d));
        const QString summary = "10 bookmarks were added. Skipped: 1 already in the store, "
                                "2 not web or file addresses.";
        QCOMPARE(d.resultLabel()->text(), summary);
        QCOMPARE(f.frame()->panel1()->text(), summary);
        // The old row comes first and unchanged, then the sources in list order, five from each.
        // "Other page" appears twice with different addresses: a title alone does not make a
        // duplicate. The file: address is kept, as web and file addresses are both accepted.
        QCOMPARE(bmtest::storedRows(store),
                 (QList<QStringList>{{"Had it", "HTTPS://Menu.Example/"},
                                     {"Toolbar page", "https://toolbar.example/"},
                                     {"Other page", "https://unfiled.example/"},
                                     {"Untitled place's own title", "http://no-title.example/"},
                                     {"Travel / Trains", "https://trains.example/"},
                                     {QString::fromUtf8("Travel / Italia / Roma – città"),
                                      QString::fromUtf8("https://roma.example/è")},
                                     {"Bar page", "https://bar.example/"},
                                     {"News / Daily", "https://daily.example/"},
                                     {"News / Local / Street / Corner \"shop\"", "https://corner.example/?a=1&b=2"},
                                     {"Other page", "file:///home/user/notes.html"},
                                     {"Phone page", "https://phone.example/"}}));
        // Skipped bookmarks are reported in the label and the status panel only; no message box
        // may interrupt a successful import.
        QVERIFY(f.app.fakes.messages->shown.isEmpty());

        // Again: everything is there already.
        tick(d.sourceList(), 1);
        // Only Chromium's 5 are counted this time, so the ticks of the first import must have been
        // cleared. Had Firefox still been ticked, its 8 would be in the summary too.
        QTest::mouseClick(d.importButton(), Qt::LeftButton);
        QVERIFY(waitForWork(d));
        QCOMPARE(d.resultLabel()->text(), "0 bookmarks were added. Skipped: 5 already in the store.");
    }

    void addedFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("good");
        // Two links, of which only the https one can be stored. The title holds an escaped
        // ampersand, to see that it arrives in the store as "H & I".
        QTest::newRow("an exported file")
            << QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><A HREF=\"https://h.example/\">H &amp; I</A>\n"
                          "<DT><A HREF=\"javascript:go()\">Script</A>\n</DL><p>\n")
            << true;
        // The text ends inside an address. Such a file is refused whole, not imported as far as it
        // goes.
        QTest::newRow("cut short") << QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><A HREF=\"https://h.ex")
                                   << false;
        QTest::newRow("a web page, not bookmarks") << QByteArray("<html><body>hello</body></html>") << false;
        // An empty file is an error for the user to see, not a source with 0 bookmarks.
        QTest::newRow("empty") << QByteArray() << false;
    }

    // One body serves all the rows: a bad file takes the early return after its checks, a good one
    // goes on to the import.
    void addedFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, good);
        UiFixture f;
        // With no profiles in the home folder the list starts empty, so whatever appears in it
        // later came from the added file.
        QTemporaryDir emptyHome;
        const QString store = f.storePath(StoreKind::Bookmarks);
        dbtest::makeStore(store, StoreKind::Bookmarks);
        const QByteArray before = dbtest::fileBytes(store);
        // The quotes in the name check that the path is shown as it is, both in the error message
        // and in the list.
        const QString file = f.app.tempPath("exported \"bookmarks\".html");
        bmtest::writeFile(file, content);

        db::BookmarkImportDialog d(*f.frame(), store, emptyHome.path());
        QVERIFY(waitForWork(d));
        QCOMPARE(d.sourceList()->count(), 0);
        QVERIFY(d.resultLabel()->text().startsWith("No browser's bookmarks were found"));
        QVERIFY(!d.importButton()->isEnabled());

        // The answer has to be queued before the click, because the click is what opens the faked
        // file dialog.
        f.app.fakes.files->answers.push_back(file);
        QTest::mouseClick(d.addFileButton(), Qt::LeftButton);
        QVERIFY(waitForWork(d));
        // A reference, not a copy, so that the check after the import also sees messages shown
        // since.
        const auto &shown = f.app.fakes.messages->shown;
        // A refused file leaves no row behind. The reason appears once in a message box and stays
        // readable in the label, and the store file keeps every byte.
        if (!good) {
            QCOMPARE(d.sourceList()->count(), 0);
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown[0].text.contains(QDir::toNativeSeparators(file)), qPrintable(shown[0].text));
            QCOMPARE(shown[0].icon, platform::MessageIcon::Exclamation);
            QCOMPARE(d.resultLabel()->text(), shown[0].text);
            QVERIFY(!d.importButton()->isEnabled());
            QCOMPARE(dbtest::fileBytes(store), before);
            return;
        }
        QCOMPARE(itemTexts(d.sourceList()),
                 QStringList{"Bookmark file " + QDir::toNativeSeparators(file) + ": 2 bookmarks"});
        // A file the user picked by hand arrives already ticked, which is why this test clicks
        // Import without calling tick().
        QCOMPARE(d.sourceList()->item(0)->checkState(), Qt::Checked);
        QTest::mouseClick(d.importButton(), Qt::LeftButton);
        QVERIFY(waitForWork(d));
        // The list counted 2 bookmarks because it counts what the file holds; the address check
        // comes with the import, giving 1 added and 1 skipped.
        QCOMPARE(d.resultLabel()->text(), "1 bookmark was added. Skipped: 1 not web or file addresses.");
        QCOMPARE(bmtest::storedRows(store), (QList<QStringList>{{"H & I", "https://h.example/"}}));
        QVERIFY(shown.isEmpty());
    }

    void cancelLeavesTheStoreAsItWas_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape closes the dialog") << true;
    }

    // Both ways of cancelling must undo the import completely. They differ in one thing: the
    // button leaves the dialog open, while Escape also closes it.
    void cancelLeavesTheStoreAsItWas()
    {
        QFETCH(bool, byEscape);
        UiFixture f;
        QTemporaryDir emptyHome;
        const QString store = f.storePath(StoreKind::Bookmarks);
        dbtest::makeStore(store, StoreKind::Bookmarks, {{"Kept", "https://kept.example/", {}}});
        const QByteArray before = dbtest::fileBytes(store);
        // The file is this large so that the import is still running when the cancel arrives, even
        // after the wait for an active window in the Escape case. With a small file the import
        // could finish first and the test would fail.
        f.app.fakes.files->answers.push_back(writeHtml(f.app.tempPath("many.html"), 100000));

        db::BookmarkImportDialog d(*f.frame(), store, emptyHome.path());
        QVERIFY(waitForWork(d));
        QTest::mouseClick(d.addFileButton(), Qt::LeftButton);
        QVERIFY(waitForWork(d));
        QCOMPARE(d.sourceList()->count(), 1);

        // Both spies are made before the import starts, since a signal emitted earlier would not
        // be recorded.
        QSignalSpy finished(&d, &db::BookmarkImportDialog::workFinished);
        QSignalSpy rejected(&d, &QDialog::rejected);
        QTest::mouseClick(d.importButton(), Qt::LeftButton);
        // The click returns while the import is still going on. During that time the close button
        // serves as Cancel and a second import cannot be started.
        QVERIFY(d.isBusy());
        QCOMPARE(d.closeButton()->text(), "&Cancel");
        QVERIFY(!d.importButton()->isEnabled());
        if (byEscape) {
            // Keys go to the window the user has in front: the dialog, modal
            // as the menu opens it, not the frame behind it (whose Go menu owns Esc).
            d.open();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            QTest::keyClick(&d, Qt::Key_Escape);
        }
        else
            QTest::mouseClick(d.closeButton(), Qt::LeftButton);
        // The wait succeeds only on a signal that arrives during it, so this also checks that
        // cancelling merely asks the work to stop and that the end is reported later through the
        // event loop.
        QVERIFY(finished.wait(30000));
        QCOMPARE(rejected.size(), byEscape ? 1 : 0);
        QCOMPARE(d.resultLabel()->text(), QString::fromLatin1(db::kImportCancelled));
        QCOMPARE(f.frame()->panel1()->text(), QString::fromLatin1(db::kImportCancelled));
        QCOMPARE(d.closeButton()->text(), "&Close");
        // Comparing bytes is stricter than comparing rows: a rolled back import may not leave even
        // unused pages or a changed header in the file.
        QCOMPARE(dbtest::fileBytes(store), before);
        QCOMPARE(bmtest::storedRows(store), (QList<QStringList>{{"Kept", "https://kept.example/"}}));
        QVERIFY(f.app.fakes.messages->shown.isEmpty());
    }

    // Samples the frame's status panel while an import runs, to see that the progress text appears
    // there and gives way to the summary at the end.
    void progressShowsInTheStatusBar()
    {
        UiFixture f;
        QTemporaryDir emptyHome;
        const QString store = f.storePath(StoreKind::Bookmarks);
        dbtest::makeStore(store, StoreKind::Bookmarks);
        f.app.fakes.files->answers.push_back(writeHtml(f.app.tempPath("many.html"), 30000));
        db::BookmarkImportDialog d(*f.frame(), store, emptyHome.path());
        QVERIFY(waitForWork(d));
        QTest::mouseClick(d.addFileButton(), Qt::LeftButton);
        QVERIFY(waitForWork(d));

        QStringList statusTexts;
        QTimer watch;
        // Keeps a text only when it differs from the last one, so the list holds the sequence of
        // changes and not thousands of repeats.
        connect(&watch, &QTimer::timeout, [&] {
            const QString text = f.frame()->panel1()->text();
            if (statusTexts.isEmpty() || statusTexts.last() != text)
                statusTexts << text;
        });
        // An interval of 0 fires on each pass of the event loop, which here turns inside
        // waitForWork().
        watch.start(0);
        QTest::mouseClick(d.importButton(), Qt::LeftButton);
        QVERIFY(waitForWork(d));
        watch.stop();
        // The dialog writes numbers in the system's locale, for example "30,000" in an English
        // one, so the expected text has to be formatted the same way.
        const QString last = QLocale::system().toString(30000);
        QVERIFY2(statusTexts.filter("Importing bookmarks: ").size() >= 1, qPrintable(statusTexts.join('\n')));
        // Equal counts mean that no progress text lacks the right total: the total is known from
        // the first one on.
        QVERIFY2(statusTexts.filter(" of " + last + "...").size() == statusTexts.filter("Importing").size(),
                 qPrintable(statusTexts.join('\n')));
        QCOMPARE(f.frame()->panel1()->text(), last + " bookmarks were added.");
        QCOMPARE(dbtest::allRows(store).size(), 30000);
    }

    // The sources read normally and only the writing fails. The user gets a single message that
    // names both the reason and the store file, and the file is not altered.
    void importIntoAStoreThatRefuses()
    {
        UiFixture f;
        Home home;
        const QString store = f.storePath(StoreKind::Bookmarks);
        dbtest::makeBadStore(store, StoreKind::Bookmarks, "read-only");
        const QByteArray before = dbtest::fileBytes(store);
        db::BookmarkImportDialog d(*f.frame(), store, home.dir.path());
        QVERIFY(waitForWork(d));
        tick(d.sourceList(), 1);
        QTest::mouseClick(d.importButton(), Qt::LeftButton);
        QVERIFY(waitForWork(d));
        const auto &shown = f.app.fakes.messages->shown;
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains("read-only") && shown[0].text.contains(QDir::toNativeSeparators(store)),
                 qPrintable(shown[0].text));
        QCOMPARE(dbtest::fileBytes(store), before);
    }

    void aHostileProfileIsListedWithWhatItHolds()
    {
        // Read, its computed titles would have run SQL of the file's own
        // for every bookmark; it is listed, with why, and cannot be ticked.
        UiFixture f;
        Home home("computed title");
        const QString store = f.storePath(StoreKind::Bookmarks);
        dbtest::makeStore(store, StoreKind::Bookmarks);
        db::BookmarkImportDialog d(*f.frame(), store, home.dir.path());
        QVERIFY(waitForWork(d));
        const QStringList texts = itemTexts(d.sourceList());
        QCOMPARE(texts.size(), 3);
        // The message names the table and the column at fault, so the whole text is compared, not
        // just its beginning.
        QCOMPARE(texts[0], "Firefox, profile default: The bookmarks in '" + QDir::toNativeSeparators(home.places())
                               + "' could not be read: it is not a plain Firefox database: moz_bookmarks has a "
                                 "column computed by SQL (title).");
        QVERIFY(!(d.sourceList()->item(0)->flags() & Qt::ItemIsUserCheckable));
        QCOMPARE(texts[1], "Chromium, profile Default: 5 bookmarks");
        // One refused profile must not hold back the others: Chromium is still imported, and with
        // nothing skipped the summary ends after its first sentence.
        tick(d.sourceList(), 1);
        QTest::mouseClick(d.importButton(), Qt::LeftButton);
        QVERIFY(waitForWork(d));
        QCOMPARE(d.resultLabel()->text(), "5 bookmarks were added.");
    }

    void aSlowSourceHoldsUpNothing()
    {
        // A Chromium profile of 200,000 bookmarks takes a while to read; the
        // Firefox profile beside it is listed with its count meanwhile, and
        // Close closes the dialog at once, the reading stopped.
        UiFixture f;
        Home home(QString(), bmtest::manyChromiumJson(200000));
        const QString store = f.storePath(StoreKind::Bookmarks);
        dbtest::makeStore(store, StoreKind::Bookmarks);
        db::BookmarkImportDialog d(*f.frame(), store, home.dir.path());
        QSignalSpy rejected(&d, &QDialog::rejected);
        // waitForWork() will not do here, as it would also wait for the slow profile. The
        // condition is instead that all three rows are listed and the first can be ticked, which
        // happens once its count is known.
        QVERIFY(testsupport::waitUntil(
            [&] { return d.sourceList()->count() == 3 && (d.sourceList()->item(0)->flags() & Qt::ItemIsUserCheckable); },
            30000));
        QCOMPARE(itemTexts(d.sourceList()).first(), "Firefox, profile default: 8 bookmarks");
        QCOMPARE(itemTexts(d.sourceList())[1], "Chromium, profile Default: reading...");
        QVERIFY(d.isBusy());

        QTest::mouseClick(d.closeButton(), Qt::LeftButton);
        // The dialog is rejected by the click itself, with no wait in between, even though the
        // reading has not yet reported its end.
        QCOMPARE(rejected.size(), 1);
        // Closing only hides the dialog; the object lives on in this function and still receives
        // the end of the stopped reading, which then replaces "reading..." in its row.
        QVERIFY(waitForWork(d));
        QCOMPARE(itemTexts(d.sourceList())[1],
                 "Chromium, profile Default: The bookmarks in '" + QDir::toNativeSeparators(home.chromium())
                     + "' could not be read: " + db::kStoppedByRequest + ".");
    }

    void foldersTooDeepAreCountedInTheSummary()
    {
        UiFixture f;
        QTemporaryDir emptyHome;
        const QString store = f.storePath(StoreKind::Bookmarks);
        dbtest::makeStore(store, StoreKind::Bookmarks);
        const QString file = f.app.tempPath("deep.html");
        bmtest::writeFile(file, bmtest::nestedHtml(1000, {3, 1000}));
        f.app.fakes.files->answers.push_back(file);
        db::BookmarkImportDialog d(*f.frame(), store, emptyHome.path());
        QVERIFY(waitForWork(d));
        QTest::mouseClick(d.addFileButton(), Qt::LeftButton);
        QVERIFY(waitForWork(d));
        QTest::mouseClick(d.importButton(), Qt::LeftButton);
        QVERIFY(waitForWork(d));
        // Of 1000 nested levels 200 are kept, so 1000 - 200 = 800 folders are merged. Both
        // bookmarks are still added: the limit costs folders, not bookmarks.
        QCOMPARE(d.resultLabel()->text(), "2 bookmarks were added. " + QLocale::system().toString(800)
                                              + " folders nested deeper than 200 levels were merged into the "
                                                "folders above them.");
        QCOMPARE(f.frame()->panel1()->text(), d.resultLabel()->text());
    }

    void exportRunsOnAWorker_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("written") << false;
        QTest::newRow("cancelled") << true;
    }

    void exportRunsOnAWorker()
    {
        // The store is held by another program when the export begins: the
        // export waits for it on its worker while the frame takes the next
        // event, which finds the export's window open and busy, and lets
        // the store go (or first cancels the export).
        QFETCH(bool, cancel);
        UiFixture f;
        MainFrame *frame = f.frame();
        const QString store = f.storePath(StoreKind::Bookmarks);
        QList<dbtest::Row> rows;
        for (int i = 0; i < 1000; ++i)
            rows.append({QStringLiteral("Page %1").arg(i), QStringLiteral("https://p.example/%1").arg(i), {}});
        dbtest::makeStore(store, StoreKind::Bookmarks, rows);
        const QString target = f.app.tempPath("out.html");
        f.app.fakes.files->saveAnswers.push_back(target);
        // Taken before the export starts, so that the export cannot finish until the timer below
        // releases the store.
        dbtest::StoreLocker locker(store);
        QVERIFY(locker.locked());

        // This text survives if the export blocks the event loop, so the failure message tells
        // that case from a missing or idle window.
        QString seen = "no event during the export";
        // Set up before the menu item is triggered, because trigger() returns only when the export
        // is over. The timer fires in the event loop that runs meanwhile.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<db::BookmarkExportDialog *>(QApplication::activeModalWidget());
            seen = d ? d->windowTitle() + (d->isBusy() ? ", busy" : ", idle") : "no export window";
            // The cancel comes before the release. In the other order the export might get the
            // store and complete before it heard of the cancel.
            if (d && cancel)
                QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
            // Done in every case, including when no window was found, so that the export is not
            // left waiting for the lock.
            locker.release();
        });
        frame->menuItem("expBM")->trigger();
        QCOMPARE(seen, "Export Bookmarks, busy");
        const auto &shown = f.app.fakes.messages->shown;
        if (cancel) {
            // A cancelled export is reported in the status panel only, and leaves no file, not
            // even a partial one, at the chosen path.
            QVERIFY(shown.isEmpty());
            QVERIFY(!QFile::exists(target));
            QCOMPARE(frame->panel1()->text(), QString::fromLatin1(db::kExportCancelled));
            return;
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QLocale::system().toString(1000) + " bookmarks were exported to '"
                                    + QDir::toNativeSeparators(target) + "'.");
        // The file is read back with the program's own reader, so the test covers its content and
        // not just the number in the message.
        const db::Result<db::BookmarkList> back = db::readHtmlBookmarks(target);
        QVERIFY2(back, qPrintable(back.message()));
        QCOMPARE(back->size(), 1000);
    }

    void theDatabaseMenuOpensTheDialogAndExports()
    {
        UiFixture f;
        Home home;
        // The dialog opened from the menu is given no home folder by the test, so it has to find
        // this one through HOME. Declared after home, it is undone before the folder is removed.
        HomeOverride homeOverride(home.dir.path());
        const QString store = f.storePath(StoreKind::Bookmarks);
        dbtest::makeStore(store, StoreKind::Bookmarks);
        MainFrame *frame = f.frame();

        // After the five described items and Capture This Page, a separator, then the two.
        const QList<QAction *> items = frame->menu("bdb")->actions();
        QStringList names;
        for (QAction *a : items)
            names << a->objectName() + (a->isSeparator() ? "=sep" : "=" + a->text());
        // mid(6) runs to the end of the menu, so this also checks that nothing follows the export
        // item.
        QCOMPARE(names.mid(6), (QStringList{"sepBM=sep", "impBM=&Import Bookmarks...",
                                            "expBM=E&xport Bookmarks..."}));

        QString seen;
        // The dialog is modal and trigger() does not return until it closes, so the steps a user
        // would take are queued beforehand and run in the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<db::BookmarkImportDialog *>(QApplication::activeModalWidget());
            if (!d) {
                seen = "no modal dialog";
                return;
            }
            seen = d->windowTitle();
            if (!waitForWork(*d))
                return;
            tick(d->sourceList(), 0);
            QTest::mouseClick(d->importButton(), Qt::LeftButton);
            waitForWork(*d);
            seen += " | " + d->resultLabel()->text();
            // Closing ends the modal loop and lets trigger() below return.
            QTest::mouseClick(d->closeButton(), Qt::LeftButton);
        });
        frame->menuItem("impBM")->trigger();
        // The same Firefox profile gave 5 added and 1 duplicate in the first test; into an empty
        // store all 6 go in, and the 2 other addresses are skipped as before.
        QCOMPARE(seen, "Import Bookmarks | 6 bookmarks were added. Skipped: 2 not web or file addresses.");
        QCOMPARE(dbtest::allRows(store).size(), 6);

        // Export: where the user says, with a word when it is done.
        const QString target = f.app.tempPath("out.html");
        f.app.fakes.files->saveAnswers.push_back(target);
        frame->menuItem("expBM")->trigger();
        // The suggestion is bookmarks.html in the home folder, which is the test's own because of
        // the override.
        QCOMPARE(f.app.fakes.files->suggestedSavePaths, QStringList{QDir(home.dir.path()).filePath("bookmarks.html")});
        QCOMPARE(f.app.fakes.files->saveTitles, QStringList{"Export Bookmarks"});
        auto &shown = f.app.fakes.messages->shown;
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, "6 bookmarks were exported to '" + QDir::toNativeSeparators(target) + "'.");
        const db::Result<db::BookmarkList> back = db::readHtmlBookmarks(target);
        QVERIFY2(back, qPrintable(back.message()));
        QCOMPARE(int(back->size()), 6);

        // Cancelled: nothing written; a folder that is not there: said, naming the file.
        frame->menuItem("expBM")->trigger();
        // Still the one message from the finished export: giving up in the file dialog is not
        // worth a word.
        QCOMPARE(shown.size(), 1);
        const QString nowhere = f.app.tempPath("no/folder/out.html");
        f.app.fakes.files->saveAnswers.push_back(nowhere);
        frame->menuItem("expBM")->trigger();
        // The failed export adds exactly one message, with the warning icon that the successful
        // one does not need.
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[1].text.contains(QDir::toNativeSeparators(nowhere)), qPrintable(shown[1].text));
        QCOMPARE(shown[1].icon, platform::MessageIcon::Exclamation);
    }
};
PATHLARK_TEST(BookmarkDialogTest)

#include "test_bookmark_dialog.moc"
