// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A store file opened through SQLite, with the operations the page databases
// were written against: open by full path, statements with bound parameters,
// and scrollable, updatable record sets (record_set.h).
//
// Opening never creates a file. A file without any write permission opens
// read-only (writes then fail with a message saying so). A file another
// program holds locked is waited for at most kBusyTimeoutMs, then the call
// fails; nothing here waits longer than that.
#include "store/db_status.h"
#include "store/record_set.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace db {

namespace detail {
class Connection;
}

// Where a read that runs a while hands its texts over as it goes: in order,
// a batch at a time (a list told of each of tens of thousands of rows one by
// one spends more time than the read), on the reading thread.
struct TextSink {
    // The next texts read, after those handed over before.
    std::function<void(QStringList &&batch)> take;
    // The texts handed over so far no longer count: the file changed while
    // it was read in parts, and it is read again from the start. Only a
    // read in parts (split_scan.h) calls it.
    std::function<void()> restart;
    // When given, the read fails soon after it turns true, which another
    // thread may do at any time; a read in parts sets it itself to stop its
    // other parts when one of them fails.
    std::atomic<bool> *stop = nullptr;
};

// What a read stopped through its sink's flag returns, even when it had
// read everything by the time it looked.
Status readStopped();

// A sink that appends to texts (which outlives it), and on a restart drops
// what it appended; it has no stop flag.
TextSink appendingTo(QStringList &texts);

class Database {
public:
    static constexpr int kBusyTimeoutMs = 2000;

    Database();
    ~Database();
    Database(Database &&) noexcept;
    Database &operator=(Database &&) noexcept;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Fails when the file is missing, a folder, not a database, or locked past
    // the busy wait. An open database is closed first.
    Status open(const QString &path);
    // Releases the file now; record sets opened from it fail from then on.
    // Letting a Database go out of scope without close() keeps the connection
    // for the record sets still open on it, and releases it with the last one.
    void close();

    bool isOpen() const;
    bool isReadOnly() const;
    // Whether a transaction begun on this connection is open.
    bool inTransaction() const;
    QString path() const;
    // Unique among the connections this process has opened: tells a
    // connection opened anew from the one it replaced at the same address.
    quint64 connectionId() const;
    // Changes whenever another connection has committed to the file since
    // this one last asked (PRAGMA data_version); nothing when not open.
    std::optional<qint64> dataVersion();
    // The file's change counter, which SQLite moves on every commit that
    // writes to the file, whoever makes it; read from the file itself, so it
    // means something only inside a transaction (a read one keeps it still).
    // Nothing when not open, or when the file keeps a write-ahead log, whose
    // commits leave the counter as it was.
    std::optional<quint32> changeCounter();

    // A SELECT from one table, with one value per '?' of the statement.
    Result<RecordSet> openRecordset(const QString &sql, const QVariantList &parameters = {});

    // Runs a statement forward once, handing each row's values (in select-list
    // order, Null as a null QVariant) to onRow; onRow returning false stops.
    // Rows handed over before a failure stay handed over. columnNames, when
    // given, holds the statement's column names before the first row.
    Status forEachRow(const QString &sql, const QVariantList &parameters,
                      const std::function<bool(const QVariantList &row)> &onRow,
                      QStringList *columnNames = nullptr);
    // The same for the first column alone, appended to texts as text (a
    // value of another kind as its QVariant gives it, Null as a null
    // QString): a search lists tens of thousands of addresses, each of which
    // would otherwise pass through a QVariant, a row list and a call on the
    // way. When stop is given, the statement fails soon after *stop turns
    // true, which another thread may do at any time.
    Status appendTexts(const QString &sql, const QVariantList &parameters, QStringList &texts,
                       const std::atomic<bool> *stop = nullptr);
    // The same, handed to sink in batches while the statement runs: one
    // whenever kBatchTexts have come, or sooner when the last batch went
    // kBatchWaitMs ago, so that a few rows found far apart are not held back.
    // Once sink.stop is set, nothing more is handed over, and it fails.
    static constexpr qsizetype kBatchTexts = 4096;
    static constexpr qint64 kBatchWaitMs = 50;
    Status appendTexts(const QString &sql, const QVariantList &parameters, const TextSink &sink);
    // The first column of a statement's first row; a null QVariant when it
    // returns no row.
    Result<QVariant> firstValue(const QString &sql, const QVariantList &parameters = {});
    // Runs a statement that returns no rows (or whose rows are not wanted).
    Status execute(const QString &sql, const QVariantList &parameters = {});
    // Ends the transaction open on this connection without its changes; does
    // nothing when none is open (SQLite ends one itself after some failures).
    void rollBack();
    // Runs one such statement, prepared once, for every set of values next()
    // gives, until it returns false; for writing many rows at a time. Stops
    // at the first failure.
    Status executeEach(const QString &sql, const std::function<bool(QVariantList &values)> &next);

private:
    // Both appendTexts: added, when given, is called after each text.
    Status readTexts(const QString &sql, const QVariantList &parameters, QStringList &texts,
                     const std::atomic<bool> *stop, const std::function<void()> &added);

    std::shared_ptr<detail::Connection> connection_;
};

} // namespace db
