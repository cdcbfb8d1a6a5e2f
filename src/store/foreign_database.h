// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Another program's SQLite file (a browser's places.sqlite), read as data
// and nothing more. A file from outside can carry SQL of its own: views,
// triggers, columns computed by expressions, virtual tables, a schema made to
// be slow to read. So the file is copied to a private folder (the browser
// keeps the original locked, and nothing of ours ever touches it) and the
// copy is opened read-only, defensive, with its schema untrusted, triggers
// and views switched off, and every SQLite limit cut to what reading a few
// plain tables needs. A table is read only after it has been shown to be a
// plain table of stored columns. Each statement runs under a budget of work
// that grows with the file's size, and stops at once when the caller's
// stop request says so.
//
// Failures carry the reason alone ("moz_places is a view, not a table"),
// for the caller to put into its own sentence naming the file.
#include "store/db_status.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Asked now and then during long work; true stops it.
using StopRequested = std::function<bool()>;

inline constexpr const char *kStoppedByRequest = "the reading was cancelled";

class ForeignDatabase {
public:
    // How much a statement may do: this many steps of SQLite's virtual
    // machine for each byte of the file, on top of a fixed allowance. Reading
    // the bookmarks of a places.sqlite of 1,000,000 of them (190 MB) takes
    // some 15,000,000 steps, well under one a byte; four a byte is far beyond
    // that, and ends a statement made to loop in a fraction of a second on a
    // small file, and within seconds on the largest.
    static constexpr qint64 kStepsPerByte = 4;
    static constexpr qint64 kBaseSteps = 20'000'000;

    ForeignDatabase();
    ~ForeignDatabase();
    ForeignDatabase(const ForeignDatabase &) = delete;
    ForeignDatabase &operator=(const ForeignDatabase &) = delete;

    // Copies the file (and the -wal file beside it) and opens the copy.
    // stop is asked during the copy and every statement.
    Status open(const QString &path, StopRequested stop = {});

    enum class TableKind { Missing, Table, View, Virtual };
    Result<TableKind> tableKind(const QString &name);
    // The table's columns when it is a plain table whose every column is a
    // stored one and on which no trigger is set; why not otherwise.
    Result<QStringList> plainTableColumns(const QString &name);

    // Runs a statement to its end; onRow sees each row. parameter, when not
    // empty, is bound as text to the statement's one parameter.
    Status query(const char *sql, const std::function<void(sqlite3_stmt *)> &onRow,
                 const QString &parameter = QString());

    // The statement's budget, in virtual-machine steps.
    qint64 stepBudget() const;

private:
    struct Progress;
    Status failure(int rc) const;

    QTemporaryDir dir_;
    sqlite3 *handle_ = nullptr;
    std::unique_ptr<Progress> progress_;
};

} // namespace db
