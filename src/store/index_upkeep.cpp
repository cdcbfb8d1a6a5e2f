// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/index_upkeep.h"

#include "store/database.h"
#include "store/db_logging.h"
#include "store/file_access.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace db {
namespace {

using Health = SearchIndexHealth;

// --- FTS5's own records (its file format 4, fts5_index.c) -------------------

constexpr int kFts5Version = 4;
// The ids of the averages and structure records in tURL_search_data; a leaf
// page's id is its segment's id above 37 bits of page number and flags.
constexpr qint64 kAveragesId = 1;
constexpr qint64 kStructureId = 10;
constexpr int kSegmentIdShift = 37;
// FTS5 makes no more segments than this.
constexpr quint64 kMostSegments = 2000;

// FTS5's tables behind tURL_search, as it makes them for an index whose text
// lives in another table and that keeps no sizes of the rows (columnsize=0).
struct ShadowTable {
    const char *name;
    const char *create;
};
constexpr ShadowTable kShadowTables[] = {
    {"tURL_search_data", "CREATE TABLE IF NOT EXISTS 'tURL_search_data'(id INTEGER PRIMARY KEY, block BLOB)"},
    {"tURL_search_idx",
     "CREATE TABLE IF NOT EXISTS 'tURL_search_idx'(segid, term, pgno, PRIMARY KEY(segid, term)) WITHOUT ROWID"},
    {"tURL_search_config", "CREATE TABLE IF NOT EXISTS 'tURL_search_config'(k PRIMARY KEY, v) WITHOUT ROWID"},
};

// SQLite's variable-length integers, as FTS5 writes its records with them.
class RecordReader {
public:
    RecordReader(const QByteArray &record, qsizetype from) : record_(record), at_(from) {}

    std::optional<quint64> next()
    {
        quint64 value = 0;
        for (int i = 0; i < 9; ++i) {
            if (at_ >= record_.size())
                return std::nullopt;
            const auto byte = quint8(record_.at(at_++));
            if (i == 8)
                return (value << 8) | byte;
            value = (value << 7) | (byte & 0x7F);
            if (!(byte & 0x80))
                return value;
        }
        return std::nullopt;
    }

private:
    const QByteArray &record_;
    qsizetype at_;
};

struct Segment {
    qint64 id = 0;
    qint64 firstPage = 0;
    qint64 lastPage = 0;
};

// The structure record: a 4-byte cookie, the counts of levels and segments
// and of writes, then per level the segments being merged and the
// segments, each with its id and its first and last leaf page.
std::optional<std::vector<Segment>> decodeStructure(const QByteArray &record)
{
    if (record.size() < 4)
        return std::nullopt;
    RecordReader in(record, 4);
    const std::optional<quint64> levels = in.next();
    const std::optional<quint64> total = in.next();
    const std::optional<quint64> writes = in.next();
    if (!levels || !total || !writes || *levels > kMostSegments || *total > kMostSegments)
        return std::nullopt;
    std::vector<Segment> segments;
    for (quint64 level = 0; level < *levels; ++level) {
        const std::optional<quint64> merging = in.next();
        const std::optional<quint64> count = in.next();
        if (!merging || !count || segments.size() + *count > *total)
            return std::nullopt;
        for (quint64 i = 0; i < *count; ++i) {
            const std::optional<quint64> id = in.next();
            const std::optional<quint64> first = in.next();
            const std::optional<quint64> last = in.next();
            if (!id || !first || !last || *last < *first || *last > quint64(std::numeric_limits<qint32>::max()))
                return std::nullopt;
            segments.push_back({qint64(*id), qint64(*first), qint64(*last)});
        }
    }
    if (segments.size() != *total)
        return std::nullopt;
    return segments;
}

// A leaf page starts with the offset of its first row id and the size of
// its content, which is at least that header and at most the block.
bool leafHeaderFits(const QByteArray &block)
{
    if (block.size() < 4)
        return false;
    const int size = (quint8(block.at(2)) << 8) | quint8(block.at(3));
    return size >= 4 && size <= block.size();
}

// --- The seal -------------------------------------------------------------------

constexpr const char *kSealTable = "tURL_search_seal";

// Whether the file's change counter is where the seal left it. Inside a
// transaction.
bool sealHolds(Database &database)
{
    const std::optional<quint32> counter = database.changeCounter();
    if (!counter)
        return false;
    const Result<QVariant> sealed =
        database.firstValue(QStringLiteral("SELECT counter FROM %1").arg(QLatin1String(kSealTable)));
    return sealed && !sealed->isNull() && sealed->toLongLong() == qint64(*counter);
}

// Seals the verdict of the write transaction the caller holds, before it
// has written anything: the commit moves the counter on by one.
Status seal(Database &database)
{
    const std::optional<quint32> counter = database.changeCounter();
    if (!counter)
        return Status::success();
    const QString table = QLatin1String(kSealTable);
    for (const QString &sql :
         {QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (counter INTEGER)").arg(table),
          QStringLiteral("DELETE FROM %1").arg(table),
          QStringLiteral("INSERT INTO %1 (counter) VALUES (%2)").arg(table).arg(quint32(*counter + 1))}) {
        if (Status s = database.execute(sql); !s)
            return s;
    }
    return Status::success();
}

// --- The cheap look ------------------------------------------------------------

// Counting tURL's rows reads all of one of its indexes: the one part of the
// look whose cost grows with the store, and the one a write does not need.
enum class Rows { Counted, NotCounted };

SearchIndexCheck look(Database &database, StoreKind kind, Rows rows)
{
    SearchIndexCheck out;
    const auto verdict = [&out](Health health, const QString &reason) {
        out.health = health;
        out.reason = reason;
        return out;
    };
    std::map<QString, QString> schema;
    if (Status s = database.forEachRow(QStringLiteral("SELECT name, sql FROM sqlite_schema"), {},
                                       [&schema](const QVariantList &row) {
                                           schema[row.value(0).toString()] = row.value(1).toString();
                                           return true;
                                       });
        !s)
        return verdict(Health::Unreadable, s.message());
    // From here on the read transaction holds the store: a failure is the index's.
    const QStringList names = searchIndexNames();
    const QStringList statements = searchIndexStatements(kind);
    if (!schema.count(names.first()))
        return verdict(Health::Missing, QStringLiteral("there is none"));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const auto it = schema.find(names.at(i));
        if (it == schema.end() || it->second.simplified() != statements.at(i).simplified())
            return verdict(Health::Damaged, QStringLiteral("%1 is missing or not as this program makes it").arg(names.at(i)));
    }
    for (const ShadowTable &table : kShadowTables) {
        if (!schema.count(QLatin1String(table.name)))
            return verdict(Health::Damaged, QStringLiteral("%1 is missing").arg(QLatin1String(table.name)));
    }
    // A seal vouches for an index as this build makes it, so it is read
    // only once the schema says so.
    if (schema.count(QLatin1String(kSealTable)) && sealHolds(database)) {
        out.health = Health::Sound;
        out.sealed = true;
        return out;
    }

    QVariantList state;
    int stateRows = 0;
    if (Status s = database.forEachRow(QStringLiteral("SELECT built, top FROM tURL_search_state"), {},
                                       [&](const QVariantList &row) {
                                           if (stateRows++ == 0)
                                               state = row;
                                           return stateRows < 2;
                                       });
        !s || stateRows != 1)
        return verdict(Health::Damaged, QStringLiteral("the state of its build is lost"));
    const Result<QVariant> version =
        database.firstValue(QStringLiteral("SELECT v FROM tURL_search_config WHERE k = 'version'"));
    if (!version || version->isNull() || version->toLongLong() != kFts5Version)
        return verdict(Health::Damaged, QStringLiteral("FTS5's config record is missing or of another version"));
    const Result<QVariant> structure =
        database.firstValue(QStringLiteral("SELECT block FROM tURL_search_data WHERE id = ?"), {kStructureId});
    const std::optional<std::vector<Segment>> segments =
        structure ? decodeStructure(structure->toByteArray()) : std::nullopt;
    if (!segments)
        return verdict(Health::Damaged, QStringLiteral("FTS5's structure record is missing or unreadable"));
    for (const Segment &segment : *segments) {
        if (segment.firstPage > 0)
            out.leafPages += segment.lastPage - segment.firstPage + 1;
    }
    if (state.value(0).isNull() || state.value(0).toLongLong() != kSearchIndexComplete)
        return verdict(Health::Building, QStringLiteral("it is being built"));

    const Result<QVariant> averages =
        database.firstValue(QStringLiteral("SELECT block FROM tURL_search_data WHERE id = ?"), {kAveragesId});
    if (!averages || averages->isNull())
        return verdict(Health::Damaged, QStringLiteral("FTS5's averages record is missing"));
    // It starts with the number of rows in the index; an empty index's is empty.
    const QByteArray averagesRecord = averages->toByteArray();
    const std::optional<quint64> indexed =
        averagesRecord.isEmpty() ? std::optional<quint64>(0) : RecordReader(averagesRecord, 0).next();
    if (!indexed)
        return verdict(Health::Damaged, QStringLiteral("FTS5's averages record is unreadable"));
    if (rows == Rows::Counted) {
        const Result<QVariant> count = database.firstValue(QStringLiteral("SELECT count(*) FROM tURL"));
        if (!count)
            return verdict(Health::Damaged, count.message());
        if (qint64(*indexed) != count->toLongLong())
            return verdict(Health::Damaged,
                           QStringLiteral("it holds %1 rows, tURL %2").arg(*indexed).arg(count->toLongLong()));
    }
    const Result<QVariant> highest = database.firstValue(QStringLiteral("SELECT max(rowid) FROM tURL"));
    if (!highest)
        return verdict(Health::Damaged, highest.message());
    // A row written while the triggers were away has a row id past every
    // one the index was given.
    if (!highest->isNull() && (state.value(1).isNull() || highest->toLongLong() > state.value(1).toLongLong()))
        return verdict(Health::Damaged, QStringLiteral("tURL has rows added past it"));

    for (const Segment &segment : *segments) {
        if (segment.firstPage == 0)
            continue;
        const Result<QVariant> reachable = database.firstValue(
            QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM tURL_search_idx WHERE segid = ? LIMIT 1)"), {segment.id});
        if (!reachable || reachable->toLongLong() == 0)
            return verdict(Health::Damaged, QStringLiteral("segment %1 is not in its b-tree").arg(segment.id));
        for (qint64 page : {segment.firstPage, segment.lastPage}) {
            const Result<QVariant> block =
                database.firstValue(QStringLiteral("SELECT block FROM tURL_search_data WHERE id = ?"),
                                    {(segment.id << kSegmentIdShift) + page});
            if (!block || !leafHeaderFits(block->toByteArray()))
                return verdict(Health::Damaged,
                               QStringLiteral("leaf %1 of segment %2 is damaged").arg(page).arg(segment.id));
        }
    }
    out.health = Health::Sound;
    return out;
}

SearchIndexCheck lookInTransaction(Database &database, StoreKind kind, Rows rows)
{
    if (database.inTransaction())
        return look(database, kind, rows);
    if (Status s = database.execute(QStringLiteral("BEGIN")); !s)
        return {Health::Unreadable, s.message(), 0};
    const SearchIndexCheck check = look(database, kind, rows);
    database.rollBack(); // it wrote nothing
    return check;
}

bool hasTriggers(Database &database)
{
    const QStringList names = searchIndexNames();
    const Result<QVariant> count = database.firstValue(
        QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' AND name IN (?, ?, ?)"),
        {names.at(3), names.at(4), names.at(5)});
    return count && count->toLongLong() > 0;
}

// --- Rebuilding -------------------------------------------------------------------

// Each of these runs inside a write transaction the caller holds.

Status executeAll(Database &database, const QStringList &statements)
{
    for (const QString &sql : statements) {
        if (Status s = database.execute(sql); !s)
            return s;
    }
    return Status::success();
}

Status dropTriggers(Database &database)
{
    const QStringList names = searchIndexNames();
    return executeAll(database, {QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(names.at(3)),
                                 QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(names.at(4)),
                                 QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(names.at(5))});
}

// Drops whatever there is of the index and makes it anew, empty, its build
// at the start.
Status resetIndex(Database &database, StoreKind kind)
{
    if (Status s = dropTriggers(database); !s)
        return s;
    const Result<QVariant> exists = database.firstValue(
        QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'tURL_search'"));
    if (!exists)
        return exists.status();
    // FTS5 drops its table only when it can open it, which takes its config
    // and structure records: a lost one is put back, empty.
    if (exists->toLongLong() > 0 && !database.execute(QStringLiteral("SELECT 1 FROM tURL_search LIMIT 0"))) {
        QStringList repair;
        for (const ShadowTable &table : kShadowTables)
            repair.append(QLatin1String(table.create));
        repair << QStringLiteral("INSERT OR REPLACE INTO tURL_search_config (k, v) VALUES ('version', %1)").arg(kFts5Version)
               << QStringLiteral("INSERT OR REPLACE INTO tURL_search_data (id, block) VALUES (%1, x'00000000000000')")
                      .arg(kStructureId)
               << QStringLiteral("INSERT OR REPLACE INTO tURL_search_data (id, block) VALUES (%1, x'')").arg(kAveragesId);
        if (Status s = executeAll(database, repair); !s)
            return s;
    }
    QStringList steps = {QStringLiteral("DROP TABLE IF EXISTS tURL_search")};
    // Left behind when the FTS5 table itself was dropped by hand; the table of
    // row sizes, by the index of earlier builds.
    for (const ShadowTable &table : kShadowTables)
        steps.append(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table.name)));
    steps << QStringLiteral("DROP TABLE IF EXISTS tURL_search_docsize");
    steps << QStringLiteral("DROP TABLE IF EXISTS tURL_search_nul") << QStringLiteral("DROP TABLE IF EXISTS tURL_search_state");
    steps += searchIndexStatements(kind);
    steps << QStringLiteral("INSERT INTO tURL_search_state (built, top) VALUES (NULL, NULL)");
    return executeAll(database, steps);
}

// Adds the next rows (up to count of them) to the index, and the last of
// them to the build's state; the rows after the last ones mark it complete.
Status buildStep(Database &database, StoreKind kind, int count)
{
    QVariant built;
    QVariant top;
    if (Status s = database.forEachRow(QStringLiteral("SELECT built, top FROM tURL_search_state"), {},
                                       [&](const QVariantList &row) {
                                           built = row.value(0);
                                           top = row.value(1);
                                           return false;
                                       });
        !s)
        return s;
    const qint64 from = built.isNull() ? std::numeric_limits<qint64>::min() : built.toLongLong() + 1;
    const Result<QVariant> last = database.firstValue(
        QStringLiteral("SELECT rowid FROM tURL WHERE rowid >= ? ORDER BY rowid LIMIT 1 OFFSET ?"), {from, count - 1});
    if (!last)
        return last.status();
    const qint64 to = last->isNull() ? kSearchIndexComplete : last->toLongLong();
    const QString c = searchedColumn(kind);
    const QStringList fill = {
        QStringLiteral("INSERT INTO tURL_search (rowid, %1) SELECT rowid, %1 FROM tURL WHERE rowid BETWEEN ? AND ?").arg(c),
        QStringLiteral("INSERT INTO tURL_search_nul (id) SELECT rowid FROM tURL WHERE rowid BETWEEN ? AND ? "
                       "AND instr(CAST(%1 AS BLOB), x'00') > 0")
            .arg(c),
    };
    for (const QString &sql : fill) {
        if (Status s = database.execute(sql, {from, to}); !s)
            return s;
    }
    const Result<QVariant> highest = database.firstValue(QStringLiteral("SELECT max(rowid) FROM tURL WHERE rowid <= ?"), {to});
    if (!highest)
        return highest.status();
    if (!highest->isNull() && (top.isNull() || highest->toLongLong() > top.toLongLong()))
        top = *highest;
    return database.execute(QStringLiteral("UPDATE tURL_search_state SET built = ?, top = ?"), {to, top});
}

// --- The worker ---------------------------------------------------------------------

enum class Outcome { Trusted, GaveUp, Unusable };

// Rows per build step at first; then as many as take about kStepMs.
constexpr int kFirstTitlesPerStep = 2048;
constexpr int kFirstPagesPerStep = 64;
constexpr int kMostRowsPerStep = 1 << 16;
constexpr qint64 kStepMs = 50;
// Failed attempts in a row (the store held by another program, a step
// refused) before the worker leaves the store until its next open.
constexpr int kMostFailures = 20;
constexpr int kFailurePauseMs = 250;
// Rebuilds in one go: an index that fails FTS5's check again right after
// being rebuilt is left unused (searches read every row).
constexpr int kMostRebuilds = 2;
// How long a worker that only seals waits first, so that the search whose
// look trusted the index has read what it needed: the worker's commit holds
// the store for a moment, and would hold up that search's next statement.
constexpr qint64 kSealAfterSearchMs = 100;

void pause(const std::atomic<bool> &stopping, qint64 ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!stopping && clock.elapsed() < ms)
        QThread::msleep(std::min<qint64>(10, ms - clock.elapsed() + 1));
}

Outcome mend(const QString &path, const std::optional<FileIdentity> &identity, StoreKind kind,
             const std::atomic<bool> &stopping, qint64 delayMs)
{
    pause(stopping, delayMs);
    if (stopping)
        return Outcome::GaveUp;
    Database database;
    if (Status s = database.open(path); !s) {
        qCWarning(lcDb) << "the search index could not be looked after:" << s.message();
        return Outcome::GaveUp;
    }
    if (database.isReadOnly())
        return Outcome::Unusable;
    int failures = 0;
    int rebuilds = 0;
    bool failedDeepCheck = false;
    int rows = kind == StoreKind::Bookmarks ? kFirstTitlesPerStep : kFirstPagesPerStep;
    while (!stopping) {
        QElapsedTimer clock;
        clock.start();
        Status s = database.execute(QStringLiteral("BEGIN IMMEDIATE"));
        bool done = false;
        bool stepped = false;
        // SQLite finds a transaction's journal by the store's name: written
        // to after another file took that name, a store would lend its
        // journal to the other. So the worker stops once the name has moved.
        if (s && !(identityOf(path) == identity)) {
            database.rollBack();
            return Outcome::GaveUp;
        }
        if (s) {
            SearchIndexCheck check = look(database, kind, Rows::Counted);
            if (check.health == Health::Sound && failedDeepCheck)
                check = {Health::Damaged, QStringLiteral("it failed FTS5's integrity-check"), check.leafPages};
            switch (check.health) {
            case Health::Sound:
                if (check.sealed) {
                    done = true;
                    break;
                }
                if (check.leafPages <= kMostLeafPagesChecked) {
                    if (const Status checked = database.execute(
                            QStringLiteral("INSERT INTO tURL_search (tURL_search) VALUES ('integrity-check')"));
                        !checked) {
                        qCWarning(lcDb) << "the search index of" << path << "failed FTS5's check:" << checked.message();
                        failedDeepCheck = true;
                        database.rollBack();
                        continue; // and rebuilt in the next transaction
                    }
                }
                s = seal(database);
                done = true;
                break;
            case Health::Damaged:
            case Health::Missing:
                if (++rebuilds > kMostRebuilds) {
                    database.rollBack();
                    qCWarning(lcDb) << "the search index of" << path << "is left unused:" << check.reason;
                    return Outcome::Unusable;
                }
                qCInfo(lcDb) << "the search index of" << path << "is rebuilt:" << check.reason;
                failedDeepCheck = false;
                s = resetIndex(database, kind);
                break;
            case Health::Building:
                s = buildStep(database, kind, rows);
                stepped = true;
                break;
            case Health::Unreadable:
                s = Status::failure(check.reason);
                break;
            }
            if (s)
                s = database.execute(QStringLiteral("COMMIT"));
            if (!s)
                database.rollBack();
        }
        if (done && s)
            return Outcome::Trusted;
        if (!s) {
            if (++failures > kMostFailures) {
                qCWarning(lcDb) << "the search index of" << path << "is left for now:" << s.message();
                return Outcome::GaveUp;
            }
            pause(stopping, kFailurePauseMs);
            continue;
        }
        failures = 0;
        const qint64 took = clock.elapsed();
        if (stepped && took < kStepMs / 2)
            rows = std::min(rows * 2, kMostRowsPerStep);
        else if (stepped && took > kStepMs * 2)
            rows = std::max(rows / 2, 1);
        // The store is left to other writers for as long as the step held
        // it: one that waits for it finds it free on one of its tries.
        pause(stopping, took);
    }
    return Outcome::GaveUp;
}

// What this process knows of each store's index, and the worker's threads.
class Upkeep {
public:
    static Upkeep &instance()
    {
        static Upkeep upkeep;
        return upkeep;
    }

    // At exit: a step under way ends, and the build goes on at the next open.
    ~Upkeep()
    {
        stopping_ = true;
        pool_.waitForDone();
    }

    // A sealed index is trusted at once: the worker's checks found it sound
    // and nothing has written to the store since. An index too large for
    // FTS5's own check is trusted on the cheap look alone, which is all the
    // worker would do: when a search's look (which counts the rows, counted)
    // finds it sound it is trusted at once, and the worker then seals it;
    // when the look at open finds it sound the worker is left out, the first
    // search counting the rows itself rather than racing the worker for the
    // same pages and the store's lock.
    bool consider(const QString &path, StoreKind kind, const SearchIndexCheck &check, bool counted)
    {
        const Health health = check.health;
        const bool tooLargeToCheck =
            health == Health::Sound && !check.sealed && check.leafPages > kMostLeafPagesChecked;
        const std::optional<FileIdentity> identity = identityOf(path);
        QMutexLocker lock(&mutex_);
        Store &store = stores_[path];
        if (!(store.identity == identity)) {
            store.identity = identity;
            store.checked = false;
            store.unusable = false;
        }
        if ((check.sealed || (tooLargeToCheck && counted)) && !store.unusable)
            store.checked = true;
        if (health == Health::Sound && store.checked) {
            if (tooLargeToCheck && counted)
                startWorker(path, kind, identity, store, true);
            return true;
        }
        if (tooLargeToCheck && !counted)
            return false;
        store.checked = false;
        startWorker(path, kind, identity, store, false);
        return false;
    }

    void waitUntilIdle() { pool_.waitForDone(); }

    SearchIndexState state(const QString &path)
    {
        QMutexLocker lock(&mutex_);
        const auto it = stores_.find(path);
        if (it == stores_.end())
            return SearchIndexState::Unknown;
        if (it->second.mending)
            return SearchIndexState::Mending;
        if (it->second.unusable)
            return SearchIndexState::Unusable;
        return it->second.checked ? SearchIndexState::Trusted : SearchIndexState::Unknown;
    }

private:
    struct Store {
        std::optional<FileIdentity> identity;
        bool mending = false;  // the worker has it, or will
        bool checked = false;  // passed FTS5's check (or is too large for it) since last built
        bool unusable = false; // cannot be mended here (read-only, or failing its check)
    };

    Upkeep()
    {
        // Made before this, the logging category outlives the threads, which
        // may still log while the destructor waits for them.
        Q_UNUSED(lcDb());
        // One store's index built while the other's is checked.
        pool_.setMaxThreadCount(2);
    }

    // Has the worker mend the store's index, or with onlySealing seal an
    // index trusted already, unless it has the store already.
    void startWorker(const QString &path, StoreKind kind, const std::optional<FileIdentity> &identity, Store &store,
                     bool onlySealing)
    {
        if (store.mending || store.unusable || stopping_)
            return;
        store.mending = true;
        pool_.start([this, path, kind, identity, onlySealing] {
            const Outcome outcome = mend(path, identity, kind, stopping_, onlySealing ? kSealAfterSearchMs : 0);
            finished(path, identity, outcome, onlySealing);
        });
    }

    // A worker that only came to seal an index trusted already (which it
    // cannot do in a store it may not write) leaves that trust as it was.
    void finished(const QString &path, const std::optional<FileIdentity> &identity, Outcome outcome, bool onlySealing)
    {
        QMutexLocker lock(&mutex_);
        Store &store = stores_[path];
        store.mending = false;
        if (!(store.identity == identity))
            return; // the file was replaced meanwhile: the next search starts again
        if (onlySealing && outcome != Outcome::Trusted)
            return;
        store.checked = outcome == Outcome::Trusted;
        store.unusable = outcome == Outcome::Unusable;
    }

    QMutex mutex_;
    std::map<QString, Store> stores_;
    std::atomic<bool> stopping_{false};
    QThreadPool pool_;
};

// The index as the calling thread's connections last saw it, looked at
// again once another connection has written to the store.
struct Seen {
    quint64 connection = 0;
    qint64 dataVersion = 0;
    SearchIndexCheck check;
};
thread_local std::map<QString, Seen> seenByThread;
// A thread keeps connections to the program's two stores; more are tests'.
constexpr std::size_t kMostSeen = 8;

SearchIndexCheck lookedAt(Database &database, StoreKind kind)
{
    const std::optional<qint64> version = database.dataVersion();
    const auto it = seenByThread.find(database.path());
    if (version && it != seenByThread.end() && it->second.connection == database.connectionId()
        && it->second.dataVersion == *version)
        return it->second.check;
    const SearchIndexCheck check = checkSearchIndex(database, kind);
    if (version && check.health != Health::Unreadable) {
        if (seenByThread.size() >= kMostSeen)
            seenByThread.clear();
        seenByThread[database.path()] = {database.connectionId(), *version, check};
    }
    return check;
}

} // namespace

SearchIndexCheck checkSearchIndex(Database &database, StoreKind kind)
{
    return lookInTransaction(database, kind, Rows::Counted);
}

void keepSearchIndex(Database &database, StoreKind kind)
{
    // Whatever a write through the triggers could fail on, seen without
    // counting the rows: a search counts them (searchIndexTrusted).
    SearchIndexCheck check = lookInTransaction(database, kind, Rows::NotCounted);
    if ((check.health == Health::Damaged || check.health == Health::Missing) && hasTriggers(database)) {
        // Writing to tURL may fail on triggers that write into a damaged
        // index: without them it cannot, and the rebuild makes them again.
        // No condition inside a trigger could spare the write: SQLite opens
        // the FTS5 table when it prepares the statement that fires it.
        qCInfo(lcDb) << "the search index of" << database.path() << "is set aside:" << check.reason;
        Status s = database.execute(QStringLiteral("BEGIN IMMEDIATE"));
        const Health now = s ? look(database, kind, Rows::NotCounted).health : check.health;
        if (s && (now == Health::Damaged || now == Health::Missing))
            s = dropTriggers(database);
        if (s)
            s = database.execute(QStringLiteral("COMMIT"));
        if (!s) {
            qCWarning(lcDb) << "the triggers of a damaged search index could not be taken away:" << s.message();
            database.rollBack();
        }
        check = lookInTransaction(database, kind, Rows::NotCounted);
    }
    Upkeep::instance().consider(database.path(), kind, check, false);
}

bool searchIndexTrusted(Database &database, StoreKind kind)
{
    return Upkeep::instance().consider(database.path(), kind, lookedAt(database, kind), true);
}

SearchIndexState searchIndexState(const QString &path)
{
    return Upkeep::instance().state(QFileInfo(path).absoluteFilePath());
}

void waitForSearchIndexUpkeep()
{
    Upkeep::instance().waitUntilIdle();
}

} // namespace db
