// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up pages opened by LoadSites and the Startup Options dialog Form2.
#include "site_test_support.h"

#include "shell/app_context.h"
#include "app/main_frame.h"
#include "shell/window_list.h"
#include "browser/address_box.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "sites/default_pages.h"
#include "sites/site_directory.h"
#include "sites/startup_pages.h"
#include "support/control_names.h"
#include "support/test_registry.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using sites::StartupOptionsDialog;
using sitetest::SiteFixture;

namespace {

// One window as it stood when the list was taken. Both members are values, so a caption that
// changes later leaves an entry already in the list as it was.
struct Opened {
    QString caption;
    QUrl url;
};

// Windows come in the order browserWindows() holds them, so index i here and
// browserWindows().at(i) mean the same window as long as none is opened or closed in between.
QList<Opened> openedWindows(MainFrame *frame)
{
    QList<Opened> opened;
    for (BrowserWindow *w : frame->browserWindows())
        opened.append({w->caption(), sitetest::requestedUrl(w)});
    return opened;
}

// The first caption a window was given: the one LoadSites sets. A later
// activation makes the caption follow the page title instead.
QString givenCaption(const SiteFixture &f, const BrowserWindow *window)
{
    // Empty captions are skipped. A window recorded with "", "Tools & Software" and then a page
    // title yields "Tools & Software".
    for (const QString &caption : f.recorded.captionsGiven(window))
        if (!caption.isEmpty())
            return caption;
    // A window that never got a caption yields an empty string. captions() still adds it, so its
    // list has one entry for each window and a missing caption shows up as a mismatch.
    return {};
}

// The captions given, in the order the windows opened.
QStringList captions(const SiteFixture &f)
{
    QStringList list;
    for (BrowserWindow *w : f.frame()->browserWindows())
        list << givenCaption(f, w);
    return list;
}

// Runs the given function on Form2 while it is open. The instance is fetched through a lambda, not
// passed as a pointer, since loadedForm2() is null again once a closed form is gone. The callers
// read variables filled by the function right after this returns, so it has to have run by then. A
// QVERIFY or QCOMPARE that fails inside it leaves only that function, and the test body goes on
// with the failure recorded.
void withOpenForm2(SiteFixture &f, const std::function<void(StartupOptionsDialog *)> &inside)
{
    sitetest::withOpenDialog<StartupOptionsDialog>(f, "Options", [&f] { return f.parts().startupPages().loadedForm2(); }, inside);
}

// Only one start-up entry on, with the given address.
QByteArray oneEntryOn(const QByteArray &onKey, const QByteArray &addressKey, const QByteArray &address)
{
    // The spaces in the key are percent-escaped, as the INI format of QSettings writes them.
    QByteArray ini = "[Startup]\nShow%20Tips%20at%20Startup=0\n";
    // Each switch is written out, because a missing one counts as on:
    // anEntrySwitchedOffOpensNoWindow stores two zeros and the other five pages open. With onKey
    // "c4" the result is c4=1 and 0 for the other six. The comparison is by content, since one
    // side is a QByteArray.
    for (const char *key : {"c1", "c2", "c3", "c4", "c5", "c6", "c99"})
        ini += QByteArray(key) + "=" + (onKey == key ? "1" : "0") + "\n";
    // An empty address still writes the line, for example "sone=", so the key is present with an
    // empty value. The tests for default pages depend on that.
    ini += addressKey + "=" + address + "\n";
    return ini;
}

} // namespace

// Every test builds its own SiteFixture, writes the settings and only then calls load(), because
// the start-up pages are opened during load(). What a save means for the next start is checked by
// a second fixture that is given the first one's settings file. Functions ending in _data supply
// the rows for the test of the same name, which Qt Test runs once for each row.
class StartupPagesTest : public QObject {
    Q_OBJECT

private slots:
    // With no settings at all every entry counts as on and every address is the default one.
    void firstRunOpensAllSevenInTheirOrder()
    {
        SiteFixture f;
        f.app.startWithoutSettings();
        MainFrame *frame = f.load();
        // The intranet default depends on the program folder of this run, so it is worked out from
        // the loaded frame instead of being written down as a constant.
        const QString intranet = sites::intranetDefaultPage(frame->context().appDir());
        // Taken before anything waits for the pages, so these are the addresses asked for, not
        // those reached.
        const QList<Opened> opened = openedWindows(frame);
        // This is the opening order, which differs from the order of the dialog's rows: the
        // intranet is the last row but opens first, and business is the second row but opens last.
        QCOMPARE(captions(f), (QStringList{"Intranet Site", "Tools & Software", "Search The Net",
                                               "The Latest Techo News", "Internet News Groups",
                                               "News and Information", "Business and Finance"}));
        using sites::StartupPage;
        // In the same order as the captions above, so that one index serves for both lists.
        const QList<QUrl> expected{
            QUrl(intranet),
            QUrl(sites::defaultStartupPage(StartupPage::Tool)),
            QUrl(sites::defaultStartupPage(StartupPage::Search)),
            QUrl(sites::defaultStartupPage(StartupPage::Comic)),
            QUrl(sites::defaultStartupPage(StartupPage::Sift)),
            QUrl(sites::defaultStartupPage(StartupPage::News)),
            QUrl(sites::defaultStartupPage(StartupPage::Business)),
        };
        // The index stays in range for opened, because the comparison of seven captions above has
        // already ended the test if the number of windows differs.
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(opened[i].url, expected[i]);
        // Each in its own slot, the business window last and so in front.
        const QStringList slotNames{"BRintranet", "Tool", "Search", "Comic", "Sift", "News", "Business"};
        // Compares pointers, so each slot must hold the very window that opened at that position:
        // BRintranet the one at 0, Business the one at 6. Two slots sharing a window would fail
        // here.
        for (int i = 0; i < slotNames.size(); ++i)
            QCOMPARE(frame->slotWindowIfLoaded(slotNames[i]), frame->browserWindows().at(i));
        // Still in front once every page has loaded.
        QVERIFY(testsupport::waitForPagesToSettle(frame));
        QCOMPARE(frame->activeBrowserWindow(), frame->slotWindowIfLoaded(QStringLiteral("Business")));
        // Start-up windows keep their normal size, unlike the window a toolbar button opens, which
        // anEntrySwitchedOffOpensNoWindow expects to be maximized.
        for (BrowserWindow *w : frame->browserWindows())
            QVERIFY(!f.recorded.wasMaximized(w));
        // The intranet picture lies beside the program and is what its window shows.
        QVERIFY(QFileInfo::exists(QDir(frame->context().appDir()).filePath(QStringLiteral("intranet.gif"))));
        BrowserWindow *intranetWindow = frame->slotWindowIfLoaded(QStringLiteral("BRintranet"));
        QVERIFY(intranetWindow);
        // The address of the view follows the loading, so it is polled for a while instead of
        // being read once.
        QTRY_COMPARE(intranetWindow->web()->url(), QUrl(intranet));
        // Form2 was loaded hidden to read the entries, and stays loaded.
        StartupOptionsDialog *form2 = f.parts().startupPages().loadedForm2();
        QVERIFY(form2);
        QVERIFY(!form2->isVisible());
    }

    // Only c3 and c99 are stored, both as 0. That takes Business and the intranet out of the
    // seven, and the five without a stored switch open in their usual order.
    void anEntrySwitchedOffOpensNoWindow()
    {
        SiteFixture f;
        f.writeSettingsExactly("[Startup]\nc3=0\nc99=0\nShow%20Tips%20at%20Startup=0\n");
        MainFrame *frame = f.load();
        QVERIFY(testsupport::waitForPagesToSettle(frame));
        QCOMPARE(captions(f), (QStringList{"Tools & Software", "Search The Net", "The Latest Techo News",
                                               "Internet News Groups", "News and Information"}));
        QVERIFY(!frame->slotWindowIfLoaded(QStringLiteral("Business")));
        // The last window opened is the one in front. Without Business that is News.
        QCOMPARE(frame->activeBrowserWindow(), frame->slotWindowIfLoaded(QStringLiteral("News")));
        // Its button later opens an empty window.
        f.tbButton(1)->trigger();
        BrowserWindow *business = frame->slotWindowIfLoaded(QStringLiteral("Business"));
        QVERIFY(business);
        // The button gives the window no address, not even the default start-up page. A
        // switched-off entry must not come back through the button.
        QVERIFY(sitetest::requestedUrl(business).isEmpty());
        QVERIFY(sitetest::isMaximized(business));
    }

    // The key names don't count along with the rows: row 2 is c3 with sthree, row 3 is c2 with
    // stwo, row 5 is c6 with scool and row 6 is c5 with sfive. Numbering the keys by row would
    // break the settings users already have. In row 5, c6=1 with an address in scool must open
    // that page in slot Sift under "Internet News Groups".
    void keysFollowTheirEntryNotTheRow_data()
    {
        QTest::addColumn<QByteArray>("onKey");
        QTest::addColumn<QByteArray>("addressKey");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("caption");
        QTest::newRow("row 1 news") << QByteArray("c1") << QByteArray("sone") << "News" << "News and Information";
        QTest::newRow("row 2 business") << QByteArray("c3") << QByteArray("sthree") << "Business" << "Business and Finance";
        QTest::newRow("row 3 tools") << QByteArray("c2") << QByteArray("stwo") << "Tool" << "Tools & Software";
        QTest::newRow("row 4 search") << QByteArray("c4") << QByteArray("sfour") << "Search" << "Search The Net";
        QTest::newRow("row 5 newsgroups") << QByteArray("c6") << QByteArray("scool") << "Sift" << "Internet News Groups";
        QTest::newRow("row 6 IT news") << QByteArray("c5") << QByteArray("sfive") << "Comic" << "The Latest Techo News";
        QTest::newRow("row 7 intranet") << QByteArray("c99") << QByteArray("snine") << "BRintranet" << "Intranet Site";
    }

    void keysFollowTheirEntryNotTheRow()
    {
        QFETCH(QByteArray, onKey);
        QFETCH(QByteArray, addressKey);
        QFETCH(QString, slot);
        QFETCH(QString, caption);
        SiteFixture f;
        // The page has a title of its own, so the test can tell that this page was really loaded
        // and not just asked for.
        const QUrl page = f.app.writePage(QStringLiteral("own page.html"), QStringLiteral("Own page"));
        f.writeSettings(oneEntryOn(onKey, addressKey, page.toString().toUtf8()));
        MainFrame *frame = f.load();
        // Exactly one window shows that the switch belongs to this entry alone and that the other
        // six zeros were respected.
        QCOMPARE(frame->browserWindows().size(), 1);
        BrowserWindow *window = frame->slotWindowIfLoaded(slot);
        QVERIFY(window);
        // The caption belongs to the entry and not to the page: an address of the user's own still
        // opens under the entry's fixed caption.
        QCOMPARE(givenCaption(f, window), caption);
        QCOMPARE(sitetest::requestedUrl(window), page);
        QTRY_COMPARE(window->web()->title(), QStringLiteral("Own page"));
        // The first row's address has nothing to do with the first button's text key.
        QCOMPARE(f.tbButton(1)->text(), QStringLiteral("Business"));
    }

    // The setting holds a plain path without the file scheme, and the view must still end up at
    // the matching file address.
    void anAddressIsUsedAsTyped()
    {
        SiteFixture f;
        const QUrl page = f.app.writePage(QStringLiteral("typed.html"), QStringLiteral("Typed"));
        // A bare local path, as the note in the dialog allows.
        f.writeSettings(oneEntryOn("c4", "sfour", page.toLocalFile().toUtf8()));
        MainFrame *frame = f.load();
        BrowserWindow *search = frame->slotWindowIfLoaded(QStringLiteral("Search"));
        QVERIFY(search);
        // Waiting for the title first means the page has arrived, so the address below can be
        // compared without polling.
        QTRY_COMPARE(search->web()->title(), QStringLiteral("Typed"));
        QCOMPARE(search->web()->url(), page);
    }

    // The default page is carried as an int so that -1 can mark the intranet, whose default comes
    // from the program folder and not from the StartupPage list.
    void anEmptyAddressUsesTheDefault_data()
    {
        QTest::addColumn<QByteArray>("onKey");
        QTest::addColumn<QByteArray>("addressKey");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<int>("page"); // -1: the intranet picture
        QTest::newRow("news") << QByteArray("c1") << QByteArray("sone") << "News" << int(sites::StartupPage::News);
        QTest::newRow("IT news") << QByteArray("c5") << QByteArray("sfive") << "Comic" << int(sites::StartupPage::Comic);
        QTest::newRow("intranet") << QByteArray("c99") << QByteArray("snine") << "BRintranet" << -1;
    }

    void anEmptyAddressUsesTheDefault()
    {
        QFETCH(QByteArray, onKey);
        QFETCH(QByteArray, addressKey);
        QFETCH(QString, slot);
        QFETCH(int, page);
        SiteFixture f;
        // Gives a line such as "sone=" with the switch on: the key exists but is empty, which must
        // count as no address and not as a blank page.
        f.writeSettings(oneEntryOn(onKey, addressKey, QByteArray()));
        MainFrame *frame = f.load();
        BrowserWindow *window = frame->slotWindowIfLoaded(slot);
        QVERIFY(window);
        // The enum cast is reached only for rows with a real page number; -1 takes the intranet
        // branch.
        const QString expected = page < 0 ? sites::intranetDefaultPage(frame->context().appDir())
                                          : sites::defaultStartupPage(sites::StartupPage(page));
        QCOMPARE(sitetest::requestedUrl(window), QUrl(expected));
    }

    // Shares the rows of the test above, so both tests cover the same entries. The page column
    // goes unused here.
    void anEmptyBoxShowsTheDefaultItStandsFor_data()
    {
        anEmptyAddressUsesTheDefault_data();
    }

    void anEmptyBoxShowsTheDefaultItStandsFor()
    {
        // The page the empty box opens, greyed in the box; nothing is typed or stored.
        QFETCH(QByteArray, onKey);
        QFETCH(QByteArray, addressKey);
        QFETCH(QString, slot);
        SiteFixture f;
        f.writeSettings(oneEntryOn(onKey, addressKey, QByteArray()));
        MainFrame *frame = f.load();
        // The expected page is read from the window that opened, not worked out again. So the
        // dialog's placeholder and the code that opens the pages have to agree on one default.
        const QUrl opened = sitetest::requestedUrl(frame->slotWindowIfLoaded(slot));
        // The box name is looked up in the entry table by slot, so that the rows needn't repeat
        // it. It stays null if no entry has the slot, and the check after the loop stops the test
        // then.
        const char *boxName = nullptr;
        for (const sites::StartupEntry &entry : sites::startupEntries())
            if (slot == QLatin1String(entry.slot))
                boxName = entry.box;
        QVERIFY(boxName);
        withOpenForm2(f, [&](StartupOptionsDialog *dialog) {
            QLineEdit *box = dialog->box(boxName);
            // The default may appear only as placeholder text. As real text it would be saved as
            // though the user had typed it.
            QCOMPARE(box->text(), QString());
            QCOMPARE(QUrl(box->placeholderText()), opened);
            // Saves with the box still empty. The comparison after the dialog then shows that the
            // placeholder didn't slip into the stored address.
            dialog->command2_Click();
        });
        QCOMPARE(f.stored("Startup", addressKey.constData()), QString());
    }

    // The value is read as a number, so "01" opens the page just like "1". Only 1 opens it: 2
    // gives the greyed state and no window, while text, an empty value and a number such as 7
    // count as 0.
    void onOffValues_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("check"); // what Check1 then shows
        QTest::newRow("1") << QByteArray("1") << true << 1;
        QTest::newRow("0") << QByteArray("0") << false << 0;
        QTest::newRow("01") << QByteArray("01") << true << 1;
        QTest::newRow("not a number") << QByteArray("on") << false << 0;
        QTest::newRow("empty") << QByteArray("") << false << 0;
        QTest::newRow("2 is greyed") << QByteArray("2") << false << 2;
        QTest::newRow("a value no box holds") << QByteArray("7") << false << 0;
    }

    void onOffValues()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, opens);
        QFETCH(int, check);
        SiteFixture f;
        const QUrl page = f.app.writePage(QStringLiteral("news.html"), QStringLiteral("News"));
        QByteArray ini = oneEntryOn("c1", "sone", page.toString().toUtf8());
        // Swaps the value of the one switch that oneEntryOn set. The line break is part of the
        // pattern, so the whole line is matched: for "01" it becomes "c1=01".
        ini.replace("c1=1\n", "c1=" + value + "\n");
        f.writeSettings(ini);
        MainFrame *frame = f.load();
        QCOMPARE(frame->slotWindowIfLoaded(QStringLiteral("News")) != nullptr, opens);
        // form2() hands out an instance to work with, while loadedForm2() is asked only whether
        // one is there.
        QCheckBox *check1 = f.parts().startupPages().form2()->check("Check1");
        // Indexed by the stored number. A cast would be wrong, because in Qt PartiallyChecked is 1
        // and Checked is 2, the reverse of the stored values.
        const Qt::CheckState states[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
        QCOMPARE(check1->checkState(), states[check]);
    }

    // Each box has a different stored text, so two boxes swapped in the dialog can't go unnoticed.
    // Only c3 is on, which leaves a single window to open.
    void dialogShowsTheStoredEntries()
    {
        SiteFixture f;
        f.writeSettings("[Startup]\nc1=0\nc2=0\nc3=1\nc4=0\nc5=0\nc6=0\nc99=0\nShow%20Tips%20at%20Startup=0\n"
                        "sone=one\nstwo=two\nsthree=file:///nowhere/three.html\nsfour=four\nsfive=five\nscool=cool\n"
                        "snine=nine\nZip=/opt/unzip\nftp=/opt/ftp client\n");
        MainFrame *frame = f.load();
        QVERIFY(frame->slotWindowIfLoaded(QStringLiteral("Business")));
        // The instance LoadSites loaded hidden is the one the menu shows.
        StartupOptionsDialog *loaded = f.parts().startupPages().loadedForm2();
        QVERIFY(loaded);
        // Results are gathered while the dialog is open and compared after it, where a failed
        // comparison ends the test itself.
        QStringList boxes;
        QList<bool> checks;
        bool modal = false;
        withOpenForm2(f, [&](StartupOptionsDialog *dialog) {
            modal = dialog == loaded && dialog->isModal() && dialog->isVisible();
            // Read in the order of the rows on screen, which is why "two" is expected after the
            // address of sthree, and "cool" before "five".
            for (const char *name : {"SITE1", "SITE3", "SITE2", "site4", "SiTe6", "site5", "site99", "TZip", "TFtp"})
                boxes << dialog->box(name)->text();
            for (const char *name : {"Check1", "Check3", "Check2", "Check4", "Check6", "Check5", "Check99"})
                checks << dialog->check(name)->isChecked();
        });
        QVERIFY(modal);
        QCOMPARE(boxes, (QStringList{"one", "file:///nowhere/three.html", "two", "four", "cool", "five", "nine",
                                     "/opt/unzip", "/opt/ftp client"}));
        QCOMPARE(checks, (QList<bool>{false, true, false, false, false, false, false}));
    }

    void longEntriesShowTheirStart()
    {
        // Wider than any box: the box shows where the address or path begins.
        SiteFixture f;
        // 300 and 200 letters make both texts far wider than a box. The differing beginnings are
        // what the user needs to see.
        const QString page = QStringLiteral("http://start.example.org/") + QString(300, QLatin1Char('p'));
        const QString unzip = f.app.tempPath(QStringLiteral("programs/") + QString(200, QLatin1Char('u')));
        f.writeSettings("[Startup]\nsone=" + page.toUtf8() + "\nZip=" + unzip.toUtf8() + "\n");
        f.load();
        StartupOptionsDialog *form2 = f.parts().startupPages().form2();
        form2->show();
        // The widths are compared below, and they are settled only once the form has been laid out
        // and shown.
        QVERIFY(QTest::qWaitForWindowExposed(form2));
        for (const char *name : {"SITE1", "TZip"}) {
            QLineEdit *box = form2->box(name);
            // Makes sure the case is a real one: if the text fitted the box, the cursor position
            // would prove nothing about scrolling.
            QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) > box->width(), name);
            QCOMPARE(box->cursorPosition(), 0); // the box scrolls to keep its cursor in view
        }
        // A path chosen by browsing shows its start too.
        f.app.fakes.files->answers.push_back(unzip);
        // Takes the answer queued above and puts it into TFtp. Setting a text moves the cursor of
        // a QLineEdit to its end, so the form has to move it back to 0 here as well.
        form2->Command4_Click();
        QCOMPARE(form2->box("TFtp")->text(), unzip);
        QCOMPARE(form2->box("TFtp")->cursorPosition(), 0);
        form2->Command1_Click();
    }

    // Starts from a file with sone=old, so that an emptied box must overwrite a stored address and
    // not just leave it alone.
    void saveStoresEveryKeyAndTakesEffectNextTime()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings("sone=old\n"));
        MainFrame *frame = f.load();
        const QUrl page = f.app.writePage(QStringLiteral("business.html"), QStringLiteral("Business"));
        withOpenForm2(f, [&](StartupOptionsDialog *dialog) {
            dialog->check("Check3")->setChecked(true);
            dialog->box("SITE3")->setText(page.toString());
            dialog->box("SITE1")->setText(QString());
            // The blanks at both ends must survive saving and reading; nothing trims an address.
            dialog->box("site99")->setText(QStringLiteral("  spaced  "));
            dialog->box("TZip")->setText(QStringLiteral("/usr/bin/unzip"));
            // A real click rather than a call of command2_Click(), so the connection of the button
            // is tested too.
            QTest::mouseClick(dialog->button("Command2"), Qt::LeftButton);
            QVERIFY(!dialog->isVisible());
        });
        // Covers the keys of untouched boxes as well. Saving writes all of them, with 0 or an
        // empty text where nothing was set.
        const struct {
            const char *key;
            const char *value;
        } expected[] = {
            {"c1", "0"}, {"c2", "0"}, {"c3", "1"}, {"c4", "0"}, {"c5", "0"}, {"c6", "0"}, {"c99", "0"},
            {"Zip", "/usr/bin/unzip"}, {"ftp", ""}, {"sone", ""}, {"stwo", ""}, {"sfour", ""}, {"sfive", ""},
            {"scool", ""}, {"snine", "  spaced  "},
        };
        for (const auto &e : expected) {
            // Asked apart from the value, because an empty text alone wouldn't show whether the
            // key was written. The key is passed as the message, so a failure names it.
            QVERIFY2(f.isStored("Startup", e.key), e.key);
            QCOMPARE(f.stored("Startup", e.key), QString::fromLatin1(e.value));
        }
        // Kept out of the table because this address is known only at run time.
        QCOMPARE(f.stored("Startup", "sthree"), page.toString());
        // Nothing opens now, and the instance is gone.
        QVERIFY(!frame->slotWindowIfLoaded(QStringLiteral("Business")));
        // The closed form may take a moment to go away, so this polls instead of looking once.
        QTRY_VERIFY(!f.parts().startupPages().loadedForm2());

        // Stands for the next start of the program: a new fixture with nothing in common but the
        // saved file. As only c3 was saved as 1, exactly one window opens.
        SiteFixture next;
        next.writeSettings(f.settingsFile());
        MainFrame *nextFrame = next.load();
        QCOMPARE(captions(next), QStringList{"Business and Finance"});
        QCOMPARE(sitetest::requestedUrl(nextFrame->slotWindowIfLoaded(QStringLiteral("Business"))), page);
    }

    // The stored address is replaced by an empty one, and c6 stays 1 because its check box isn't
    // touched. So the next start must open Sift with the default page and not with the old
    // address.
    void savingAnEmptyAddressMeansTheDefaultNextTime()
    {
        SiteFixture f;
        f.writeSettings(oneEntryOn("c6", "scool", "file:///nowhere/groups.html"));
        f.load();
        withOpenForm2(f, [&](StartupOptionsDialog *dialog) {
            dialog->box("SiTe6")->clear();
            dialog->command2_Click();
        });
        QVERIFY(f.isStored("Startup", "scool"));
        QCOMPARE(f.stored("Startup", "scool"), QString());
        SiteFixture next;
        next.writeSettings(f.settingsFile());
        MainFrame *nextFrame = next.load();
        QCOMPARE(sitetest::requestedUrl(nextFrame->slotWindowIfLoaded(QStringLiteral("Sift"))),
                 QUrl(sites::defaultStartupPage(sites::StartupPage::Sift)));
    }

    void closeWritesNothing()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings("sone=stored\n"));
        f.load();
        // The whole file is kept and compared byte by byte, so even a rewritten key with the same
        // meaning would be noticed.
        const QByteArray before = f.settingsFile();
        withOpenForm2(f, [&](StartupOptionsDialog *dialog) {
            dialog->box("SITE1")->setText(QStringLiteral("edited"));
            dialog->check("Check1")->setChecked(true);
            QTest::mouseClick(dialog->button("Command1"), Qt::LeftButton);
            QVERIFY(!dialog->isVisible());
        });
        QCOMPARE(f.settingsFile(), before);
        QTRY_VERIFY(!f.parts().startupPages().loadedForm2());
        QString reopened;
        // Starts as true, the opposite of what is expected, so the check below also fails if the
        // function never ran.
        bool checked = true;
        // A new instance reads the settings again. Had the edits been kept anywhere, "edited" and
        // the tick would turn up here.
        withOpenForm2(f, [&](StartupOptionsDialog *dialog) {
            reopened = dialog->box("SITE1")->text();
            checked = dialog->check("Check1")->isChecked();
            QTest::keyClick(dialog, Qt::Key_Escape); // closes like "&Close"
            QVERIFY(!dialog->isVisible());
        });
        QCOMPARE(reopened, QStringLiteral("stored"));
        QVERIFY(!checked);
        QCOMPARE(f.settingsFile(), before);
    }

    // The fake file dialog gives the queued answers in turn and counts as cancelled when none is
    // left; startFiles records where each opening began. The form remembers the name chosen
    // through it, and a cancelled browse puts that name into the box, or an empty text if there is
    // none. The stored path is not restored.
    void browseButtonsUseTheSharedFileDialog()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings("Zip=/old/unzip\nftp=/old/ftp\n"));
        MainFrame *frame = f.load();
        auto *files = f.app.fakes.files;
        const QString home = QDir::homePath();
        const QString unzip = f.app.tempPath("bin/unzip");
        const QString ftp = f.app.tempPath("bin/ftp");
        QVERIFY(QDir().mkpath(QFileInfo(unzip).absolutePath()));
        StartupOptionsDialog *form2 = f.parts().startupPages().form2();
        // Cancelled before anything was chosen: the box is emptied.
        form2->Command3_Click();
        QCOMPARE(form2->box("TZip")->text(), QString());
        // A choice goes into the box, and the next opening starts on it.
        files->answers.push_back(unzip);
        form2->Command3_Click();
        QCOMPARE(form2->box("TZip")->text(), unzip);
        form2->Command4_Click(); // cancelled: the name chosen earlier in this form
        QCOMPARE(form2->box("TFtp")->text(), unzip);
        // Before any choice the dialog opens in the home folder, not the program's.
        QCOMPARE(files->startFiles, (QStringList{home, home, unzip}));
        // The same dialog the Open Local File command uses.
        QCOMPARE(frame->context().cd1().FileName(), unzip);
        // Now the second button gets an answer of its own. Only its box may change, and TZip keeps
        // the earlier choice.
        files->answers.push_back(ftp);
        QTest::mouseClick(form2->button("Command4"), Qt::LeftButton);
        QCOMPARE(form2->box("TFtp")->text(), ftp);
        QCOMPARE(form2->box("TZip")->text(), unzip);

        // A new instance still shares the one dialog, which starts on the name
        // last chosen; but nothing was chosen through this instance yet, so a
        // cancel empties the box rather than reach back into the last one.
        form2->Command1_Click();
        QTRY_VERIFY(!f.parts().startupPages().loadedForm2());
        StartupOptionsDialog *fresh = f.parts().startupPages().form2();
        // The form was closed without saving, so the new one shows the stored path again and not
        // the file chosen before.
        QCOMPARE(fresh->box("TFtp")->text(), QStringLiteral("/old/ftp"));
        fresh->Command4_Click();
        QCOMPARE(fresh->box("TFtp")->text(), QString());
        QCOMPARE(files->startFiles.last(), ftp);
        // The menu command opens on the same last name, ftp, which shows that it and the form go
        // through one shared dialog.
        frame->menuItem(QStringLiteral("local"))->trigger();
        QCOMPARE(files->startFiles.last(), ftp);
    }

    // A page opened through Open Local File is another dialog's file: a
    // cancelled browse here starts in its folder but never puts it in a path box.
    void cancelledBrowseNeverTakesAnotherDialogsFile()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings("Zip=/old/unzip\n"));
        MainFrame *frame = f.load();
        auto *files = f.app.fakes.files;
        const QString page = f.app.tempPath("notes.html");
        files->answers.push_back(page);
        frame->menuItem(QStringLiteral("local"))->trigger();
        // The file is now the shared dialog's last name, although Form2 has chosen nothing yet.
        // The steps below need exactly that state.
        QCOMPARE(frame->addressBox()->currentText(), page);

        StartupOptionsDialog *form2 = f.parts().startupPages().form2();
        QCOMPARE(form2->box("TZip")->text(), QStringLiteral("/old/unzip"));
        QTest::mouseClick(form2->button("Command3"), Qt::LeftButton); // cancelled
        // Two memories are at work: the shared one decides where the dialog starts, and the form's
        // own one decides what a cancel puts into the box. The first holds the page here and the
        // second is empty.
        QCOMPARE(files->startFiles.last(), page);
        QCOMPARE(form2->box("TZip")->text(), QString());
        // Open Local File keeps its shared name: its cancel still copies it.
        frame->addressBox()->setEditText(QStringLiteral("typed"));
        frame->menuItem(QStringLiteral("local"))->trigger();
        QCOMPARE(frame->addressBox()->currentText(), page);
    }

    // "..." tells nothing: the tooltip and the accessible name say which
    // program each button looks for, and the two buttons look alike.
    void browseButtonsAreNamed()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        f.load();
        StartupOptionsDialog *form2 = f.parts().startupPages().form2();
        // Compared with an empty list and not just counted, so that a failure shows which buttons
        // lack a name.
        QCOMPARE(testsupport::unnamedIconButtons(form2), QStringList());
        QCOMPARE(form2->button("Command3")->toolTip(), QStringLiteral("Choose the UnZip program"));
        QCOMPARE(form2->button("Command3")->accessibleName(), QStringLiteral("Choose the UnZip program"));
        QCOMPARE(form2->button("Command4")->toolTip(), QStringLiteral("Choose the FTP program"));
        QCOMPARE(form2->button("Command4")->accessibleName(), QStringLiteral("Choose the FTP program"));
        QCOMPARE(form2->button("Command3")->size(), form2->button("Command4")->size());
    }

    void dialogLayout()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        withOpenForm2(f, [&](StartupOptionsDialog *dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("Form2"));
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Startup Options"));
            QCOMPARE(dialog->layout()->sizeConstraint(), QLayout::SetFixedSize);
            const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
            // The labels are searched by text, and each search is checked against end() before its
            // result is dereferenced.
            const auto title = std::find_if(labels.begin(), labels.end(),
                                            [](QLabel *l) { return l->text() == QLatin1String("Startup Options"); });
            QVERIFY(title != labels.end());
            QCOMPARE((*title)->font().family(), QStringLiteral("Arial"));
            QCOMPARE((*title)->font().pointSize(), 18);
            QVERIFY((*title)->font().bold());
            QCOMPARE(dialog->frame4()->title(), QStringLiteral("Auto-loading WWW pages"));
            QCOMPARE(dialog->fZip()->title(), QStringLiteral("UnZip and FTP Programs - File Paths"));
            QVERIFY(dialog->frame4()->y() < dialog->fZip()->y());
            // Label, box and check box of each row from top to bottom. The order is part of the
            // test, since the loop requires every box to lie below the one before: SITE3 comes
            // above SITE2, and SiTe6 above site5.
            const char *rows[][3] = {
                {"Auto News", "SITE1", "Check1"},    {"Auto Business", "SITE3", "Check3"},
                {"Auto Tools", "SITE2", "Check2"},   {"Auto Search", "site4", "Check4"},
                {"Newsgroups", "SiTe6", "Check6"},   {"Auto Techo", "site5", "Check5"},
                {"Auto Intranet", "site99", "Check99"},
            };
            // Below any real position, so a first box at y 0 would still pass.
            int lastY = -1;
            for (const auto &row : rows) {
                QLineEdit *box = dialog->box(row[1]);
                QCheckBox *check = dialog->check(row[2]);
                QVERIFY2(box && check, row[1]);
                // Positions are relative to the parent, so comparing the y values of the boxes
                // makes sense only when all of them lie in the same frame.
                QCOMPARE(box->parentWidget(), static_cast<QWidget *>(dialog->frame4()));
                QVERIFY(box->y() > lastY);
                lastY = box->y();
                // Found through its buddy, which also proves that the label's shortcut and its
                // description lead to the right box.
                const auto label = std::find_if(labels.begin(), labels.end(), [&](QLabel *l) { return l->buddy() == box; });
                QVERIFY(label != labels.end());
                QCOMPARE((*label)->text(), QString::fromLatin1(row[0]));
                QVERIFY((*label)->x() < box->x());
                QVERIFY(box->x() + box->width() <= check->x());
            }
            const auto note = std::find_if(labels.begin(), labels.end(), [](QLabel *l) {
                return l->text() == QLatin1String("Note: FTP and local sites can be substituted for WWW sites.");
            });
            QVERIFY(note != labels.end());
            QCOMPARE((*note)->parentWidget(), static_cast<QWidget *>(dialog->frame4()));
            // After the loop lastY holds the position of the last row, so the note must come below
            // all of them.
            QVERIFY((*note)->y() > lastY);
            const char *pathRows[][3] = {{"UnZip", "TZip", "Command3"}, {"FTP", "TFtp", "Command4"}};
            for (const auto &row : pathRows) {
                QLineEdit *box = dialog->box(row[1]);
                QPushButton *browse = dialog->button(row[2]);
                QVERIFY(box && browse);
                QCOMPARE(box->parentWidget(), static_cast<QWidget *>(dialog->fZip()));
                QCOMPARE(browse->text(), QStringLiteral("..."));
                QVERIFY(box->x() < browse->x());
                const auto label = std::find_if(labels.begin(), labels.end(), [&](QLabel *l) { return l->buddy() == box; });
                QVERIFY(label != labels.end());
                QCOMPARE((*label)->text(), QString::fromLatin1(row[0]));
            }
            QCOMPARE(dialog->button("Command2")->text(), QStringLiteral("&Save"));
            QCOMPARE(dialog->button("Command1")->text(), QStringLiteral("&Close"));
            QVERIFY(dialog->button("Command2")->x() < dialog->button("Command1")->x());
            QVERIFY(dialog->findChild<QWidget *>(QStringLiteral("StatusBar1")));
            // Name and window must match in the same entry; another form listed as Form2 wouldn't
            // do.
            bool listed = false;
            for (const auto &entry : frame->context().windows().entries())
                listed = listed || (entry.name == QLatin1String("Form2") && entry.window == dialog);
            QVERIFY(listed);
        });
    }

    // The first column holds object names, which the test looks up with findChild, so renaming a
    // widget in the dialog breaks its row.
    void hints_data()
    {
        QTest::addColumn<QString>("over");
        QTest::addColumn<QString>("hint");
        QTest::newRow("close") << "Command1" << "Close this dialog box without saving.";
        QTest::newRow("save") << "Command2" << "Save current settings.";
        QTest::newRow("pages frame") << "Frame4"
                                     << "Enter the URL for the pages you would like to be downloaded automatically..";
        QTest::newRow("paths frame") << "FZip"
                                     << "Enter the full path of your UnZip & FTP utilities. You can then execute "
                                        "them from the Tools Menu...";
    }

    void hints()
    {
        QFETCH(QString, over);
        QFETCH(QString, hint);
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        f.load();
        withOpenForm2(f, [&](StartupOptionsDialog *dialog) {
            QCOMPARE(dialog->hint(), QString());
            QWidget *target = dialog->findChild<QWidget *>(over);
            QVERIFY(target);
            // Brings the layout up to date first, so that the size noted is the final one and not
            // one still waiting for a pending layout.
            dialog->layout()->activate();
            const QSize before = dialog->size();
            sitetest::moveOver(target);
            QCOMPARE(dialog->hint(), hint);
            // A fixed-size dialog keeps its size whatever the hint's length,
            // and has room for the whole of the longest.
            dialog->layout()->activate();
            QCOMPARE(dialog->size(), before);
            QVERIFY(sitetest::hintShowsWhole(dialog));
            // Moving on to the bare dialog, which has no hint of its own, must leave the last hint
            // standing.
            sitetest::moveOver(dialog);
            QCOMPARE(dialog->hint(), hint);
        });
    }
};

// The class is declared in a source file, so its generated moc code has to be included below,
// after the class.
PATHLARK_TEST(StartupPagesTest)
#include "test_startup_pages.moc"
