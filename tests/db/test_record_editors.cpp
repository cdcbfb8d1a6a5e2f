// SPDX-License-Identifier: GPL-3.0-or-later
// The record editors dbURL and dbWebCapt on real store files: opening,
// moving, adding, editing, deleting, the keys of each state, the typed
// limits, failures of the store, and the modal opening from the menu.
#include "shell/app_context.h"
#include "app/main_frame.h"
#include "store/database.h"
#include "db/page_databases.h"
#include "db/record_editor.h"
#include "store/db_test_support.h"
#include "platform/twips.h"
#include "support/control_names.h"
#include "support/test_registry.h"
#include "ui_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

using db::StoreKind;
using dbtest::Row;
using dbtest::UiFixture;

namespace {

// The editors show this one text whatever went wrong. messages() compares each recorded message
// with it.
const QString kFailure = QStringLiteral("There was a problem updating the database.");

QList<Row> rowsTitled(const QStringList &titles)
{
    QList<Row> rows;
    for (const QString &t : titles)
        rows.append({t, QStringLiteral("https://%1/").arg(t), QStringLiteral("%1 text").arg(t)});
    return rows;
}

// Loads the editor for the kind, shows it and waits until it has the keyboard. Store problems are
// reported during this call, so a test that counts messages must have its store, and any lock on
// it, ready beforehand.
db::RecordEditor *openEditor(UiFixture &f, StoreKind kind)
{
    db::PageDatabases *d = f.databases();
    db::RecordEditor *e = kind == StoreKind::Bookmarks ? d->loadDbURL() : d->loadDbWebCapt();
    // Modal as the menu opens it, without a nested event loop: the frame
    // cannot take the activation (and the keyboard) back meanwhile.
    e->setWindowModality(Qt::ApplicationModal);
    e->show();
    // The window system may call it active before the application does.
    const bool active = QTest::qWaitForWindowActive(e)
        && QTest::qWaitFor([e] { return QApplication::activeWindow() == e && QApplication::focusWidget(); });
    // Only a warning, because many tests do without the focus; those that need it fail later on
    // their own checks, and this line tells why.
    if (!active)
        qWarning("the editor did not become active");
    return e;
}

void click(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Gives the total since the fixture was made, not the number since the last call, which is why
// tests compare with rising numbers such as 1, 2, 3. A message with another text, an icon or a
// title is named in a warning and still counted.
int messages(UiFixture &f)
{
    for (const platform::MessageRequest &r : f.app.fakes.messages->shown)
        if (r.text != kFailure || r.icon != platform::MessageIcon::None || !r.title.isEmpty())
            qWarning("unexpected message: %s", qPrintable(r.text));
    return int(f.app.fakes.messages->shown.size());
}

// The buttons are asked for their visibility relative to the editor, so the answer does not depend
// on whether the window itself is on screen. Five buttons must show, Update and Cancel must not,
// and the four arrows must be enabled.
bool inBrowseButtons(db::RecordEditor *e)
{
    return e->cmdAdd()->isVisibleTo(e) && e->cmdEdit()->isVisibleTo(e) && e->cmdDelete()->isVisibleTo(e)
        && e->cmdRefresh()->isVisibleTo(e) && e->cmdClose()->isVisibleTo(e) && !e->cmdUpdate()->isVisibleTo(e)
        && !e->cmdCancel()->isVisibleTo(e) && e->cmdFirst()->isEnabled() && e->cmdPrevious()->isEnabled()
        && e->cmdNext()->isEnabled() && e->cmdLast()->isEnabled();
}

// Requires the opposite of each condition above rather than a mere "not browsing". A half-switched
// row of buttons, say with both Add and Update showing, makes both functions return false.
bool inChangeButtons(db::RecordEditor *e)
{
    return !e->cmdAdd()->isVisibleTo(e) && !e->cmdEdit()->isVisibleTo(e) && !e->cmdDelete()->isVisibleTo(e)
        && !e->cmdRefresh()->isVisibleTo(e) && !e->cmdClose()->isVisibleTo(e) && e->cmdUpdate()->isVisibleTo(e)
        && e->cmdCancel()->isVisibleTo(e) && !e->cmdFirst()->isEnabled() && !e->cmdPrevious()->isEnabled()
        && !e->cmdNext()->isEnabled() && !e->cmdLast()->isEnabled();
}

// Runs a test once for each of the two editors. The kind travels as an int, and each test casts it
// back to StoreKind.
void addTwins()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("dbURL") << int(StoreKind::Bookmarks);
    QTest::newRow("dbWebCapt") << int(StoreKind::Captures);
}

} // namespace

// Each test makes its own store, opens an editor with openEditor and works it through clicks and
// keys. Results are checked on three sides: the boxes and buttons, the file as read back by
// dbtest, and the fakes that record messages, beeps and the busy pointer.
class RecordEditorTest : public dbtest::StoreTestCase {
    Q_OBJECT

private slots:
    void opensOnTheFirstRowByTitle_data() { addTwins(); }
    void opensOnTheFirstRowByTitle()
    {
        QFETCH(int, kind);
        const auto k = StoreKind(kind);
        UiFixture f;
        // "Alpha" is stored second and must be shown first, so the order comes from the title and
        // not from the place in the file.
        dbtest::makeStore(f.storePath(k), k, rowsTitled({"charlie", "Alpha", "bravo"}));
        db::RecordEditor *e = openEditor(f, k);
        const bool bookmarks = k == StoreKind::Bookmarks;
        QCOMPARE(e->objectName(), bookmarks ? QStringLiteral("dbURL") : QStringLiteral("dbWebCapt"));
        QCOMPARE(e->windowTitle(), bookmarks ? QStringLiteral("Edit Bookmark DB") : QStringLiteral("Edit Web Capture DB"));
        QCOMPARE(e->fieldBoxCount(), bookmarks ? 2 : 3);
        const QStringList labels{"Title:", "URL:", "Text:"};
        // The bookmarks have no third box, so the loop stops at the number of boxes and "Text:" is
        // checked for the captures only.
        for (int i = 0; i < e->fieldBoxCount(); ++i)
            QCOMPARE(e->lblLabels(i)->text(), labels[i]);
        QCOMPARE(e->fieldText(0), QStringLiteral("Alpha"));
        QCOMPARE(e->fieldText(1), QStringLiteral("https://Alpha/"));
        if (!bookmarks) {
            QCOMPARE(e->fieldText(2), QStringLiteral("Alpha text"));
            auto *text = qobject_cast<QPlainTextEdit *>(e->txtFields(2));
            QVERIFY(text);
            QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        }
        QCOMPARE(e->lblStatus()->text(), QStringLiteral("View record"));
        QVERIFY(inBrowseButtons(e));
        QCOMPARE(e->cmdAdd()->text(), QStringLiteral("&Add"));
        QCOMPARE(e->cmdUpdate()->text(), QStringLiteral("&Update"));
        QCOMPARE(e->cmdCancel()->text(), QStringLiteral("&Cancel"));
        QVERIFY(!e->bChanged());
        // Looks for an entry with both the editor's name and its address, so an entry of the same
        // name that belongs to another window does not count.
        bool registered = false;
        for (const auto &entry : f.app.context().windows().entries())
            registered = registered || (entry.name == e->objectName() && entry.window == e);
        QVERIFY(registered);
        QCOMPARE(messages(f), 0);
        // Something must have been recorded, and the last state must be "not busy". The first
        // check keeps last() from being called on an empty list.
        QVERIFY(!f.app.fakes.busy->states.isEmpty());
        QCOMPARE(f.app.fakes.busy->states.last(), false);
    }

    // The four arrows show pictures only: what each does is in its tooltip
    // and its accessible name, and each has a picture of its own.
    void arrowsAreNamed_data() { addTwins(); }
    void arrowsAreNamed()
    {
        QFETCH(int, kind);
        const auto k = StoreKind(kind);
        UiFixture f;
        dbtest::makeStore(f.storePath(k), k, rowsTitled({"a", "b"}));
        db::RecordEditor *e = openEditor(f, k);
        QCOMPARE(testsupport::unnamedIconButtons(e), QStringList());
        const QList<QPair<QPushButton *, QString>> arrows{{e->cmdFirst(), "First record"},
                                                          {e->cmdPrevious(), "Previous record"},
                                                          {e->cmdNext(), "Next record"},
                                                          {e->cmdLast(), "Last record"}};
        // Collects a hash of each picture's pixels. Two arrows sharing one picture would leave
        // three entries in the set and fail the count of four.
        QSet<qint64> pictures;
        for (const auto &[button, purpose] : arrows) {
            QVERIFY(button->text().isEmpty());
            QCOMPARE(button->toolTip(), purpose);
            QCOMPARE(button->accessibleName(), purpose);
            // All four are drawn at the same requested size, so that a difference in the bytes
            // comes from the picture.
            const QImage picture = button->icon().pixmap(16, 16).toImage();
            QVERIFY2(!picture.isNull(), qPrintable(purpose));
            pictures.insert(qHash(QByteArray(reinterpret_cast<const char *>(picture.constBits()), picture.sizeInBytes())));
        }
        QCOMPARE(pictures.size(), 4);
    }

    void nullShownEmpty()
    {
        UiFixture f;
        // The row made of Nulls comes before "b" in title order, so it is the first one shown.
        // Going on and back again then shows that the boxes are emptied for it and do not keep the
        // values of "b".
        dbtest::makeStore(f.storePath(StoreKind::Captures), StoreKind::Captures,
                          {{QVariant(), QVariant(), QVariant()}, {"b", "https://b/", "b text"}});
        db::RecordEditor *e = openEditor(f, StoreKind::Captures);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(e->fieldText(i), QString());
        click(e->cmdNext());
        QCOMPARE(e->fieldText(0), QStringLiteral("b"));
        click(e->cmdPrevious());
        QCOMPARE(e->fieldText(1), QString());
        QCOMPARE(messages(f), 0);
        // The conversion behind the boxes, called directly: Null becomes an empty string, and a
        // number its digits.
        QCOMPARE(db::RecordEditor::vFieldVal(QVariant()), QString());
        QCOMPARE(db::RecordEditor::vFieldVal(QVariant(42)), QStringLiteral("42"));
    }

    void columnTypesShown()
    {
        UiFixture f;
        const QString path = f.storePath(StoreKind::Captures);
        // Built by hand, since the usual store has no such column types. An integer in the URL
        // column must show as text, and a BLOB as a fixed marker in place of its bytes.
        dbtest::makeSqliteFile(path, "CREATE TABLE tURL (Title TEXT, URL INTEGER, Text BLOB);"
                                     "INSERT INTO tURL VALUES ('typed', 42, x'00ff10');");
        db::RecordEditor *e = openEditor(f, StoreKind::Captures);
        QCOMPARE(e->fieldText(0), QStringLiteral("typed"));
        QCOMPARE(e->fieldText(1), QStringLiteral("42"));
        QCOMPARE(e->fieldText(2), QStringLiteral("[Binary]"));
        QCOMPARE(messages(f), 0);
    }

    void rowGoneMeanwhileShowsEmptyBoxes()
    {
        UiFixture f;
        const QString path = f.storePath(StoreKind::Bookmarks);
        dbtest::makeStore(path, StoreKind::Bookmarks, rowsTitled({"a", "b"}));
        db::RecordEditor *e = openEditor(f, StoreKind::Bookmarks);
        QCOMPARE(e->fieldText(0), QStringLiteral("a"));
        {
            // A second connection deletes the row while the editor has it in its set. The block
            // closes that connection before the editor moves on.
            db::Database other;
            QVERIFY(other.open(path));
            QVERIFY(other.execute("DELETE FROM tURL WHERE Title = 'b'"));
        }
        // The editor still counts "b" as the next row and finds it gone only on reading it. It
        // must report that and show empty boxes, since leaving "a" in them would pass off one
        // row's values as another's.
        click(e->cmdNext());
        QVERIFY(messages(f) >= 1);
        QCOMPARE(e->fieldText(0), QString()); // never the previous row's values
        QCOMPARE(e->fieldText(1), QString());
        // A failed move must not spoil the set: the first row can still be reached and is read
        // again.
        click(e->cmdFirst());
        QCOMPARE(e->fieldText(0), QStringLiteral("a"));
    }

    void copyWorksInBrowse()
    {
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Bookmarks), StoreKind::Bookmarks, rowsTitled({"abc"}));
        db::RecordEditor *e = openEditor(f, StoreKind::Bookmarks);
        // Emptied first, so that the text found afterwards can only come from the Ctrl+C below.
        QGuiApplication::clipboard()->clear();
        auto *url = qobject_cast<QLineEdit *>(e->txtFields(1));
        url->setFocus();
        QTest::keyClick(url, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(url, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://abc/"));
        // Pasting is typing: swallowed in browse.
        QTest::keyClick(url, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(url->text(), QStringLiteral("https://abc/"));
        // The pasted text would equal the selected one, so the box alone cannot tell whether the
        // paste was let through; the changed flag is what shows it.
        QVERIFY(!e->bChanged());
    }

    void movesAndBeepsAtTheEnds_data() { addTwins(); }
    void movesAndBeepsAtTheEnds()
    {
        QFETCH(int, kind);
        const auto k = StoreKind(kind);
        UiFixture f;
        dbtest::makeStore(f.storePath(k), k, rowsTitled({"c", "a", "b"}));
        db::RecordEditor *e = openEditor(f, k);
        // A reference to the counter, so each comparison below sees the current number of beeps.
        int &beeps = f.app.fakes.beeper->beeps;
        click(e->cmdNext());
        QCOMPARE(e->fieldText(0), QStringLiteral("b"));
        click(e->cmdNext());
        QCOMPARE(e->fieldText(0), QStringLiteral("c"));
        QCOMPARE(beeps, 0);
        // Already on "c", the last of a, b, c. The step is refused with a beep, and the editor
        // must remain on a real row and not on a position past the end.
        click(e->cmdNext());
        QCOMPARE(beeps, 1);
        QCOMPARE(e->fieldText(0), QStringLiteral("c"));
        QVERIFY(e->rsRecords().hasCurrentRow());
        click(e->cmdFirst());
        QCOMPARE(e->fieldText(0), QStringLiteral("a"));
        click(e->cmdPrevious());
        QCOMPARE(beeps, 2);
        QCOMPARE(e->fieldText(0), QStringLiteral("a"));
        // First and Last go to an end directly and do not beep, so the count stays at the two
        // refused steps.
        click(e->cmdLast());
        QCOMPARE(e->fieldText(0), QStringLiteral("c"));
        QCOMPARE(e->fieldText(1), QStringLiteral("https://c/"));
        QCOMPARE(beeps, 2);
        QCOMPARE(messages(f), 0);
        QCOMPARE(f.app.fakes.busy->states.last(), false);
    }

    // Each row starts on "b", the second of four, so a single step and a jump differ when going
    // down: "c" against "d". Going up, both end on "a".
    void browseKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("shown"); // from row "b" of a, b, c, d
        QTest::addColumn<int>("beeps");
        QTest::newRow("End") << int(Qt::Key_End) << 0 << "d" << 0;
        QTest::newRow("Home") << int(Qt::Key_Home) << 0 << "a" << 0;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0 << "a" << 0;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 0 << "a" << 0;
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << "c" << 0;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << "c" << 0;
        QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << int(Qt::ControlModifier) << "d" << 0;
        QTest::newRow("Ctrl+Page Down") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << "d" << 0;
        QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << int(Qt::ControlModifier) << "a" << 0;
        // With Shift held as well, the key moves by one row only, to "c". The jump to the end
        // needs Ctrl and no other modifier.
        QTest::newRow("Ctrl+Shift+Down is not Ctrl alone")
            << int(Qt::Key_Down) << int(Qt::ControlModifier | Qt::ShiftModifier) << "c" << 0;
        QTest::newRow("a letter is swallowed") << int(Qt::Key_X) << 0 << "b" << 0;
        QTest::newRow("Backspace is swallowed") << int(Qt::Key_Backspace) << 0 << "b" << 0;
    }

    void browseKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, shown);
        QFETCH(int, beeps);
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Bookmarks), StoreKind::Bookmarks, rowsTitled({"a", "b", "c", "d"}));
        db::RecordEditor *e = openEditor(f, StoreKind::Bookmarks);
        // Moves from "a" to "b", the starting row that the expected values assume.
        click(e->cmdNext());
        e->txtFields(0)->setFocus();
        QTest::keyClick(e->txtFields(0), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(e->fieldText(0), shown);
        QCOMPARE(f.app.fakes.beeper->beeps, beeps);
        QVERIFY(!e->bChanged());
        QCOMPARE(messages(f), 0);
        // The dialog sees the keys first wherever the focus is.
        click(e->cmdRefresh());
        QCOMPARE(e->fieldText(0), QStringLiteral("a"));
        // Sent to a button and not to a text box, End still goes to the last row, "d".
        QTest::keyClick(e->cmdRefresh(), Qt::Key_End);
        QCOMPARE(e->fieldText(0), QStringLiteral("d"));
    }

    // An empty store opens without a message. After that the buttons fall into two groups: First,
    // Last and Edit report a failure, while Next, Previous and Delete do nothing at all.
    void emptyStore_data() { addTwins(); }
    void emptyStore()
    {
        QFETCH(int, kind);
        const auto k = StoreKind(kind);
        UiFixture f;
        dbtest::makeStore(f.storePath(k), k);
        db::RecordEditor *e = openEditor(f, k);
        for (int i = 0; i < e->fieldBoxCount(); ++i)
            QCOMPARE(e->fieldText(i), QString());
        QCOMPARE(e->lblStatus()->text(), QStringLiteral("View record"));
        QCOMPARE(messages(f), 0);
        click(e->cmdFirst());
        QCOMPARE(messages(f), 1);
        click(e->cmdLast());
        QCOMPARE(messages(f), 2);
        click(e->cmdNext());
        // These three add neither a message nor a beep. The beep belongs to the ends of a set that
        // has rows, and here there is no row to stand on.
        click(e->cmdPrevious());
        click(e->cmdDelete());
        QCOMPARE(messages(f), 2);
        QCOMPARE(f.app.fakes.beeper->beeps, 0);
        click(e->cmdEdit());
        QCOMPARE(messages(f), 3);
        // Edit has nothing to work on, so after its message the editor must stay in the browse
        // state with the browse buttons.
        QVERIFY(e->browsing());
        QVERIFY(inBrowseButtons(e));
        QCOMPARE(f.app.fakes.busy->states.last(), false);
        // Add, then Cancel: still nothing to show.
        click(e->cmdAdd());
        QVERIFY(e->bAdding());
        // Something is typed before Cancel, so that the empty boxes afterwards show the input was
        // thrown away.
        QTest::keyClicks(e->txtFields(0), "typed");
        click(e->cmdCancel());
        QVERIFY(e->browsing());
        QCOMPARE(e->fieldText(0), QString());
        QCOMPARE(e->lblStatus()->text(), QStringLiteral("View record"));
        QCOMPARE(messages(f), 3);
        QCOMPARE(dbtest::allRows(f.storePath(k)).size(), 0);
    }

    // A new row goes to the end of the set that is already open and is sorted in only when the set
    // is read again. The title "a new page" is chosen to sort before "b" and "d", so the two
    // places differ.
    void addThenUpdateStaysAtTheEndUntilRefresh_data() { addTwins(); }
    void addThenUpdateStaysAtTheEndUntilRefresh()
    {
        QFETCH(int, kind);
        const auto k = StoreKind(kind);
        UiFixture f;
        dbtest::makeStore(f.storePath(k), k, rowsTitled({"b", "d"}));
        db::RecordEditor *e = openEditor(f, k);
        click(e->cmdAdd());
        QCOMPARE(e->lblStatus()->text(), QStringLiteral("Add record"));
        QVERIFY(e->bAdding());
        QVERIFY(inChangeButtons(e));
        for (int i = 0; i < e->fieldBoxCount(); ++i)
            QCOMPARE(e->fieldText(i), QString());
        // The focus goes to the title box after Add; the check is repeated because that may need
        // some events to be handled first.
        QTRY_COMPARE(QApplication::focusWidget(), e->txtFields(0));
        QTest::keyClicks(e->txtFields(0), "a new page");
        // Return moves on to the next box and does not save. For captures it is pressed once more
        // to reach the text box.
        QTest::keyClick(e->txtFields(0), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), e->txtFields(1));
        QTest::keyClicks(e->txtFields(1), "https://new.example/");
        if (k == StoreKind::Captures) {
            QTest::keyClick(e->txtFields(1), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), e->txtFields(2));
            QTest::keyClicks(e->txtFields(2), "captured words");
        }
        click(e->cmdUpdate());
        QCOMPARE(messages(f), 0);
        QVERIFY(e->browsing());
        QVERIFY(inBrowseButtons(e));
        QCOMPARE(e->lblStatus()->text(), QStringLiteral("View record"));
        // Shown at the end of the set, though its title sorts first.
        QCOMPARE(e->fieldText(0), QStringLiteral("a new page"));
        QCOMPARE(e->fieldText(1), QStringLiteral("https://new.example/"));
        // Being on the new row means being at the end, so Next beeps and stays, and Previous leads
        // to "d".
        click(e->cmdNext());
        QCOMPARE(f.app.fakes.beeper->beeps, 1);
        QCOMPARE(e->fieldText(0), QStringLiteral("a new page"));
        click(e->cmdPrevious());
        QCOMPARE(e->fieldText(0), QStringLiteral("d"));
        click(e->cmdFirst());
        QCOMPARE(e->fieldText(0), QStringLiteral("b"));
        // After Refresh it takes its place by title.
        click(e->cmdRefresh());
        // The refreshed set starts with the new row, and "d" is the last again.
        QCOMPARE(e->fieldText(0), QStringLiteral("a new page"));
        click(e->cmdLast());
        QCOMPARE(e->fieldText(0), QStringLiteral("d"));
        QCOMPARE(dbtest::titlesInOrder(f.storePath(k)), (QStringList{"a new page", "b", "d"}));
        const QList<QVariantList> rows = dbtest::allRows(f.storePath(k));
        // allRows gives the rows as stored, where the new one is last although its title comes
        // first in order.
        QCOMPARE(rows.last().at(1).toString(), QStringLiteral("https://new.example/"));
        if (k == StoreKind::Captures)
            QCOMPARE(rows.last().at(2).toString(), QStringLiteral("captured words"));
        QCOMPARE(f.app.fakes.busy->states.last(), false);
    }

    void addThenCancelReturnsToTheSavedRow()
    {
        UiFixture f;
        const QString path = f.storePath(StoreKind::Bookmarks);
        dbtest::makeStore(path, StoreKind::Bookmarks, rowsTitled({"a", "b", "c"}));
        db::RecordEditor *e = openEditor(f, StoreKind::Bookmarks);
        // Adding starts from the second row, so that returning to the saved position can be told
        // from simply going to the first.
        click(e->cmdNext());
        click(e->cmdAdd());
        QTest::keyClicks(e->txtFields(0), "zzz");
        QTest::keyClick(e->txtFields(0), Qt::Key_Return);
        QTest::keyClicks(e->txtFields(1), "https://zzz/");
        click(e->cmdCancel());
        QVERIFY(e->browsing());
        QVERIFY(inBrowseButtons(e));
        QCOMPARE(e->fieldText(0), QStringLiteral("b"));
        QCOMPARE(e->fieldText(1), QStringLiteral("https://b/"));
        QCOMPARE(dbtest::titlesInOrder(path), (QStringList{"a", "b", "c"}));
        // Next must lead to "c": the position in the set was restored together with the text in
        // the boxes.
        click(e->cmdNext());
        QCOMPARE(e->fieldText(0), QStringLiteral("c"));
        QCOMPARE(messages(f), 0);
    }

    void editThenCancelOrUpdate_data() { addTwins(); }
    void editThenCancelOrUpdate()
    {
        QFETCH(int, kind);
        const auto k = StoreKind(kind);
        UiFixture f;
        const QString path = f.storePath(k);
        dbtest::makeStore(path, k, rowsTitled({"a", "b"}));
        db::RecordEditor *e = openEditor(f, k);
        // The URL box is a single-line edit in both editors, so the same cast works for either
        // kind.
        auto *url = qobject_cast<QLineEdit *>(e->txtFields(1));

        click(e->cmdEdit());
        QCOMPARE(e->lblStatus()->text(), QStringLiteral("Edit record"));
        QVERIFY(e->bEditing());
        QVERIFY(inChangeButtons(e));
        url->setFocus();
        // With everything selected, the typed text replaces the old address instead of being added
        // to it.
        url->selectAll();
        QTest::keyClicks(url, "https://changed/");
        QCOMPARE(url->text(), QStringLiteral("https://changed/"));
        click(e->cmdCancel());
        // Cancel brings back the stored value, and the file is read as well to show that nothing
        // had been written meanwhile.
        QCOMPARE(url->text(), QStringLiteral("https://a/"));
        QCOMPARE(dbtest::allRows(path).at(0).at(1).toString(), QStringLiteral("https://a/"));
        QVERIFY(e->browsing());

        // The same edit again, this time saved. Starting from the cancelled one also shows that
        // Cancel leaves the editor fit for another Edit.
        click(e->cmdEdit());
        url->setFocus();
        url->selectAll();
        QTest::keyClicks(url, "https://changed/");
        click(e->cmdUpdate());
        QVERIFY(e->browsing());
        QCOMPARE(url->text(), QStringLiteral("https://changed/"));
        QCOMPARE(e->fieldText(0), QStringLiteral("a")); // an edited row stays where it is
        // Only the address may differ from the original row. For captures the untouched text
        // column has to survive the update.
        QCOMPARE(dbtest::allRows(path).at(0), (k == StoreKind::Bookmarks
                                                   ? QVariantList{"a", "https://changed/"}
                                                   : QVariantList{"a", "https://changed/", "a text"}));
        QCOMPARE(messages(f), 0);
        QList<bool> busy = f.app.fakes.busy->states;
        // The busy pointer must have been on at some time and must be off at the end; if it stayed
        // on, the user would be left with a waiting cursor.
        QVERIFY(busy.contains(true));
        QCOMPARE(busy.last(), false);
    }

    // Follows a, b, c down to nothing. Deleting "a" shows "b", deleting "c" at the end steps back
    // to "b", and deleting "b" leaves empty boxes.
    void deleteTheLastAndTheOnlyRow()
    {
        UiFixture f;
        const QString path = f.storePath(StoreKind::Bookmarks);
        dbtest::makeStore(path, StoreKind::Bookmarks, rowsTitled({"a", "b", "c"}));
        db::RecordEditor *e = openEditor(f, StoreKind::Bookmarks);
        click(e->cmdDelete()); // a middle-less first row: the next one shows
        QCOMPARE(e->fieldText(0), QStringLiteral("b"));
        click(e->cmdLast());
        click(e->cmdDelete()); // the last: the new last row shows
        QCOMPARE(e->fieldText(0), QStringLiteral("b"));
        QCOMPARE(dbtest::titlesInOrder(path), QStringList{"b"});
        click(e->cmdDelete()); // the only row: empty boxes
        QCOMPARE(e->fieldText(0), QString());
        QCOMPARE(e->fieldText(1), QString());
        QCOMPARE(e->lblStatus()->text(), QStringLiteral("View record"));
        QCOMPARE(dbtest::allRows(path).size(), 0);
        // With the last row gone, the editor must behave as it does on a store that was empty from
        // the start: Delete and Next do nothing, without message or beep.
        click(e->cmdDelete());
        click(e->cmdNext());
        QCOMPARE(messages(f), 0);
        QCOMPARE(f.app.fakes.beeper->beeps, 0);
    }

    // Three states times three boxes give nine rows. The captures are used because only they have
    // the third, multi-line box, where Return could otherwise insert a line.
    void enterAndEscapeInEachState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("box");
        for (const char *state : {"browse", "add", "edit"})
            for (int box = 0; box < 3; ++box)
                QTest::addRow("%s, box %d", state, box) << QString::fromLatin1(state) << box;
    }

    void enterAndEscapeInEachState()
    {
        QFETCH(QString, state);
        QFETCH(int, box);
        UiFixture f;
        const QString path = f.storePath(StoreKind::Captures);
        dbtest::makeStore(path, StoreKind::Captures, rowsTitled({"a"}));
        db::RecordEditor *e = openEditor(f, StoreKind::Captures);
        if (state == QLatin1String("add"))
            click(e->cmdAdd());
        else if (state == QLatin1String("edit"))
            click(e->cmdEdit());
        QWidget *target = e->txtFields(box);
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);
        // Remembered because the box holds different things by state: empty when adding, the row's
        // value otherwise.
        const QString before = e->fieldText(box);

        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(e->fieldText(box), before); // no new line, nothing typed
        if (state == QLatin1String("browse")) {
            // Browsing, Return is swallowed and the focus stays where it is.
            QCOMPARE(QApplication::focusWidget(), target);
        } else {
            QWidget *next = QApplication::focusWidget();
            QVERIFY(next != target);
            // When adding or editing, Return goes from box 0 to 1, from 1 to 2, and from 2 to the
            // Update button.
            QCOMPARE(next, box < 2 ? e->txtFields(box + 1) : static_cast<QWidget *>(e->cmdUpdate()));
            // Return has moved the focus away; it is put back so that Escape is tried in the box
            // this row is about.
            target->setFocus();
        }

        // Escape closes the editor only in the browse state. While adding or editing it must do
        // nothing, so that typed input is not lost to a stray key; Cancel is the way out there.
        QTest::keyClick(target, Qt::Key_Escape);
        if (state == QLatin1String("browse")) {
            QVERIFY(!e->isVisible());
            QVERIFY(!e->rsRecords().isOpen()); // the store is let go
        } else {
            QVERIFY(e->isVisible());
            QCOMPARE(e->browsing(), false);
            QVERIFY(inChangeButtons(e));
        }
        QCOMPARE(messages(f), 0);
        // Still one row in the "add" state too: neither key has saved the record begun there.
        QCOMPARE(dbtest::allRows(path).size(), 1);
    }

    void deleteKeyInBrowseIsReportedOnLeaving()
    {
        UiFixture f;
        const QString path = f.storePath(StoreKind::Bookmarks);
        dbtest::makeStore(path, StoreKind::Bookmarks, rowsTitled({"abc"}));
        db::RecordEditor *e = openEditor(f, StoreKind::Bookmarks);
        auto *title = qobject_cast<QLineEdit *>(e->txtFields(0));
        title->setFocus();
        QTRY_VERIFY(title->hasFocus());
        // Letters are swallowed in the browse state, so text and changed flag stay as they were.
        QTest::keyClicks(title, "xyz");
        QCOMPARE(title->text(), QStringLiteral("abc"));
        QVERIFY(!e->bChanged());
        // The cursor is set to the start so that Delete removes the "a" and the result is known to
        // be "bc".
        title->setCursorPosition(0);
        QTest::keyClick(title, Qt::Key_Delete);
        QCOMPARE(title->text(), QStringLiteral("bc"));
        QVERIFY(e->bChanged());
        // Leaving the box is what brings the message. It also clears the changed flag, so the same
        // change is not reported twice, and the store keeps "abc".
        QTest::keyClick(title, Qt::Key_Tab);
        QTRY_VERIFY(!title->hasFocus());
        QCOMPARE(messages(f), 1);
        QVERIFY(!e->bChanged());
        QCOMPARE(dbtest::titlesInOrder(path), QStringList{"abc"});
    }

    void typedLengthLimits()
    {
        UiFixture f;
        // Three times as long as the 100 characters that can be typed. The limit applies to typing
        // and must not shorten what is already stored when it is shown.
        const QString longTitle = QStringLiteral("L").repeated(300);
        dbtest::makeStore(f.storePath(StoreKind::Captures), StoreKind::Captures,
                          {{longTitle, "https://long/", "long text"}});
        db::RecordEditor *e = openEditor(f, StoreKind::Captures);
        // A stored value longer than the typed limit is shown whole.
        QCOMPARE(e->fieldText(0), longTitle);
        click(e->cmdAdd());
        // Of the 150 letters typed, the first 100 stay; the row read back below confirms it. The
        // address box is treated the same way.
        QTest::keyClicks(e->txtFields(0), QStringLiteral("t").repeated(150));
        QCOMPARE(e->fieldText(0).size(), db::RecordEditor::FieldMaxLength);
        QTest::keyClick(e->txtFields(0), Qt::Key_Return);
        QTest::keyClicks(e->txtFields(1), QStringLiteral("u").repeated(130));
        QCOMPARE(e->fieldText(1).size(), db::RecordEditor::FieldMaxLength);
        QTest::keyClick(e->txtFields(1), Qt::Key_Return);
        // The page text has no such limit, so all 2000 characters must arrive in the box and in
        // the store.
        QTest::keyClicks(e->txtFields(2), QStringLiteral("w").repeated(2000));
        QCOMPARE(e->fieldText(2).size(), 2000);
        // Enter leaves the text for Update, and Enter there saves.
        QTest::keyClick(e->txtFields(2), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e->cmdUpdate()));
        QTest::keyClick(e->cmdUpdate(), Qt::Key_Return);
        QVERIFY(e->browsing());
        QCOMPARE(messages(f), 0);
        const QList<QVariantList> rows = dbtest::allRows(f.storePath(StoreKind::Captures));
        QCOMPARE(rows.size(), 2);
        // The row with the long title was stored first, so the new one is at index 1.
        QCOMPARE(rows[1][0].toString(), QStringLiteral("t").repeated(100));
        QCOMPARE(rows[1][2].toString().size(), 2000);
    }

    void refusedRowKeepsTheAddState()
    {
        UiFixture f;
        const QString path = f.storePath(StoreKind::Bookmarks);
        dbtest::makeStore(path, StoreKind::Bookmarks, rowsTitled({"a"}));
        db::RecordEditor *e = openEditor(f, StoreKind::Bookmarks);
        click(e->cmdAdd());
        QTest::keyClicks(e->txtFields(0), "new");
        {
            // The lock is held only during the first Update. That attempt fails with one message,
            // and the typed record must stay in the boxes with the editor still adding.
            dbtest::StoreLocker locker(path);
            QVERIFY(locker.locked());
            click(e->cmdUpdate());
        }
        QCOMPARE(messages(f), 1);
        QVERIFY(e->bAdding());
        QVERIFY(inChangeButtons(e));
        QCOMPARE(e->fieldText(0), QStringLiteral("new"));
        QCOMPARE(f.app.fakes.busy->states.last(), false);
        // Saved once the other program lets go.
        click(e->cmdUpdate());
        // Still one message, so the second attempt went through without the user typing anything
        // again.
        QCOMPARE(messages(f), 1);
        QVERIFY(e->browsing());
        QCOMPARE(dbtest::titlesInOrder(path), (QStringList{"a", "new"}));
    }

    // Two stores times four failures, eight rows in all. The read-only store is not among them,
    // because it can be shown and has a test of its own.
    void badStores_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("badness");
        for (auto k : {StoreKind::Bookmarks, StoreKind::Captures})
            for (const char *badness : {"missing", "not a database", "no tURL", "locked"})
                QTest::addRow("%s, %s", qPrintable(db::storeFileName(k)), badness) << int(k) << QString::fromLatin1(badness);
    }

    void badStores()
    {
        QFETCH(int, kind);
        QFETCH(QString, badness);
        const auto k = StoreKind(kind);
        UiFixture f;
        const QString path = f.storePath(k);
        dbtest::makeBadStore(path, k, badness);
        const QByteArray before = dbtest::fileBytes(path);
        f.frame();
        db::RecordEditor *e = nullptr;
        {
            // Only the opening happens under the lock. It is gone when the buttons are clicked,
            // yet they are still expected to fail: an editor that could not open its store does
            // not recover by itself.
            std::unique_ptr<dbtest::StoreLocker> locker;
            if (badness == QLatin1String("locked")) {
                locker = std::make_unique<dbtest::StoreLocker>(path);
                QVERIFY(locker->locked());
            }
            e = openEditor(f, k);
        }
        QCOMPARE(messages(f), 1);
        for (int i = 0; i < e->fieldBoxCount(); ++i)
            QCOMPARE(e->fieldText(i), QString());
        QCOMPARE(e->lblStatus()->text(), QStringLiteral("View record"));
        int expected = 1;
        // Each of these six reports its failure once and leaves the editor browsing, so the count
        // runs from 2 up to 7. Next and Previous belong here, unlike on an empty store, where they
        // keep silent.
        for (QPushButton *b : {e->cmdAdd(), e->cmdEdit(), e->cmdFirst(), e->cmdLast(), e->cmdNext(), e->cmdPrevious()}) {
            click(b);
            ++expected;
            QVERIFY2(messages(f) == expected, qPrintable(b->objectName()));
            QVERIFY2(e->browsing(), qPrintable(b->objectName()));
        }
        click(e->cmdDelete());
        // Delete and Refresh add no message, and the count stays at 7.
        click(e->cmdRefresh());
        QCOMPARE(messages(f), expected);
        QCOMPARE(f.app.fakes.beeper->beeps, 0);
        click(e->cmdClose());
        QVERIFY(!e->isVisible());
        // The file must be byte for byte what it was, and a missing one must not have been created
        // by the attempt to open it.
        QCOMPARE(dbtest::fileBytes(path), before);
        QCOMPARE(QFileInfo::exists(path), badness != QLatin1String("missing"));
    }

    void readOnlyStoreIsShownNotChanged()
    {
        UiFixture f;
        const QString path = f.storePath(StoreKind::Bookmarks);
        dbtest::makeBadStore(path, StoreKind::Bookmarks, "read-only");
        const QByteArray before = dbtest::fileBytes(path);
        db::RecordEditor *e = openEditor(f, StoreKind::Bookmarks);
        QCOMPARE(messages(f), 0);
        QCOMPARE(e->fieldText(0), QStringLiteral("kept"));
        // Add and Edit are refused at the click, each with a message, before anything can be typed
        // that could not be saved.
        click(e->cmdAdd());
        QCOMPARE(messages(f), 1);
        click(e->cmdEdit());
        QCOMPARE(messages(f), 2);
        QVERIFY(e->browsing());
        click(e->cmdDelete());
        // Delete adds no message here, and the Refresh after it shows that the row is still there.
        QCOMPARE(messages(f), 2);
        click(e->cmdRefresh());
        QCOMPARE(e->fieldText(0), QStringLiteral("kept"));
        QCOMPARE(dbtest::fileBytes(path), before);
    }

    // Adding or editing, ended by saving or by cancelling, in both editors: eight ways through the
    // change state and back.
    void keepsItsSizeAcrossTheStates_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<bool>("saving");
        for (const int kind : {int(StoreKind::Bookmarks), int(StoreKind::Captures)}) {
            const char *twin = kind == int(StoreKind::Bookmarks) ? "dbURL" : "dbWebCapt";
            QTest::addRow("%s add, update", twin) << kind << true << true;
            QTest::addRow("%s add, cancel", twin) << kind << true << false;
            QTest::addRow("%s edit, update", twin) << kind << false << true;
            QTest::addRow("%s edit, cancel", twin) << kind << false << false;
        }
    }

    // Back in the browse state, every button is where it was: a click meant
    // for Refresh must not land on Delete.
    void keepsItsSizeAcrossTheStates()
    {
        QFETCH(int, kind);
        QFETCH(bool, adding);
        QFETCH(bool, saving);
        const auto k = StoreKind(kind);
        UiFixture f;
        dbtest::makeStore(f.storePath(k), k, rowsTitled({"a", "b"}));
        db::RecordEditor *e = openEditor(f, k);
        // Taken before any button is hidden, as the measure for the return to the browse state.
        const QSize size = e->size();
        const QRect refresh = e->cmdRefresh()->geometry();
        click(adding ? e->cmdAdd() : e->cmdEdit());
        QVERIFY(inChangeButtons(e));
        // Gives Update a change to save; with Cancel it is thrown away.
        QTest::keyClicks(e->txtFields(0), "c");
        click(saving ? e->cmdUpdate() : e->cmdCancel());
        QVERIFY(inBrowseButtons(e));
        QCOMPARE(messages(f), 0);
        // Hiding and showing buttons can leave layout work waiting in the event queue. It is
        // carried out here so that the comparison sees the final places.
        QApplication::sendPostedEvents();
        QCOMPARE(e->size(), size);
        QCOMPARE(e->cmdRefresh()->geometry(), refresh);
    }

    void resizeFollowsTheWidth_data()
    {
        QTest::addColumn<int>("widthPixels");
        QTest::newRow("600 pixels") << 600;
        QTest::newRow("900 pixels") << 900;
    }

    // The status label takes up what the arrows leave, so a wider window makes it longer and
    // pushes Next and Last to the right.
    void resizeFollowsTheWidth()
    {
        QFETCH(int, widthPixels);
        UiFixture f;
        dbtest::makeStore(f.storePath(StoreKind::Bookmarks), StoreKind::Bookmarks, rowsTitled({"a"}));
        db::RecordEditor *e = openEditor(f, StoreKind::Bookmarks);
        e->resize(widthPixels, e->height());
        QTRY_COMPARE(e->width(), widthPixels);
        // The places are worked out in twips and turned back into pixels, so the test rounds where
        // the layout does. At 15 twips to a pixel, 600 pixels are 9000 twips: the status is 7500
        // wide, Next begins at 8200 and Last at 8540.
        const int width = pixelsToTwips(widthPixels);
        QCOMPARE(e->lblStatus()->width(), twipsToPixels(width - 1500));
        QCOMPARE(e->cmdNext()->x(), twipsToPixels(width - 1500 + 700));
        QCOMPARE(e->cmdLast()->x(), twipsToPixels(width - 1500 + 700 + 340));
        // Left to right: First, Previous, the status, Next, Last.
        QVERIFY(e->cmdFirst()->x() < e->cmdPrevious()->x());
        QVERIFY(e->cmdPrevious()->geometry().right() < e->lblStatus()->x());
        QVERIFY(e->lblStatus()->geometry().right() <= e->cmdNext()->x());
        QVERIFY(e->cmdNext()->x() < e->cmdLast()->x());
    }

    void openedModallyFromTheMenu_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("form");
        QTest::newRow("Edit URL DB") << "eURL" << "dbURL";
        QTest::newRow("Edit Text DB") << "etext" << "dbWebCapt";
    }

    void openedModallyFromTheMenu()
    {
        QFETCH(QString, item);
        QFETCH(QString, form);
        UiFixture f;
        const StoreKind k = form == QLatin1String("dbURL") ? StoreKind::Bookmarks : StoreKind::Captures;
        const QString path = f.storePath(k);
        dbtest::makeStore(path, k, rowsTitled({"a", "b"}));
        MainFrame *frame = f.frame();
        db::PageDatabases *d = f.databases();

        QStringList seen;
        // The trigger does not return until the editor is closed, so the steps inside it are
        // queued beforehand with a zero timer and run in the editor's own event loop. The
        // references they hold stay valid because trigger is still on the stack.
        const auto inside = [&](bool byEscape) {
            QTimer::singleShot(0, [&, byEscape] {
                auto *e = qobject_cast<db::RecordEditor *>(QApplication::activeModalWidget());
                if (!e) {
                    // Noted instead of checked on the spot, as a failed check would only leave the
                    // lambda; the comparison of seen at the end then fails.
                    seen << "no modal editor";
                    return;
                }
                seen << e->objectName() + ":" + e->fieldText(0);
                // Moves off the first row before closing. If the second opening reused the old
                // editor or its position, it would show "b" instead of "a".
                click(e->cmdNext());
                if (byEscape)
                    QTest::keyClick(e->txtFields(0), Qt::Key_Escape);
                else
                    click(e->cmdClose());
            });
            frame->menuItem(item)->trigger();
        };
        inside(false);
        // Closed: unloaded, the store let go, and the next opening starts afresh.
        QTRY_VERIFY(!(k == StoreKind::Bookmarks ? d->dbURL() : d->dbWebCapt()));
        {
            // Getting the lock proves that the closed editor no longer holds the store open. It is
            // released again before the second opening.
            dbtest::StoreLocker locker(path);
            QVERIFY(locker.locked());
        }
        // The second round closes with Escape, so both ways out of the modal editor are used.
        inside(true);
        QCOMPARE(seen, (QStringList{form + ":a", form + ":a"}));
        QCOMPARE(messages(f), 0);
    }

    void closeBoxSavesNothing()
    {
        UiFixture f;
        const QString path = f.storePath(StoreKind::Bookmarks);
        dbtest::makeStore(path, StoreKind::Bookmarks, rowsTitled({"a"}));
        db::RecordEditor *e = openEditor(f, StoreKind::Bookmarks);
        click(e->cmdAdd());
        QTest::keyClicks(e->txtFields(0), "unsaved");
        QTest::keyClick(e->txtFields(0), Qt::Key_Return);
        // This box keeps the focus, so closing meets a change that has not been through the
        // leaving of the box. It must be dropped without a message, and the half-typed record must
        // not reach the store.
        QTest::keyClicks(e->txtFields(1), "https://typed-not-left/"); // changed, not left
        QVERIFY(e->bChanged());
        QVERIFY(e->close());
        QVERIFY(!e->isVisible());
        QCOMPARE(dbtest::titlesInOrder(path), QStringList{"a"});
        QCOMPARE(messages(f), 0);
    }
};

// As in the other tests with Q_OBJECT classes in a source file, the moc output is included after
// the class it describes.
PATHLARK_TEST(RecordEditorTest)
#include "test_record_editors.moc"
