// SPDX-License-Identifier: GPL-3.0-or-later
// The record set: navigation, the edit buffer, bookmarks, deletes, requery,
// values and types, on real store files.
#include "store/database.h"
#include "store/page_stores.h"
#include "store/record_set.h"
#include "db_test_support.h"
#include "support/test_registry.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using db::FieldType;

namespace {

// A capture store with the given rows, and the editor's record set open on it.
struct StoreFixture {
    // Members are destroyed in reverse order, so the record set and the database go before the
    // directory that holds their file. Moving this below them would have the directory deleted
    // while the file is still open.
    QTemporaryDir dir;
    QString path;
    db::Database database;
    db::RecordSet records;

    // Writes the rows to a new store file, opens it and moves the set the statement gives into
    // records. A false result means one of these steps failed; callers wrap the call in QVERIFY,
    // which ends the test before it can use a set that was not opened.
    bool open(const QList<dbtest::Row> &rows, const char *statement = db::kCaptureStatement)
    {
        path = dir.filePath(QStringLiteral("webcapt.mdb"));
        dbtest::makeStore(path, db::StoreKind::Captures, rows);
        // makeStore hands nothing back here, so a check that failed inside it shows only in Qt
        // Test's own state. Without this line the fixture would go on with a half-made file.
        if (QTest::currentTestFailed())
            return false;
        if (!database.open(path))
            return false;
        db::Result<db::RecordSet> opened = database.openRecordset(QString::fromLatin1(statement));
        if (!opened) {
            // The caller's QVERIFY can report no more than a false result, so the reason is
            // printed here.
            qWarning("%s", qPrintable(opened.message()));
            return false;
        }
        records = std::move(*opened);
        return true;
    }

    // The current row's title, or the error message in angle brackets if it cannot be read. A
    // failed read so shows up as text in a QCOMPARE report instead of passing for an empty title.
    // A Null title does come back as an empty string.
    QString title() const
    {
        const db::Result<QVariant> v = records.value(0);
        return v ? v->toString() : QStringLiteral("<%1>").arg(v.message());
    }
};

// Stored in an order that is not the title order: the file holds charlie, Alpha, bravo, while the
// set shows Alpha, bravo, charlie. Tests that read the file by position depend on this: Alpha is
// row 0 of the set but row 1 of dbtest::allRows.
const QList<dbtest::Row> threeRows = {
    {QStringLiteral("charlie"), QStringLiteral("https://c.example/"), QStringLiteral("text c")},
    {QStringLiteral("Alpha"), QStringLiteral("https://a.example/"), QStringLiteral("text a")},
    {QStringLiteral("bravo"), QStringLiteral("https://b.example/"), QStringLiteral("text b")},
};

} // namespace

// Qt Test runs the private slots one by one, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. The tests make their own temporary store, so they share no file
// and can run in whatever order or alone.
class RecordSetTest : public dbtest::StoreTestCase {
    Q_OBJECT

private slots:
    void emptyStoreHasNoCurrentRow();
    void opensOnFirstRowInTitleOrder();
    void caselessOrderOfEveryKindOfTitle_data();
    void caselessOrderOfEveryKindOfTitle();
    void caselessOrderOfValuesOfEveryType_data();
    void caselessOrderOfValuesOfEveryType();
    void movesStopAtBothEnds();
    void addedRowStaysAtEndUntilRequery();
    void addToEmptyStore();
    void editWritesOnlyOnUpdate();
    void editWithoutCurrentRowFails();
    void pendingChangeDroppedByMove_data();
    void pendingChangeDroppedByMove();
    void cancelUpdateDropsBuffer();
    void failedUpdateWritesNothingAndStaysPending();
    void tooLongValueRefusedWhenSet();
    void bookmarkRoundTrip();
    void deleteMiddleLastAndOnlyRow();
    void requerySeesOtherWritersOnFirstRow();
    void fieldsByNameIndexAndType();
    void nullValues();
    void binaryColumnType();
    void statementsThatCannotBeRecordSets_data();
    void statementsThatCannotBeRecordSets();
    void parametersAreBound();
    void closingTheDatabaseEndsItsSets();
    void setOutlivesItsDatabaseObject();
};

// An empty set is at both ends at once and its moves fail instead of landing on an end. Reads,
// bookmarks, deletes and edits are refused for want of a row, while AddNew still works because it
// needs none.
void RecordSetTest::emptyStoreHasNoCurrentRow()
{
    StoreFixture f;
    QVERIFY(f.open({}));
    QVERIFY(f.records.bof());
    QVERIFY(f.records.eof());
    QCOMPARE(f.records.recordCount(), 0);
    QVERIFY(!f.records.hasCurrentRow());
    QVERIFY(!f.records.moveFirst());
    QVERIFY(!f.records.moveLast());
    QVERIFY(!f.records.moveNext());
    QVERIFY(!f.records.movePrevious());
    QVERIFY(!f.records.value(0));
    QVERIFY(!f.records.bookmark());
    QVERIFY(!f.records.deleteCurrent());
    const db::Status edit = f.records.edit();
    QVERIFY(!edit);
    QCOMPARE(edit.message(), QStringLiteral("No current record."));
    QVERIFY(f.records.bof() && f.records.eof());
    // A failing move still drops a pending add (how the editor cancels an add
    // on an empty store).
    QVERIFY(f.records.addNew());
    QVERIFY(f.records.setValue(0, QStringLiteral("dropped")));
    QVERIFY(!f.records.moveFirst());
    QVERIFY(!f.records.update());
    // Update could have failed for some other reason; a refused setValue as well shows that the
    // buffer itself is gone.
    QVERIFY(!f.records.setValue(0, QStringLiteral("no buffer")));
    QCOMPARE(dbtest::allRows(f.path).size(), 0);
}

// No move is made before the first title is read, so opening the set must itself put it on the
// first row. The rows were stored with charlie first, so the order seen comes from the statement
// and not from the file.
void RecordSetTest::opensOnFirstRowInTitleOrder()
{
    StoreFixture f;
    QVERIFY(f.open(threeRows));
    QCOMPARE(f.records.recordCount(), 3);
    QVERIFY(!f.records.bof());
    QVERIFY(!f.records.eof());
    QCOMPARE(f.title(), QStringLiteral("Alpha"));
    QVERIFY(f.records.moveNext());
    QCOMPARE(f.title(), QStringLiteral("bravo"));
    QVERIFY(f.records.moveNext());
    QCOMPARE(f.title(), QStringLiteral("charlie"));
}

// Covers a set read with the index in place, one read without it, and one whose titles leave
// nothing to put right. The first two must give the same kind of result from the same titles.
void RecordSetTest::caselessOrderOfEveryKindOfTitle_data()
{
    QTest::addColumn<bool>("withIndex");
    QTest::addColumn<bool>("plainOnly"); // only titles NOCASE already orders right: nothing to sort
    QTest::newRow("along the NOCASE index") << true << false;
    QTest::newRow("index dropped by another tool") << false << false;
    QTest::newRow("ASCII titles and Null only") << true << true;
}

// The editors' set reads titles in SQLite's NOCASE order and sorts only the
// titles that order gets wrong: the result must be the program's caseless
// order exactly, ties by row id, as SQLite gives it with the collation.
void RecordSetTest::caselessOrderOfEveryKindOfTitle()
{
    QFETCH(bool, withIndex);
    QFETCH(bool, plainOnly);
    QStringList titles = {
        QStringLiteral("eclair"), QStringLiteral("\u00C9clair"), QStringLiteral("\u00E9clair"),
        QStringLiteral("Ezra"), QStringLiteral("ezra"), QStringLiteral("EZRA"), QStringLiteral("\u03A3\u03BF\u03C6"),
        QStringLiteral("\u03C3\u03BF\u03C6"), QStringLiteral("\u03C2\u03BF\u03C6"), QStringLiteral("\u03C3a"),
        QStringLiteral("\u212Aelvin"), QStringLiteral("kelvin"), QStringLiteral("Kz"), QStringLiteral("stra\u00DFe"),
        QStringLiteral("STRA\u1E9EE"), QStringLiteral("strasse"), QStringLiteral("Zebra"), QStringLiteral("\u00E0 la"),
        QStringLiteral("_under"), QStringLiteral("[bracket"), QStringLiteral("a"), QStringLiteral("A"),
        QStringLiteral("\U0001F600 face"), QStringLiteral("\U00010400 Deseret"), QStringLiteral("\U00010428 deseret"),
        // A start NOCASE reads rightly, then a letter that folds.
        QStringLiteral("\u00E9t\u00C9"), QStringLiteral("\u00E9t\u00E9"), QStringLiteral("ab\u03A3c"),
        QStringLiteral("AB\u03C3b"), QStringLiteral("ab\u00E9\U00010400"), QStringLiteral("ab\u00E9\U00010428"),
        // Letters that fold after a long run of ASCII, the first also after
        // a letter that does not.
        QStringLiteral("\u00E9 then a long run of words \u00C9nd"), QStringLiteral("\u00E9 then a long run of words \u00E9nd"),
        QStringLiteral("a long run of plain words, \u03A3x"), QStringLiteral("A LONG RUN OF PLAIN WORDS, \u03C3a"),
        QString(),
    };
    // Drops a title if it has a single UTF-16 unit from 0x80 up, which takes in the surrogate
    // halves of emoji and Deseret letters. The null string has no characters, so any_of is false
    // for it and it stays: that is the Null row of this case.
    if (plainOnly) {
        titles.removeIf([](const QString &t) {
            return std::any_of(t.begin(), t.end(), [](QChar c) { return c.unicode() >= 0x80; });
        });
    }
    QList<dbtest::Row> rows;
    // The URL is a label for the row: u3, u4 and u5 are Ezra, ezra and EZRA. Comparing URLs shows
    // the order among titles that are equal when case is ignored, which comparing titles could not
    // show as plainly.
    for (int i = 0; i < titles.size(); ++i) {
        rows.append({titles.at(i).isNull() ? QVariant() : QVariant(titles.at(i)), QStringLiteral("u%1").arg(i),
                     QVariant()});
    }
    StoreFixture f;
    // The store is set up by hand here, not with StoreFixture::open, because the odd rows must be
    // added and the index dropped before the record set is opened.
    f.path = f.dir.filePath(QStringLiteral("webcapt.mdb"));
    dbtest::makeStore(f.path, db::StoreKind::Captures, rows);
    QVERIFY(f.database.open(f.path));
    // What other tools can write: malformed UTF-8, NUL inside, a blob, text
    // that looks like a number.
    if (!plainOnly) {
        // CAST from a blob to TEXT keeps the bytes as they are, which is how text that is not
        // valid UTF-8 gets into the file; blob1 and blob2 have no CAST and go in as blobs. As
        // text, '10' sorts before '9'. The URLs again label the rows.
        QVERIFY(f.database.execute(QStringLiteral(
            "INSERT INTO tURL (Title, URL) VALUES (CAST(x'61ff62' AS TEXT), 'bad1'), (CAST(x'61fe62' AS TEXT), "
            "'bad2'), (CAST(x'c3' AS TEXT), 'bad3'), (CAST(x'610078' AS TEXT), 'nul1'), (CAST(x'610079' AS TEXT), "
            "'nul2'), (x'0041', 'blob1'), (x'00', 'blob2'), ('10', 'number'), ('9', 'number2'), "
            "(CAST(x'61206c6f6e672072756e206f6620776f726473c3a9007a' AS TEXT), 'nul3'), "
            "(CAST(x'61206c6f6e672072756e206f6620776f726473c3a90061' AS TEXT), 'nul4'), "
            "(CAST(x'61206c6f6e672072756e206f6620776f72647300ff' AS TEXT), 'nul5'), "
            "(CAST(x'61206c6f6e672072756e206f6620776f72647300c3' AS TEXT), 'nul6')")));
    }
    if (!withIndex)
        QVERIFY(f.database.execute(QStringLiteral("DROP INDEX tURL_Title_nocase")));
    // The reference order comes from SQLite itself, sorting with the program's collation and with
    // the row id spelled out as the tie-break. The set is then held to this list, so no order is
    // written out by hand.
    QStringList expected;
    QVERIFY(f.database.forEachRow(QStringLiteral("select URL from tURL order by Title collate PATHLARK_NOCASE, rowid"),
                                  {}, [&expected](const QVariantList &row) {
                                      expected.append(row.at(0).toString());
                                      return true;
                                  }));
    db::Result<db::RecordSet> opened = f.database.openRecordset(QString::fromLatin1(db::kCaptureStatement));
    QVERIFY2(opened.ok(), qPrintable(opened.message()));
    QStringList seen;
    // The loop relies on moveNext succeeding from the last row, where it lands on EOF; a failure
    // would mean a row could not be reached. Field 1 is the URL, the label compared with the
    // reference.
    while (!opened->eof()) {
        seen.append(opened->value(1)->toString());
        QVERIFY(opened->moveNext());
    }
    QCOMPARE(seen, expected);
}

// Ids follow the order of the literals from 1. For the first row the Nulls come first by Id, 2 and
// 9, then the numbers by value: 8 (-3), 1 (2.5), 4 and 13 (both 10). The texts follow, and the
// blobs end the list by their bytes, 11 (x'00') before 6 (x'0041').
void RecordSetTest::caselessOrderOfValuesOfEveryType_data()
{
    QTest::addColumn<QString>("values"); // the rows' titles, as SQL literals
    // Nulls and numbers sort before every text and blobs after, as SQLite
    // sorts them; the texts NOCASE gets wrong are merged in between.
    QTest::newRow("texts kept and keyed, between numbers and blobs")
        << QStringLiteral("(2.5), (NULL), ('b'), (10), ('\u00C9t\u00E9'), (x'0041'), ('a'), (-3), (NULL), ('A'), "
                          "(x'00'), ('\u00E9t\u00C9'), (10), ('z')");
    QTest::newRow("every text keyed") << QStringLiteral("(x'01'), ('\u00C9'), (7), ('\u03A3'), (NULL), ('\u00C0b')");
    // With no text to place, the expected Ids are 3 (Null), 5 (1.5), 2 (4), 4 (x'01') and 1
    // (x'02').
    QTest::newRow("no text") << QStringLiteral("(x'02'), (4), (NULL), (x'01'), (1.5)");
}

// A table another tool made, whose Title has no type: it holds numbers and
// blobs as they are, and the set orders them as SQLite does.
void RecordSetTest::caselessOrderOfValuesOfEveryType()
{
    QFETCH(QString, values);
    StoreFixture f;
    QVERIFY(f.open({}));
    // INTEGER PRIMARY KEY makes Id another name for the row id, so values inserted in order get
    // Ids in order, and sorting ties by Id is the same as sorting them by row id.
    QVERIFY(f.database.execute(QStringLiteral("CREATE TABLE loose (Title, Id INTEGER PRIMARY KEY)")));
    QVERIFY(f.database.execute(QStringLiteral("CREATE INDEX loose_nocase ON loose (Title COLLATE NOCASE)")));
    // The values are lists of SQL literals from the data function, so they are put into the
    // statement as text; a bound parameter could stand for one value but not for a list of rows.
    QVERIFY(f.database.execute(QStringLiteral("INSERT INTO loose (Title) VALUES %1").arg(values)));
    QList<qint64> expected;
    QVERIFY(f.database.forEachRow(QStringLiteral("select Id from loose order by Title collate PATHLARK_NOCASE, Id"),
                                  {}, [&expected](const QVariantList &row) {
                                      expected.append(row.at(0).toLongLong());
                                      return true;
                                  }));
    // This statement names no tie-break, unlike the reference query above. The set must therefore
    // put equal titles, such as the two Nulls or 'a' and 'A', in row id order by itself.
    db::Result<db::RecordSet> opened =
        f.database.openRecordset(QStringLiteral("select Id, Title from loose order by Title collate PATHLARK_NOCASE"));
    QVERIFY2(opened.ok(), qPrintable(opened.message()));
    // Checked before the walk so that a row lost or taken twice while the texts are merged in
    // shows as a wrong count.
    QCOMPARE(opened->recordCount(), int(expected.size()));
    QList<qint64> seen;
    while (!opened->eof()) {
        seen.append(opened->value(0)->toLongLong());
        QVERIFY(opened->moveNext());
    }
    QCOMPARE(seen, expected);
}

// The set has one position past each end. Moving onto it succeeds and turns eof or bof on; moving
// further the same way is an error that leaves the position as it is.
void RecordSetTest::movesStopAtBothEnds()
{
    StoreFixture f;
    QVERIFY(f.open(threeRows));
    QVERIFY(f.records.moveLast());
    QCOMPARE(f.title(), QStringLiteral("charlie"));
    QVERIFY(f.records.moveNext());
    QVERIFY(f.records.eof());
    QVERIFY(!f.records.bof());
    QVERIFY(!f.records.value(0));
    QVERIFY(!f.records.moveNext()); // past EOF is an error
    // One step back is enough to reach charlie again, so the refused move did not count as a
    // second step past the end.
    QVERIFY(f.records.movePrevious());
    QCOMPARE(f.title(), QStringLiteral("charlie"));

    QVERIFY(f.records.moveFirst());
    QVERIFY(f.records.movePrevious());
    QVERIFY(f.records.bof());
    QVERIFY(!f.records.eof());
    QVERIFY(!f.records.movePrevious());
    // The same at the front: after the refused move, a single moveNext is back on the first row.
    QVERIFY(f.records.moveNext());
    QCOMPARE(f.title(), QStringLiteral("Alpha"));
}

// Follows a new row through its life in the set. After Update the set reads Alpha, bravo, charlie,
// Aardvark; after Requery it reads Aardvark, Alpha, bravo, charlie. The file has the row from
// Update on.
void RecordSetTest::addedRowStaysAtEndUntilRequery()
{
    StoreFixture f;
    QVERIFY(f.open(threeRows));
    QVERIFY(f.records.moveNext()); // on "bravo"
    const QByteArray bravo = *f.records.bookmark();
    QVERIFY(f.records.addNew());
    // During the add the bookmark is still the row that was current.
    QCOMPARE(*f.records.bookmark(), bravo);
    // Field names are matched without regard to case: the column is URL and is set here as url.
    QVERIFY(f.records.setValue(QStringLiteral("Title"), QStringLiteral("Aardvark")));
    QVERIFY(f.records.setValue(QStringLiteral("url"), QStringLiteral("https://aa.example/")));
    QVERIFY(f.records.update());
    QCOMPARE(f.records.recordCount(), 4);
    // The buffer went with the Update: a second one has nothing to add.
    QVERIFY(!f.records.update());
    QCOMPARE(dbtest::allRows(f.path).size(), 4);
    // The row current before AddNew is current again.
    QCOMPARE(f.title(), QStringLiteral("bravo"));
    // The new row is last, although it sorts first.
    QVERIFY(f.records.moveLast());
    QCOMPARE(f.title(), QStringLiteral("Aardvark"));
    QCOMPARE(f.records.value(QStringLiteral("URL"))->toString(), QStringLiteral("https://aa.example/"));
    QVERIFY(f.records.value(2)->isNull()); // Text was never set

    // Requery runs the statement again, which sorts the new row into its place, and goes to the
    // first row; the earlier position on the last row is not kept.
    QVERIFY(f.records.requery());
    QCOMPARE(f.records.recordCount(), 4);
    QCOMPARE(f.title(), QStringLiteral("Aardvark"));
    QVERIFY(f.records.moveLast());
    QCOMPARE(f.title(), QStringLiteral("charlie"));
    QCOMPARE(dbtest::titlesInOrder(f.path),
             QStringList({"Aardvark", "Alpha", "bravo", "charlie"}));
}

// With no row current before AddNew there is none to go back to, so the test moves before it
// reads. Both ends must then lead to the same single row.
void RecordSetTest::addToEmptyStore()
{
    StoreFixture f;
    QVERIFY(f.open({}));
    QVERIFY(f.records.addNew());
    QVERIFY(f.records.setValue(0, QStringLiteral("only")));
    QVERIFY(f.records.update());
    QCOMPARE(f.records.recordCount(), 1);
    QVERIFY(f.records.moveLast());
    QCOMPARE(f.title(), QStringLiteral("only"));
    QVERIFY(f.records.moveFirst());
    QCOMPARE(f.title(), QStringLiteral("only"));
}

// An edit lives in the buffer until Update. The current row is Alpha, which is row 1 in the file
// because charlie was stored before it; column 1 of that row is its URL.
void RecordSetTest::editWritesOnlyOnUpdate()
{
    StoreFixture f;
    QVERIFY(f.open(threeRows));
    QVERIFY(f.records.edit());
    QVERIFY(f.records.setValue(1, QStringLiteral("https://changed.example/")));
    // The buffer is what the set shows while the edit is pending ...
    QCOMPARE(f.records.value(1)->toString(), QStringLiteral("https://changed.example/"));
    // ... and the file still holds the old value.
    QCOMPARE(dbtest::allRows(f.path).at(1).at(1).toString(), QStringLiteral("https://a.example/"));
    // A second field set in the same edit; one Update ends the edit for both.
    QVERIFY(f.records.setValue(QStringLiteral("TITLE"), QStringLiteral("zulu")));
    QVERIFY(f.records.update());
    QCOMPARE(dbtest::allRows(f.path).at(1).at(1).toString(), QStringLiteral("https://changed.example/"));
    // The edited row keeps its place in the set until Requery.
    QCOMPARE(f.title(), QStringLiteral("zulu"));
    // By title zulu would now come after charlie. That the next row is still bravo shows the row
    // was not moved in the set.
    QVERIFY(f.records.moveNext());
    QCOMPARE(f.title(), QStringLiteral("bravo"));
}

// Edit is refused past either end, and a refused Edit must not leave a buffer behind: setValue
// right after it fails too.
void RecordSetTest::editWithoutCurrentRowFails()
{
    StoreFixture f;
    QVERIFY(f.open(threeRows));
    QVERIFY(f.records.moveLast());
    QVERIFY(f.records.moveNext()); // EOF
    QVERIFY(!f.records.edit());
    QVERIFY(!f.records.setValue(0, QStringLiteral("x")));
    QVERIFY(f.records.moveFirst());
    QVERIFY(f.records.movePrevious()); // BOF
    QVERIFY(!f.records.edit());
    // Setting a value needs AddNew or Edit first.
    QVERIFY(f.records.moveFirst());
    QVERIFY(!f.records.setValue(0, QStringLiteral("x")));
    QVERIFY(!f.records.update());
}

// Two kinds of change times six ways to move give twelve rows, with tags such as "AddNew MoveNext"
// and "Edit Requery".
void RecordSetTest::pendingChangeDroppedByMove_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("move");
    for (bool adding : {false, true}) {
        for (const char *move : {"MoveNext", "MovePrevious", "MoveFirst", "MoveLast", "Bookmark", "Requery"})
            QTest::addRow("%s %s", adding ? "AddNew" : "Edit", move) << adding << QString::fromLatin1(move);
    }
}

// Whichever way the set is moved, a change not yet saved is given up without an error: the move
// itself succeeds, and there is nothing for a later Update to write.
void RecordSetTest::pendingChangeDroppedByMove()
{
    QFETCH(bool, adding);
    QFETCH(QString, move);
    StoreFixture f;
    QVERIFY(f.open(threeRows));
    QVERIFY(f.records.moveNext()); // bravo, so that every move has somewhere to go
    // Taken before the change begins. In the Bookmark case the set is sent to the row it is
    // already on, and even that must drop the buffer.
    const QByteArray here = *f.records.bookmark();
    const QList<QVariantList> before = dbtest::allRows(f.path);

    QVERIFY(adding ? f.records.addNew() : f.records.edit());
    QVERIFY(f.records.setValue(0, QStringLiteral("pending")));
    db::Status moved;
    // The names match the tags of the data function. The last branch takes Requery, and would also
    // take a name added there without a branch of its own here.
    if (move == u"MoveNext")
        moved = f.records.moveNext();
    else if (move == u"MovePrevious")
        moved = f.records.movePrevious();
    else if (move == u"MoveFirst")
        moved = f.records.moveFirst();
    else if (move == u"MoveLast")
        moved = f.records.moveLast();
    else if (move == u"Bookmark")
        moved = f.records.setBookmark(here);
    else
        moved = f.records.requery();
    QVERIFY2(moved.ok(), qPrintable(moved.message()));
    QVERIFY(!f.records.update()); // nothing left to save
    // Whole rows are compared, so a value written to the wrong row or field would show as well as
    // an added row. The count that follows checks the same for the set, which must not go on
    // counting the abandoned add.
    QCOMPARE(dbtest::allRows(f.path), before);
    QCOMPARE(f.records.recordCount(), 3);
    QVERIFY(f.title() != QStringLiteral("pending"));
}

// Unlike a move, cancelUpdate leaves the set where it is: Alpha is still current and shows its
// stored title again.
void RecordSetTest::cancelUpdateDropsBuffer()
{
    StoreFixture f;
    QVERIFY(f.open(threeRows));
    QVERIFY(f.records.edit());
    QVERIFY(f.records.setValue(0, QStringLiteral("never")));
    f.records.cancelUpdate();
    QCOMPARE(f.title(), QStringLiteral("Alpha"));
    QVERIFY(!f.records.update()); // nothing left to save
    QCOMPARE(dbtest::titlesInOrder(f.path), QStringList({"Alpha", "bravo", "charlie"}));
}

void RecordSetTest::failedUpdateWritesNothingAndStaysPending()
{
    // A table of another shape, whose own rules refuse a row: the set must
    // leave the file as it was and keep the buffer for a second try.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("strict.mdb"));
    // The NOT NULL and UNIQUE rules on URL let SQLite itself refuse the write, which reaches the
    // failure inside Update and not an earlier check in setValue.
    dbtest::makeSqliteFile(path, QStringLiteral("CREATE TABLE tURL (Title TEXT, URL TEXT NOT NULL UNIQUE);"
                                                "INSERT INTO tURL VALUES ('one', 'https://one.example/');"));
    db::Database database;
    QVERIFY(database.open(path));
    db::Result<db::RecordSet> opened = database.openRecordset(QString::fromLatin1(db::kBookmarkStatement));
    QVERIFY2(opened.ok(), qPrintable(opened.message()));
    db::RecordSet &records = *opened;

    QVERIFY(records.addNew());
    QVERIFY(records.setValue(0, QStringLiteral("two")));
    // Just the title was set, so the URL goes in as Null and the table refuses it.
    const db::Status refused = records.update(); // URL missing
    QVERIFY(!refused);
    QVERIFY2(refused.message().contains(QLatin1String("NOT NULL")), qPrintable(refused.message()));
    QCOMPARE(records.recordCount(), 1);
    QCOMPARE(dbtest::allRows(path).size(), 1);
    // The title is read from the buffer, which is still there after the refusal. The next values
    // are set without another AddNew, and the one already given, two, is kept for the later tries.
    QCOMPARE(records.value(0)->toString(), QStringLiteral("two"));

    QVERIFY(records.setValue(1, QStringLiteral("https://one.example/")));
    QVERIFY(!records.update()); // duplicate
    QCOMPARE(dbtest::allRows(path).size(), 1);

    QVERIFY(records.setValue(1, QStringLiteral("https://two.example/")));
    const db::Status saved = records.update();
    QVERIFY2(saved.ok(), qPrintable(saved.message()));
    QCOMPARE(dbtest::allRows(path).size(), 2);

    // An edit refused the same way leaves the stored row alone.
    QVERIFY(records.moveFirst());
    // Row one is given the URL that row two now holds, so the UNIQUE rule refuses it.
    QVERIFY(records.edit());
    QVERIFY(records.setValue(1, QStringLiteral("https://two.example/")));
    QVERIFY(!records.update());
    QCOMPARE(dbtest::allRows(path).at(0).at(1).toString(), QStringLiteral("https://one.example/"));
    // The edit is still pending: put right, it changes that row and adds none.
    QVERIFY(records.setValue(1, QStringLiteral("https://three.example/")));
    QVERIFY(records.update());
    // Still two rows: had the failed edit been taken up again as an add, there would be three.
    QCOMPARE(dbtest::allRows(path).size(), 2);
    QCOMPARE(dbtest::allRows(path).at(0).at(1).toString(), QStringLiteral("https://three.example/"));
}

// The length limit is applied by setValue, before anything reaches the file, and the error names
// the field. A field size of 0 means no limit, as the three million characters put in field 2
// show.
void RecordSetTest::tooLongValueRefusedWhenSet()
{
    StoreFixture f;
    QVERIFY(f.open(threeRows));
    QCOMPARE(f.records.fieldSize(0), db::kTitleMaxChars);
    QCOMPARE(f.records.fieldSize(1), db::kUrlMaxChars);
    QCOMPARE(f.records.fieldSize(2), 0);
    QVERIFY(f.records.addNew());
    // One character over the limit. The refusal leaves the add pending, so the values below go
    // into the same buffer.
    const db::Status refused = f.records.setValue(0, QString(db::kTitleMaxChars + 1, QLatin1Char('t')));
    QVERIFY(!refused);
    QVERIFY2(refused.message().contains(QLatin1String("Title")), qPrintable(refused.message()));
    // Characters are counted, not UTF-16 units: astral characters take two.
    QString astral;
    // Gives exactly kTitleMaxChars characters in a string whose size() is twice that. A check that
    // used size() would refuse it.
    for (int i = 0; i < db::kTitleMaxChars; ++i)
        astral += QStringLiteral("\U0001F600");
    QVERIFY(f.records.setValue(0, astral));
    QVERIFY(f.records.setValue(2, QString(3 * 1000 * 1000, QLatin1Char('m'))));
    QVERIFY(f.records.update());
    QVERIFY(f.records.moveLast());
    QCOMPARE(f.records.value(0)->toString(), astral);
}

// A bookmark finds its row again from another row and from EOF, where no row is current. It holds
// for as long as the row is in the set.
void RecordSetTest::bookmarkRoundTrip()
{
    StoreFixture f;
    QVERIFY(f.open(threeRows));
    QVERIFY(f.records.moveNext());
    const db::Result<QByteArray> mark = f.records.bookmark();
    QVERIFY(mark);
    QVERIFY(f.records.moveLast());
    QVERIFY(f.records.setBookmark(*mark));
    QCOMPARE(f.title(), QStringLiteral("bravo"));
    // From EOF too.
    QVERIFY(f.records.moveLast());
    QVERIFY(f.records.moveNext());
    QVERIFY(f.records.eof());
    QVERIFY(f.records.setBookmark(*mark));
    QCOMPARE(f.title(), QStringLiteral("bravo"));

    QVERIFY(!f.records.setBookmark(QByteArray("nonsense")));
    QVERIFY(!f.records.setBookmark(QByteArray()));
    // A refused bookmark must leave the set where it was, not at an end or without a row.
    QCOMPARE(f.title(), QStringLiteral("bravo"));
    // The bookmark of a deleted row is no longer valid.
    QVERIFY(f.records.deleteCurrent());
    QVERIFY(!f.records.setBookmark(*mark));
}

// Deletes the three rows one at a time. A deleted row leaves a gap that the set stands in: no row
// is current, but the position is kept, so the next move knows where to go on from.
void RecordSetTest::deleteMiddleLastAndOnlyRow()
{
    StoreFixture f;
    QVERIFY(f.open(threeRows));
    // The middle one: no current row until the next move, which goes on to
    // the row after it.
    QVERIFY(f.records.moveNext());
    QVERIFY(f.records.deleteCurrent());
    QVERIFY(!f.records.hasCurrentRow());
    QVERIFY(!f.records.value(0));
    // A second delete in the gap is refused; it must not take the row that follows.
    QVERIFY(!f.records.deleteCurrent());
    QCOMPARE(f.records.recordCount(), 2);
    // From the gap left by bravo, one moveNext reaches charlie. A set that had already stepped on
    // to charlie when bravo was deleted would skip it here and land on EOF.
    QVERIFY(f.records.moveNext());
    QCOMPARE(f.title(), QStringLiteral("charlie"));

    // The last one by title: the move goes past the end, MoveLast finds the new last.
    QVERIFY(f.records.deleteCurrent());
    QVERIFY(f.records.moveNext());
    QVERIFY(f.records.eof());
    QCOMPARE(f.records.recordCount(), 1);
    QVERIFY(f.records.moveLast());
    QCOMPARE(f.title(), QStringLiteral("Alpha"));

    // The only one: the set is empty, at both ends.
    QVERIFY(f.records.deleteCurrent());
    QCOMPARE(f.records.recordCount(), 0);
    // Leaving the gap succeeds even with no rows left, unlike a move on a set that was opened
    // empty. From then on bof and eof are both true, as for an empty store.
    QVERIFY(f.records.moveNext());
    QVERIFY(f.records.bof());
    QVERIFY(f.records.eof());
    QVERIFY(!f.records.moveLast());
    QCOMPARE(dbtest::allRows(f.path).size(), 0);
    // The deletes changed the table and its index; this has SQLite check that the file is still
    // sound.
    QCOMPARE(dbtest::integrityCheck(f.path), QStringLiteral("ok"));
}

// The row is written by path and not through this set. The count stays at 3 until Requery reads
// the file again, and the set then goes from the last row to the first.
void RecordSetTest::requerySeesOtherWritersOnFirstRow()
{
    StoreFixture f;
    QVERIFY(f.open(threeRows));
    QVERIFY(f.records.moveLast());
    QVERIFY(db::addCapture(f.path, QStringLiteral("aaa first"), QStringLiteral("u"), QStringLiteral("t")));
    QCOMPARE(f.records.recordCount(), 3);
    QVERIFY(f.records.requery());
    QCOMPARE(f.records.recordCount(), 4);
    QCOMPARE(f.title(), QStringLiteral("aaa first"));
}

// Names come back as the table spells them but are looked up without regard to case. An unknown
// name gives index -1, and reading by such a name, by -1 or by an index past the last field, 3
// here, gives a failed result and not a Null.
void RecordSetTest::fieldsByNameIndexAndType()
{
    StoreFixture f;
    QVERIFY(f.open(threeRows));
    QCOMPARE(f.records.fieldCount(), 3);
    QCOMPARE(f.records.fieldName(0), QStringLiteral("Title"));
    QCOMPARE(f.records.fieldName(1), QStringLiteral("URL"));
    QCOMPARE(f.records.fieldName(2), QStringLiteral("Text"));
    QCOMPARE(f.records.fieldType(0), FieldType::Text);
    QCOMPARE(f.records.fieldType(1), FieldType::Text);
    QCOMPARE(f.records.fieldType(2), FieldType::Memo);
    QCOMPARE(f.records.fieldIndex(QStringLiteral("url")), 1);
    QCOMPARE(f.records.fieldIndex(QStringLiteral("TEXT")), 2);
    QCOMPARE(f.records.fieldIndex(QStringLiteral("missing")), -1);
    QCOMPARE(f.records.value(QStringLiteral("uRl"))->toString(), QStringLiteral("https://a.example/"));
    QCOMPARE(f.records.value(2)->toString(), QStringLiteral("text a"));
    QVERIFY(!f.records.value(QStringLiteral("missing")));
    QVERIFY(!f.records.value(3));
    QVERIFY(!f.records.value(-1));
}

void RecordSetTest::nullValues()
{
    StoreFixture f;
    QVERIFY(f.open({{QVariant(), QVariant(), QVariant()}}));
    for (int i = 0; i < 3; ++i) {
        const db::Result<QVariant> v = f.records.value(i);
        // Null is a value that was read: the result succeeds and holds a null QVariant. A failed
        // result means there was nothing to read.
        QVERIFY(v);
        QVERIFY(v->isNull());
    }
    // A value can be set back to Null.
    QVERIFY(f.records.edit());
    QVERIFY(f.records.setValue(0, QStringLiteral("set")));
    QVERIFY(f.records.update());
    // The row stays current after Update, so it can be edited again without a move.
    QVERIFY(f.records.edit());
    QVERIFY(f.records.setValue(0, QVariant()));
    QVERIFY(f.records.update());
    QVERIFY(dbtest::allRows(f.path).at(0).at(0).isNull());
}

// Field types and sizes follow the types the columns were declared with: VARCHAR(50) gives Text of
// size 50, BLOB gives Binary and INTEGER gives Long. The statement also shows that select * and a
// name in brackets are taken.
void RecordSetTest::binaryColumnType()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("blob.mdb"));
    dbtest::makeSqliteFile(path, QStringLiteral("CREATE TABLE tURL (Title VARCHAR(50), Data BLOB, N INTEGER);"
                                                "INSERT INTO tURL VALUES ('b', x'00FF10', 7);"));
    db::Database database;
    QVERIFY(database.open(path));
    db::Result<db::RecordSet> records = database.openRecordset(QStringLiteral("select * from [tURL]"));
    QVERIFY(records);
    QCOMPARE(records->fieldType(0), FieldType::Text);
    QCOMPARE(records->fieldSize(0), 50);
    QCOMPARE(records->fieldType(1), FieldType::Binary);
    QCOMPARE(records->fieldType(2), FieldType::Long);
    // The blob begins with a zero byte, so a value passed on as a C string would arrive empty.
    QCOMPARE(records->value(1)->toByteArray(), QByteArray::fromHex("00FF10"));
    QCOMPARE(records->value(2)->toLongLong(), 7);
}

// Pairs a statement with a piece of the message it must give. A piece is enough, as the rest of
// the wording may come from SQLite.
void RecordSetTest::statementsThatCannotBeRecordSets_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("no such table") << "select * from [nope]" << "no such table: nope";
    QTest::newRow("no such column") << "select [Nope] from [tURL]" << "no such column";
    QTest::newRow("not a select") << "delete from [tURL]" << "SELECT";
    QTest::newRow("two statements") << "select * from tURL; delete from tURL" << "one statement";
    QTest::newRow("a join") << "select a.Title from tURL a, tURL b" << "one table";
    QTest::newRow("syntax") << "select from where" << "syntax error";
    QTest::newRow("empty") << "" << "empty";
}

void RecordSetTest::statementsThatCannotBeRecordSets()
{
    QFETCH(QString, sql);
    QFETCH(QString, messagePart);
    StoreFixture f;
    QVERIFY(f.open(threeRows));
    const db::Result<db::RecordSet> r = f.database.openRecordset(sql);
    QVERIFY(!r);
    QVERIFY2(r.message().contains(messagePart, Qt::CaseInsensitive), qPrintable(r.message()));
    // Two of the statements contain a delete. The rows must all still be there, so a refusal has
    // to come before any part of the text is run.
    QCOMPARE(dbtest::allRows(f.path).size(), 3);
}

// In a like pattern * stands for any run of characters, and case is ignored: *R* finds bravo and
// charlie but not Alpha, hence the count of 2.
void RecordSetTest::parametersAreBound()
{
    StoreFixture f;
    QVERIFY(f.open(threeRows));
    db::Result<db::RecordSet> r = f.database.openRecordset(
        QStringLiteral("select [Title],[URL] from [tURL] where [Title] like ? Order by [Title]"),
        {QStringLiteral("*R*")});
    QVERIFY2(r.ok(), qPrintable(r.message()));
    QCOMPARE(r->recordCount(), 2);
    QCOMPARE(r->value(0)->toString(), QStringLiteral("bravo"));
    // Requery binds the same value again.
    QVERIFY(r->requery());
    QCOMPARE(r->recordCount(), 2);
    // Wrong counts are refused, not guessed.
    QVERIFY(!f.database.openRecordset(QStringLiteral("select * from tURL where Title like ?")));
    QVERIFY(!f.database.openRecordset(QStringLiteral("select * from tURL"), {1}));
}

// An explicit close ends the sets opened from the database, though the RecordSet object lives on.
// Its calls then fail in the ordinary way and its count is 0.
void RecordSetTest::closingTheDatabaseEndsItsSets()
{
    StoreFixture f;
    QVERIFY(f.open(threeRows));
    f.database.close();
    QVERIFY(!f.records.isOpen());
    QVERIFY(!f.records.moveNext());
    QVERIFY(!f.records.value(0));
    QVERIFY(!f.records.addNew());
    QCOMPARE(f.records.recordCount(), 0);
    // The file is released: it can be replaced.
    QVERIFY(QFile::remove(f.path));
}

// The counterpart of the test above: the Database object is destroyed at the end of the inner
// block without a call to close, and the set must go on working, for writes as well as reads.
void RecordSetTest::setOutlivesItsDatabaseObject()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("webcapt.mdb"));
    dbtest::makeStore(path, db::StoreKind::Captures, threeRows);
    db::RecordSet records;
    {
        db::Database database;
        QVERIFY(database.open(path));
        records = std::move(*database.openRecordset(QString::fromLatin1(db::kCaptureStatement)));
    }
    QVERIFY(records.isOpen());
    QVERIFY(records.moveLast());
    QCOMPARE(records.value(0)->toString(), QStringLiteral("charlie"));
    // A delete needs a working connection to the file, so this shows that the set has more than
    // rows it read earlier.
    QVERIFY(records.deleteCurrent());
    QCOMPARE(dbtest::allRows(path).size(), 2);
}

PATHLARK_TEST(RecordSetTest)
#include "test_record_set.moc"
