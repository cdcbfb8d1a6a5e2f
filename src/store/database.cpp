// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/database.h"

#include "store/db_logging.h"
#include "store/file_access.h"
#include "store/sql_functions.h"
#include "store/sqlite_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <utility>

namespace db {

using detail::Connection;

Database::Database() = default;
Database::~Database() = default;
Database::Database(Database &&) noexcept = default;
Database &Database::operator=(Database &&) noexcept = default;

Status Database::open(const QString &path)
{
    close();
    const QString shown = QDir::toNativeSeparators(path);
    if (path.isEmpty())
        return Status::failure(QStringLiteral("No database file was named."));
    const QFileInfo info(path);
    if (!info.exists())
        return Status::failure(QStringLiteral("The database file '%1' does not exist.").arg(shown));
    if (info.isDir())
        return Status::failure(QStringLiteral("'%1' is a folder, not a database file.").arg(shown));
    if (!isRegularStoreFile(path))
        return Status::failure(
            QStringLiteral("Opening the database failed: the database '%1' could not be opened (not a regular file).")
                .arg(shown));

    static std::atomic<quint64> lastConnectionId{0};
    auto connection = std::make_shared<Connection>();
    connection->id = ++lastConnectionId;
    connection->path = info.absoluteFilePath();
    // Never SQLITE_OPEN_CREATE: a store that is not there is an error for the
    // caller to report, not an empty file to make.
    connection->readOnly = !isWritableForUs(path);
    // A connection is used by the thread that opened it alone: without its
    // mutex, each of the hundreds of thousands of column reads of a search
    // or an editor's set no longer locks and unlocks it.
    const int flags = (connection->readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(connection->path).constData(), &connection->handle, flags,
                                   nullptr);
    if (rc != SQLITE_OK) {
        Status failure = detail::sqliteFailure(*connection, rc, QStringLiteral("Opening the database failed"));
        connection->close();
        return failure;
    }
    sqlite3_extended_result_codes(connection->handle, 1);
    sqlite3_busy_timeout(connection->handle, kBusyTimeoutMs);
    // SQLite reads nothing until the first statement: read the schema now, so
    // that a file that is not a database, or one locked past the busy wait,
    // fails here rather than at the first search.
    const int probe = sqlite3_exec(connection->handle, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr,
                                   nullptr);
    if (probe != SQLITE_OK)
        return detail::sqliteFailure(*connection, probe, QStringLiteral("Opening the database failed"));
    connection->utf8Text = detail::textIsUtf8(connection->handle);
    if (Status s = registerSqlFunctions(connection->handle, connection->utf8Text); !s)
        return s;
    // A confirmed row must survive a crash or a power cut: every commit waits
    // for the disk. (FULL is also SQLite's default for rollback journals; it is
    // set here so that no build option can change it.)
    if (!connection->readOnly)
        sqlite3_exec(connection->handle, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    // The editors read rows in title order, which is scattered order in the
    // file; with SQLite's 2 MB default every step through a large store
    // would go back to the disk. Up to 32 MB, taken only as pages are read.
    sqlite3_exec(connection->handle, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
    // Not mapped: most reads (a search the index narrows, the editors) touch
    // a few pages, as fast through the page cache, and a mapped store's
    // pages would count in the process's memory. A search that reads every
    // row maps the store for itself (split_scan.h). Set here so that no
    // build option can change it.
    sqlite3_exec(connection->handle, "PRAGMA mmap_size=0", nullptr, nullptr, nullptr);
    connection->readOnly = connection->readOnly || sqlite3_db_readonly(connection->handle, "main") == 1;
    connection_ = std::move(connection);
    return Status::success();
}

void Database::close()
{
    if (connection_)
        connection_->close();
    connection_.reset();
}

bool Database::isOpen() const
{
    return connection_ && connection_->isOpen();
}

bool Database::isReadOnly() const
{
    return connection_ && connection_->readOnly;
}

bool Database::inTransaction() const
{
    return isOpen() && sqlite3_get_autocommit(connection_->handle) == 0;
}

QString Database::path() const
{
    return connection_ ? connection_->path : QString();
}

quint64 Database::connectionId() const
{
    return connection_ ? connection_->id : 0;
}

std::optional<qint64> Database::dataVersion()
{
    const Result<QVariant> version = firstValue(QStringLiteral("PRAGMA data_version"));
    if (!version || version->isNull())
        return std::nullopt;
    return version->toLongLong();
}

std::optional<quint32> Database::changeCounter()
{
    if (!isOpen())
        return std::nullopt;
    // Through SQLite's own handle on the file: a second descriptor closed
    // here would drop the locks SQLite holds on it (POSIX locks are the
    // process's, per file).
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(connection_->handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return std::nullopt;
    // The header: the write and read versions at 18 and 19 (2 for a
    // write-ahead log), the counter at 24, big-endian.
    unsigned char header[28] = {};
    if (file->pMethods->xRead(file, header, int(sizeof header), 0) != SQLITE_OK || header[18] != 1 || header[19] != 1)
        return std::nullopt;
    return (quint32(header[24]) << 24) | (quint32(header[25]) << 16) | (quint32(header[26]) << 8) | quint32(header[27]);
}

Result<RecordSet> Database::openRecordset(const QString &sql, const QVariantList &parameters)
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The database is not open."));
    return detail::openRecordSet(connection_, sql, parameters);
}

namespace {

// A statement ready to step: prepared on an open connection, every parameter bound.
Result<detail::Statement> prepareBound(const detail::Connection *connection, const QString &sql,
                                       const QVariantList &parameters)
{
    if (!connection)
        return Status::failure(QStringLiteral("The database is not open."));
    Result<detail::Statement> stmt = detail::prepare(*connection, sql);
    if (!stmt)
        return stmt.status();
    if (Status s = detail::bindAll(*connection, stmt->get(), parameters); !s)
        return s;
    return stmt;
}

} // namespace

Status Database::forEachRow(const QString &sql, const QVariantList &parameters,
                            const std::function<bool(const QVariantList &)> &onRow, QStringList *columnNames)
{
    Result<detail::Statement> stmt = prepareBound(isOpen() ? connection_.get() : nullptr, sql, parameters);
    if (!stmt)
        return stmt.status();
    const int columns = sqlite3_column_count(stmt->get());
    if (columnNames) {
        columnNames->clear();
        for (int i = 0; i < columns; ++i)
            columnNames->append(QString::fromUtf8(sqlite3_column_name(stmt->get(), i)));
    }
    QVariantList row;
    row.reserve(columns);
    for (;;) {
        const int rc = sqlite3_step(stmt->get());
        if (rc == SQLITE_DONE)
            return Status::success();
        if (rc != SQLITE_ROW)
            return detail::sqliteFailure(*connection_, rc, QStringLiteral("Reading from the database failed"));
        row.clear();
        for (int i = 0; i < columns; ++i)
            row.append(detail::columnValue(stmt->get(), i));
        if (onRow && !onRow(row))
            return Status::success();
    }
}

namespace {

// How many virtual-machine steps a statement with a stop flag runs between
// looks at it: a few microseconds.
constexpr int kStepsBetweenStopChecks = 1000;

int stopRequested(void *flag)
{
    return static_cast<const std::atomic<bool> *>(flag)->load(std::memory_order_relaxed) ? 1 : 0;
}

} // namespace

Status readStopped()
{
    return Status::failure(QStringLiteral("The search was stopped."));
}

TextSink appendingTo(QStringList &texts)
{
    const qsizetype before = texts.size();
    return TextSink{[&texts](QStringList &&batch) { texts.append(std::move(batch)); },
                    [&texts, before] { texts.resize(before); }, nullptr};
}

Status Database::appendTexts(const QString &sql, const QVariantList &parameters, QStringList &texts,
                             const std::atomic<bool> *stop)
{
    return readTexts(sql, parameters, texts, stop, nullptr);
}

Status Database::appendTexts(const QString &sql, const QVariantList &parameters, const TextSink &sink)
{
    QStringList batch;
    QElapsedTimer sinceLast;
    sinceLast.start();
    // A stopped read hands nothing more over: its caller has moved on.
    const auto handOver = [&batch, &sink, &sinceLast] {
        if (!batch.isEmpty() && !(sink.stop && *sink.stop))
            sink.take(std::exchange(batch, {}));
        sinceLast.restart();
    };
    // The clock is read when a batch starts and every few texts after, not
    // for each of the rows of a common word.
    const auto added = [&batch, &sinceLast, &handOver] {
        if (batch.size() >= kBatchTexts || ((batch.size() & 15) == 1 && sinceLast.hasExpired(kBatchWaitMs)))
            handOver();
    };
    const Status s = readTexts(sql, parameters, batch, sink.stop, added);
    if (sink.stop && *sink.stop)
        return readStopped();
    handOver();
    return s;
}

Status Database::readTexts(const QString &sql, const QVariantList &parameters, QStringList &texts,
                           const std::atomic<bool> *stop, const std::function<void()> &added)
{
    Result<detail::Statement> stmt = prepareBound(isOpen() ? connection_.get() : nullptr, sql, parameters);
    if (!stmt)
        return stmt.status();
    sqlite3 *handle = connection_->handle;
    if (stop)
        sqlite3_progress_handler(handle, kStepsBetweenStopChecks, stopRequested,
                                 const_cast<std::atomic<bool> *>(stop));
    const auto unhook = qScopeGuard([handle, stop] {
        if (stop)
            sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    });
    sqlite3_stmt *s = stmt->get();
    for (;;) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE)
            return Status::success();
        if (rc != SQLITE_ROW)
            return detail::sqliteFailure(*connection_, rc, QStringLiteral("Reading from the database failed"));
        if (sqlite3_column_type(s, 0) == SQLITE_TEXT && connection_->utf8Text) {
            const std::string_view text = detail::columnUtf8InPlace(s, 0);
            texts.append(QString::fromUtf8(text.data(), qsizetype(text.size())));
        } else {
            texts.append(detail::columnValue(s, 0).toString());
        }
        if (added)
            added();
    }
}

Result<QVariant> Database::firstValue(const QString &sql, const QVariantList &parameters)
{
    QVariant value;
    if (Status s = forEachRow(sql, parameters,
                              [&value](const QVariantList &row) {
                                  value = row.value(0);
                                  return false;
                              });
        !s)
        return s;
    return value;
}

namespace {

Status stepToEnd(const detail::Connection &connection, sqlite3_stmt *stmt)
{
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        return detail::sqliteFailure(connection, rc, QStringLiteral("The statement failed"));
    return Status::success();
}

} // namespace

Status Database::execute(const QString &sql, const QVariantList &parameters)
{
    Result<detail::Statement> stmt = prepareBound(isOpen() ? connection_.get() : nullptr, sql, parameters);
    if (!stmt)
        return stmt.status();
    return stepToEnd(*connection_, stmt->get());
}

void Database::rollBack()
{
    if (!inTransaction())
        return;
    if (const int rc = sqlite3_exec(connection_->handle, "ROLLBACK", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        qCWarning(lcDb) << "ending a transaction failed:"
                        << detail::sqliteFailure(*connection_, rc, QStringLiteral("Rolling back failed")).message();
}

Status Database::executeEach(const QString &sql, const std::function<bool(QVariantList &)> &next)
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The database is not open."));
    Result<detail::Statement> stmt = detail::prepare(*connection_, sql);
    if (!stmt)
        return stmt.status();
    QVariantList values;
    while (next(values)) {
        stmt->reset();
        if (Status s = detail::bindAll(*connection_, stmt->get(), values); !s)
            return s;
        if (Status s = stepToEnd(*connection_, stmt->get()); !s)
            return s;
    }
    return Status::success();
}

} // namespace db
