// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the store and db tests: store files made the way the program
// makes them (good and bad), rows put in and read back without the record set
// under test, and the helper child processes (a writer to kill, a process
// holding a lock).
#include "store/store_schema.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace dbtest {

// The base of a test class that makes stores. Opening a store hands it to
// the search index's worker thread, which may still be mending it, and
// logging, when the test function is over; QTest's logger reads the
// function's data while it prints, and frees that data when the function
// ends. So after every test function the worker is waited for.
class StoreTestCase : public QObject {
    Q_OBJECT

protected slots:
    void cleanup();
};

struct Row {
    QVariant title;
    QVariant url;
    QVariant text; // capture stores only
};

// Makes an empty store of the kind at path, then puts the rows in; fails the
// calling test (QVERIFY) when that does not work.
void makeStore(const QString &path, db::StoreKind kind, const QList<Row> &rows = {});
// A plain SQLite file made with the given statements (for stores of the wrong shape).
void makeSqliteFile(const QString &path, const QString &statements);

// All rows of a store's tURL, every column, in rowid order, read with a
// connection of its own.
QList<QVariantList> allRows(const QString &path);
// Every row a statement gives; a read that fails gives its reason as the one row.
QList<QVariantList> rowsOf(const QString &path, const QString &sql);
QStringList titlesInOrder(const QString &path); // Title in the editors' order
QString integrityCheck(const QString &path);

// Opens the store as the program does and waits until this process trusts
// its search index (checked, or rebuilt, by the worker of index_upkeep.h);
// fails the calling test when that does not happen.
void trustIndex(const QString &path);

// The test program started again as a helper (see db_test_support.cpp).
QString childProgram();
inline constexpr const char *kChildRoleVariable = "PATHLARK_DB_TEST_CHILD";
inline constexpr const char *kChildStoreVariable = "PATHLARK_DB_TEST_STORE";

// A helper child of the test program on one store; killed if still running
// when it goes.
struct Child {
    QProcess process;
    void start(const char *role, const QString &store);
    // Reads stdout until a whole line satisfies done, or the child ends.
    QStringList linesUntil(const std::function<bool(const QStringList &)> &done);
    ~Child();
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
    Child child_;
    bool locked_ = false;
};

// The file's bytes, to show a failed command left a store untouched.
QByteArray fileBytes(const QString &path);

} // namespace dbtest
