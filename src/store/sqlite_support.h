// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Internal to store/: the shared connection behind Database and RecordSet, and
// the small helpers around the sqlite3 C API both use.
#include "store/db_status.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace db {

class RecordSet;

namespace detail {

class RecordSetData;

// One open file. Shared by the Database that opened it and the record sets
// opened from it; an explicit close reaches all of them.
class Connection {
public:
    ~Connection();

    sqlite3 *handle = nullptr;
    QString path;
    bool readOnly = false;
    quint64 id = 0;
    // Whether the file keeps its text as UTF-8, so that a text value can be
    // read in place instead of through SQLite's copy of it (utf8InPlace).
    bool utf8Text = false;

    void attach(RecordSetData *set);
    void detach(RecordSetData *set);
    void close();
    bool isOpen() const { return handle != nullptr; }

private:
    std::vector<RecordSetData *> sets_;
};

// Finalizes on destruction.
class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt *stmt) : stmt_(stmt) {}
    ~Statement();
    Statement(Statement &&other) noexcept : stmt_(other.stmt_) { other.stmt_ = nullptr; }
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }
    void reset();

private:
    sqlite3_stmt *stmt_ = nullptr;
};

// A failure of the last call on the connection, worded for a person: the
// reason first, SQLite's own words after it.
Status sqliteFailure(const Connection &connection, int rc, const QString &doing);

Result<Statement> prepare(const Connection &connection, const QString &sql);
Status bindValue(const Connection &connection, sqlite3_stmt *stmt, int index, const QVariant &value);
// Binds one value per parameter; a count that differs from the statement's is a failure.
Status bindAll(const Connection &connection, sqlite3_stmt *stmt, const QVariantList &values);
QVariant columnValue(sqlite3_stmt *stmt, int column);
// Whether the open file's text encoding is UTF-8; false when it cannot be read.
bool textIsUtf8(sqlite3 *handle);
// The bytes of a text column or argument as they lie in SQLite's row,
// without the terminated copy sqlite3_column_text / sqlite3_value_text make
// of a value read from a page. Only for a file whose text is UTF-8.
std::string_view columnUtf8InPlace(sqlite3_stmt *stmt, int column);
std::string_view valueUtf8InPlace(sqlite3_value *value);

QString quoteIdentifier(const QString &name);

// The pieces of "SELECT <list> FROM <table> [alias] <rest>".
struct SelectParts {
    QString selectList;
    QString fromClause; // the table and its alias
    QString rest;       // WHERE / ORDER BY / ... as written
    bool listHasParameters = false;
};
Result<SelectParts> splitSelect(const QString &sql);

Result<RecordSet> openRecordSet(const std::shared_ptr<Connection> &connection, const QString &sql,
                                const QVariantList &parameters);

} // namespace detail
} // namespace db
