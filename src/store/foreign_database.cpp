// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/foreign_database.h"

#include "platform/bounded_file.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace db {

namespace {

// How often the progress handler runs: every this many virtual-machine
// steps, a few microseconds of work.
constexpr int kStepsPerCheck = 1000;

// Reading a few plain tables of bookmarks needs no more than this. A value is
// at most what the bookmark store itself takes (an address of 2,097,152
// characters, four bytes each at most, and a title); the browsers' tables
// have some twenty columns; the statements are ours and short.
struct Limit {
    int id;
    int value;
};
constexpr Limit kLimits[] = {
    {SQLITE_LIMIT_LENGTH, 16 * 1024 * 1024},
    {SQLITE_LIMIT_SQL_LENGTH, 100'000},
    {SQLITE_LIMIT_COLUMN, 100},
    {SQLITE_LIMIT_EXPR_DEPTH, 100},
    {SQLITE_LIMIT_COMPOUND_SELECT, 2},
    {SQLITE_LIMIT_VDBE_OP, 10'000},
    {SQLITE_LIMIT_FUNCTION_ARG, 8},
    {SQLITE_LIMIT_ATTACHED, 0},
    {SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 100},
    {SQLITE_LIMIT_VARIABLE_NUMBER, 8},
    {SQLITE_LIMIT_TRIGGER_DEPTH, 1},
    {SQLITE_LIMIT_WORKER_THREADS, 0},
};

// Switches that keep the file's own SQL from running: a defensive
// connection (no writable schema, no shadow-table writes), an untrusted
// schema (its views and triggers call no function that is not harmless),
// and no triggers, views or extensions at all.
struct Switch {
    int op;
    int value;
};
constexpr Switch kSwitches[] = {
    {SQLITE_DBCONFIG_DEFENSIVE, 1},
    {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
    {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
    {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
    {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0},
};

Status failed(const QString &why)
{
    return Status::failure(why);
}

// The copy, a megabyte at a time, asking stop between pieces.
Status copyFile(const QString &from, const QString &to, const StopRequested &stop)
{
    // Asked before the open, because opening a FIFO for reading would wait until something writes
    // to it.
    if (platform::regularFileProblem(from))
        return failed(QStringLiteral("the file is not a regular file"));
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("the file could not be opened (%1)").arg(in.errorString()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed(QStringLiteral("no private copy could be made (%1)").arg(out.errorString()));
    // Narrowed to the owner while the copy is still empty, so none of the content is ever on disk
    // under wider permissions.
    if (!out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return failed(QStringLiteral("no private copy could be made (%1)").arg(out.errorString()));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        if (stop && stop())
            return failed(QString::fromLatin1(kStoppedByRequest));
        // A file of 2,621,440 bytes comes in two pieces of 1,048,576 and one of 524,288; a fourth
        // read returns 0 and ends the loop. Only the first got bytes of the buffer are written, so
        // its uninitialized rest never reaches the copy.
        const qint64 got = in.read(buffer.data(), buffer.size());
        if (got < 0)
            return failed(QStringLiteral("the file could not be read (%1)").arg(in.errorString()));
        if (got == 0)
            break;
        if (out.write(buffer.constData(), got) != got)
            return failed(QStringLiteral("no private copy could be made (%1)").arg(out.errorString()));
    }
    // QFile buffers what it is given, so a full disk may show only here; the close in the
    // destructor would report nothing.
    if (!out.flush())
        return failed(QStringLiteral("no private copy could be made (%1)").arg(out.errorString()));
    return Status::success();
}

} // namespace

// State shared by open(), query() and the handler SQLite calls. open() sets stop and budget once;
// query() resets steps and ended for each statement, and failure() reads ended to tell the two
// kinds of interruption apart.
struct ForeignDatabase::Progress {
    enum class Ended { No, ByRequest, OverBudget };

    StopRequested stop;
    qint64 budget = 0;
    qint64 steps = 0;
    Ended ended = Ended::No;

    // A non-zero return makes SQLite end the running statement with SQLITE_INTERRUPT. Steps are
    // counted in whole thousands: a 4,096-byte file has a budget of 20,016,384, so the call that
    // brings the count to 20,017,000 is the first to stop it. When both reasons apply at once, the
    // caller's request is the one recorded.
    static int check(void *self)
    {
        auto *p = static_cast<Progress *>(self);
        p->steps += kStepsPerCheck;
        if (p->stop && p->stop())
            p->ended = Ended::ByRequest;
        else if (p->steps > p->budget)
            p->ended = Ended::OverBudget;
        return p->ended == Ended::No ? 0 : 1;
    }
};

ForeignDatabase::ForeignDatabase() : progress_(std::make_unique<Progress>()) {}

// The body runs before the members are destroyed, so the connection is closed while the Progress
// its handler points to still exists and before dir_ removes the folder with the copy. It also
// closes a handle left by an open that failed halfway.
ForeignDatabase::~ForeignDatabase()
{
    if (handle_)
        sqlite3_close_v2(handle_);
}

Status ForeignDatabase::open(const QString &path, StopRequested stop)
{
    progress_->stop = std::move(stop);
    if (!dir_.isValid())
        return failed(QStringLiteral("no temporary folder for a private copy could be made"));
    const QString copy = dir_.filePath(QStringLiteral("copy.sqlite"));
    if (Status s = copyFile(path, copy, progress_->stop); !s)
        return s;
    // The browser's latest changes, not yet in the file itself.
    const QString wal = path + QStringLiteral("-wal");
    // The log must sit beside the copy under the copy's own name, since SQLite looks for it at the
    // database's path plus -wal. Having none is normal.
    if (QFileInfo(wal).isFile()) {
        if (Status s = copyFile(wal, copy + QStringLiteral("-wal"), progress_->stop); !s)
            return s;
    }
    // A missing -wal file has size 0. With 1,000,000 bytes in the file and 500,000 in its log, the
    // budget is 20,000,000 + 4 * 1,500,000 = 26,000,000 steps.
    progress_->budget =
        kBaseSteps + kStepsPerByte * (QFileInfo(copy).size() + QFileInfo(copy + QStringLiteral("-wal")).size());

    // NOMUTEX leaves out the connection's own lock, so one ForeignDatabase must not be used by two
    // threads at the same time.
    const int rc = sqlite3_open_v2(QFile::encodeName(copy).constData(), &handle_,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE, nullptr);
    if (rc != SQLITE_OK)
        return failure(rc);
    sqlite3_extended_result_codes(handle_, 1);
    for (const Switch &s : kSwitches) {
        // SQLite writes the setting now in force here. Starting from -1, which matches neither 0
        // nor 1, a switch that reports nothing back counts as refused.
        int now = -1;
        if (sqlite3_db_config(handle_, s.op, s.value, &now) != SQLITE_OK || now != s.value)
            return failed(QStringLiteral("this program's SQLite cannot open it as data only"));
    }
    for (const Limit &l : kLimits) {
        sqlite3_limit(handle_, l.id, l.value);
        // A new value of -1 only reads the limit. A build whose own ceiling is lower than the
        // value asked for passes; only a limit that stayed higher is refused.
        if (sqlite3_limit(handle_, l.id, -1) > l.value)
            return failed(QStringLiteral("this program's SQLite cannot open it as data only"));
    }
    sqlite3_progress_handler(handle_, kStepsPerCheck, &Progress::check, progress_.get());
    for (const char *pragma : {"PRAGMA query_only = ON", "PRAGMA cell_size_check = ON"}) {
        if (const int prc = sqlite3_exec(handle_, pragma, nullptr, nullptr, nullptr); prc != SQLITE_OK)
            return failure(prc);
    }
    // SQLite reads nothing until the first statement: read the schema now,
    // so that a file that is no database fails here.
    return query("SELECT count(*) FROM sqlite_schema", [](sqlite3_stmt *) {});
}

// Zero until open() has made its copies, as the budget comes from their sizes.
qint64 ForeignDatabase::stepBudget() const
{
    return progress_->budget;
}

Status ForeignDatabase::failure(int rc) const
{
    // Extended codes carry the primary code in their low byte: 522, a short read, is 0x20A and
    // becomes 10, SQLITE_IOERR.
    switch (rc & 0xFF) {
    case SQLITE_NOTADB:
        return failed(QStringLiteral("it is not a database"));
    case SQLITE_CORRUPT:
    case SQLITE_IOERR:
        return failed(QStringLiteral("the database is damaged or cut short"));
    case SQLITE_TOOBIG:
        return failed(QStringLiteral("it holds a value too large for a bookmark"));
    // Both endings by Progress::check arrive as this one code, so ended decides which sentence the
    // caller gets.
    case SQLITE_INTERRUPT:
        if (progress_->ended == Progress::Ended::ByRequest)
            return failed(QString::fromLatin1(kStoppedByRequest));
        return failed(QStringLiteral("reading it took far more work than a database of its size needs, so it "
                                     "was stopped"));
    default:
        // Without a handle there is no connection to ask, so the text comes from the code alone.
        return failed(handle_ ? QString::fromUtf8(sqlite3_errmsg(handle_)) : QString::fromUtf8(sqlite3_errstr(rc)));
    }
}

// Rows are handed over as they are found, so onRow may have seen some before a failure is
// returned; a caller must discard them then. Column pointers taken from the statement last only
// until the next step, so onRow has to copy what it keeps.
Status ForeignDatabase::query(const char *sql, const std::function<void(sqlite3_stmt *)> &onRow,
                              const QString &parameter)
{
    if (!handle_)
        return failed(QStringLiteral("it is not open"));
    // The budget is for one statement, not for the connection's life. A query() made from inside
    // onRow would reset the outer statement's count as well.
    progress_->steps = 0;
    progress_->ended = Progress::Ended::No;
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(handle_, sql, -1, &stmt, nullptr);
    const auto finalize = [&stmt] { sqlite3_finalize(stmt); };
    // The test is for null, not for empty: an empty string that is not null is still bound. A
    // parameter left unbound is NULL in SQL, and a comparison with = then matches no row.
    if (rc == SQLITE_OK && !parameter.isNull()) {
        const QByteArray utf8 = parameter.toUtf8();
        // SQLITE_TRANSIENT has SQLite take its own copy, needed because utf8 is gone before the
        // first step.
        rc = sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) {
        // The message is fetched before the statement is finalized, since it belongs to the
        // connection's latest error and later calls may replace it. Finalizing the null statement
        // of a failed prepare does nothing.
        Status s = failure(rc);
        finalize();
        return s;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        onRow(stmt);
    Status s = rc == SQLITE_DONE ? Status::success() : failure(rc);
    finalize();
    return s;
}

Result<ForeignDatabase::TableKind> ForeignDatabase::tableKind(const QString &name)
{
    // From the schema's own text: nothing is resolved or connected, as
    // asking SQLite about a view's columns or a virtual table's would.
    TableKind kind = TableKind::Missing;
    // With no matching row the callback never runs and kind stays Missing. The match ignores ASCII
    // case, as SQLite does for table names.
    const Status s = query("SELECT type, sql FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE "
                           "AND type IN ('table', 'view')",
                           [&kind](sqlite3_stmt *stmt) {
                               const auto *type = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
                               const QString sql = QString::fromUtf8(
                                   reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
                               if (qstrcmp(type, "view") == 0)
                                   kind = TableKind::View;
                               else if (sql.simplified().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
                                   kind = TableKind::Virtual;
                               else
                                   kind = TableKind::Table;
                           },
                           name);
    if (!s)
        return s;
    return kind;
}

// The order matters: the kind is settled from the schema text first, so the column query below
// never runs on a view or a virtual table. One unusual column or one trigger refuses the whole
// table.
Result<QStringList> ForeignDatabase::plainTableColumns(const QString &name)
{
    const Result<TableKind> kind = tableKind(name);
    if (!kind)
        return kind.status();
    switch (*kind) {
    case TableKind::Missing:
        return failed(QStringLiteral("it has no table %1").arg(name));
    case TableKind::View:
        return failed(QStringLiteral("%1 is a view, not a table").arg(name));
    case TableKind::Virtual:
        return failed(QStringLiteral("%1 is a virtual table, not a table of stored rows").arg(name));
    case TableKind::Table:
        break;
    }
    QStringList columns;
    QString odd;
    // hidden: 0 a stored column, 1 hidden, 2 and 3 computed by an expression.
    if (Status s = query("SELECT name, hidden FROM pragma_table_xinfo(?1)",
                         [&](sqlite3_stmt *stmt) {
                             const QString column = QString::fromUtf8(
                                 reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
                             const int hidden = sqlite3_column_int(stmt, 1);
                             // The callback cannot end the query, so the first unusual column is
                             // kept and later ones pass: with hidden values 0, 2, 1 the reason
                             // names the second column, as computed by SQL.
                             if (hidden != 0 && odd.isEmpty())
                                 odd = hidden == 1 ? QStringLiteral("%1 has a hidden column (%2)").arg(name, column)
                                                   : QStringLiteral("%1 has a column computed by SQL (%2)")
                                                         .arg(name, column);
                             columns << column;
                         },
                         name);
        !s)
        return s;
    if (!odd.isEmpty())
        return failed(odd);
    // Each row overwrites the last, so with several triggers the reason names the last one
    // returned; one is enough to refuse.
    QString trigger;
    if (Status s = query("SELECT name FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE",
                         [&trigger](sqlite3_stmt *stmt) {
                             trigger = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
                         },
                         name);
        !s)
        return s;
    if (!trigger.isEmpty())
        return failed(QStringLiteral("%1 has a trigger (%2)").arg(name, trigger));
    return columns;
}

} // namespace db
