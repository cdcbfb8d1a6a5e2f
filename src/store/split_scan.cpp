// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/split_scan.h"

#include "store/database.h"
#include "store/file_access.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSemaphore>
#include <QStringList>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <map>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace db {
namespace {

std::optional<qint64> scalarInteger(Database &database, const QString &sql)
{
    std::optional<qint64> value;
    // A read that fails leaves no value, which every caller takes as "unknown".
    (void)database.forEachRow(sql, {}, [&value](const QVariantList &row) {
        if (!row.value(0).isNull())
            value = row.value(0).toLongLong();
        return false;
    });
    return value;
}

// At exit its destructor waits for the idle threads to end, and each closes
// the connections it kept.
QThreadPool &scanThreads()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(kMostScanParts);
        pool.setExpiryTimeout(kScanThreadIdleMs);
        return true;
    }();
    Q_UNUSED(configured);
    return pool;
}

// A scan reads every page of the store once, in the order of the file: mapped,
// the pages are read where the file cache holds them, neither copied out one
// system call at a time nor given memory of their own (a common word at
// 200,000 pages: 185 ms instead of 265 ms in a new process). SQLite keeps the
// mapping to its own limit (2 GB); the rest of a larger store is read as
// before. A store that cannot be mapped is read without.
void mapWhole(Database &database)
{
    const qint64 bytes = QFileInfo(database.path()).size();
    (void)database.forEachRow(QStringLiteral("PRAGMA mmap_size=%1").arg(bytes), {},
                              [](const QVariantList &) { return false; });
}

// One row-id range of the table and what its scan found.
struct Piece {
    qint64 first = 0;
    qint64 last = 0;
    QStringList texts;
    Status status;
};

void scanPiece(Database &database, const QString &statement, QVariantList parameters, Piece &piece,
               const std::atomic<bool> &stop)
{
    try {
        parameters << piece.first << piece.last;
        piece.status = database.appendTexts(statement + QStringLiteral(" and _rowid_ between ? and ?"), parameters,
                                            piece.texts, &stop);
    } catch (const std::bad_alloc &) {
        piece.status = Status::failure(QStringLiteral("There was not enough memory to list the search's results."));
    }
}

struct KeptConnection {
    Database database;
    FileIdentity identity;
    quint64 lastUse = 0;
};

// The program has two stores; a thread that reads more (a test going from
// file to file) closes the one it used longest ago.
constexpr std::size_t kMostKeptConnections = 2;

thread_local std::map<QString, KeptConnection> keptConnections;
thread_local quint64 keptUses = 0;

// The user-interface thread's connections go once it has used none of them
// for a while: each use starts the one timer again. A pool thread's go with
// the thread.
void dropWhenIdle()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    static QPointer<QTimer> idle;
    if (!idle) {
        idle = new QTimer(app);
        idle->setSingleShot(true);
        idle->setInterval(kScanThreadIdleMs);
        QObject::connect(idle, &QTimer::timeout, [] { keptConnections.clear(); });
    }
    idle->start();
}

} // namespace

Result<Database *> keptConnection(const QString &path, const StoreOpener &open)
{
    const std::optional<FileIdentity> identity = identityOf(path);
    auto it = keptConnections.find(path);
    if (it != keptConnections.end() && (!identity || !(it->second.identity == *identity))) {
        keptConnections.erase(it);
        it = keptConnections.end();
    }
    if (it == keptConnections.end()) {
        Database database;
        if (Status s = open(database, path); !s)
            return s;
        if (keptConnections.size() >= kMostKeptConnections)
            keptConnections.erase(std::min_element(
                keptConnections.begin(), keptConnections.end(),
                [](const auto &a, const auto &b) { return a.second.lastUse < b.second.lastUse; }));
        it = keptConnections.emplace(path, KeptConnection{std::move(database), identity.value_or(FileIdentity{})}).first;
    }
    it->second.lastUse = ++keptUses;
    dropWhenIdle();
    return &it->second.database;
}

int scanPartsFor(qint64 fileBytes, int threads)
{
    if (threads < 2 || fileBytes < 2 * kBytesPerScanPart)
        return 1;
    return int(std::min<qint64>({fileBytes / kBytesPerScanPart, qint64(threads), qint64(kMostScanParts)}));
}

namespace {

// The threads that run a search for a caller it must not hold; see
// startInBackground(). Made after the scan pool, so that at exit it is gone
// first: a search still ending then finds the scan pool there.
QThreadPool &backgroundThreads()
{
    static QThreadPool &scans = scanThreads();
    static QThreadPool pool;
    static const bool configured = [] {
        // One thread, and it stays, with its connections (at most two
        // stores, their page caches a few MB): every search finds its store
        // open and its schema and index pages read, however long after the
        // last one it comes. A second thread would take the next search
        // whenever the one before was still returning to the pool, on
        // connections of its own opened afresh. A search that replaces
        // another waits only for that one to see its stop flag.
        pool.setMaxThreadCount(1);
        pool.setExpiryTimeout(-1);
        return true;
    }();
    Q_UNUSED(scans);
    Q_UNUSED(configured);
    return pool;
}

} // namespace

void startInBackground(std::function<void()> job)
{
    backgroundThreads().start(std::move(job));
}

bool backgroundSearchesEnd(int waitMs)
{
    return backgroundThreads().waitForDone(waitMs);
}

struct SplitScan::State {
    State(Database &db, const QString &sql, const QVariantList &values, int count)
        : database(db), statement(sql), parameters(values), partCount(count)
    {
    }

    Database &database;
    QString statement;
    QVariantList parameters;
    int partCount;
    std::optional<qint64> versionBefore;
    std::vector<Piece> pieces;
    // One flag per piece, set once its scan has ended.
    std::unique_ptr<std::atomic<bool>[]> pieceEnded;
    std::atomic<std::size_t> nextPiece{0};
    std::atomic<bool> ownStop{false};
    // What every statement of the search stops on: the caller's flag when
    // it gave one.
    std::atomic<bool> *stop = &ownStop;
    int running = 0;
    QSemaphore done;
    // Released once for each piece whose scan ends.
    QSemaphore anEnd;

    // Scans the pieces nobody has taken yet, one at a time, on database;
    // after each, afterEach (when given).
    void scanPieces(Database &on, const std::function<void()> &afterEach = {})
    {
        mapWhole(on);
        for (std::size_t i = nextPiece++; i < pieces.size() && !*stop; i = nextPiece++) {
            scanPiece(on, statement, parameters, pieces[i], *stop);
            pieceEnded[i].store(true, std::memory_order_release);
            anEnd.release();
            if (afterEach)
                afterEach();
        }
    }

    // Splits the table into pieces and starts the pool's parts on them.
    void start();
    void wait() { done.acquire(std::exchange(running, 0)); }
};

SplitScan::SplitScan(Database &database, const QString &statement, const QVariantList &parameters, int parts)
    : state_(std::make_unique<State>(database, statement, parameters, parts))
{
}

void SplitScan::State::start()
{
    State &state = *this;
    if (state.partCount < 2)
        return;
    Database &database = state.database;
    // Each of these is a single step down the table's tree.
    const std::optional<qint64> first = scalarInteger(database, QStringLiteral("select min(_rowid_) from [tURL]"));
    const std::optional<qint64> last = scalarInteger(database, QStringLiteral("select max(_rowid_) from [tURL]"));
    state.versionBefore = database.dataVersion();
    const int parts = state.partCount;
    if (!first || !last || !state.versionBefore || *last - *first < parts)
        return;

    const qint64 count = std::min<qint64>(qint64(parts) * kPiecesPerPart, *last - *first + 1);
    std::vector<Piece> &split = state.pieces;
    split.resize(std::size_t(count));
    const qint64 step = (*last - *first + 1) / count;
    state.pieceEnded = std::make_unique<std::atomic<bool>[]>(std::size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        split[std::size_t(i)].first = *first + i * step;
        split[std::size_t(i)].last = i == count - 1 ? *last : *first + (i + 1) * step - 1;
    }
    const QString path = database.path();
    state.running = parts;
    for (int i = 0; i < parts; ++i) {
        scanThreads().start([&state, path] {
            Result<Database *> kept = keptConnection(path, [](Database &d, const QString &p) { return d.open(p); });
            if (kept)
                state.scanPieces(**kept);
            state.done.release();
        });
    }
}

SplitScan::~SplitScan()
{
    // Only an exception leaves finish() with parts running.
    if (state_->running > 0)
        *state_->stop = true;
    state_->wait();
}

Status SplitScan::finish(QStringList &texts)
{
    return finish(appendingTo(texts));
}

Status SplitScan::finish(const TextSink &sink)
{
    State &state = *state_;
    if (sink.stop)
        state.stop = sink.stop;
    state.start();
    const auto oneScan = [&] {
        mapWhole(state.database);
        return state.database.appendTexts(state.statement, state.parameters, sink);
    };
    if (state.pieces.empty())
        return oneScan();

    // The pieces are handed over in order, each as soon as it and all
    // before it have ended, while the store is still as it was when the
    // search began: then they are what one scan would have handed over.
    std::size_t handed = 0;
    bool changed = false;
    std::optional<Status> failed;
    const auto handOver = [&] {
        while (!failed && !changed && !*state.stop && handed < state.pieces.size()
               && state.pieceEnded[handed].load(std::memory_order_acquire)) {
            if (state.database.dataVersion() != state.versionBefore) {
                changed = true;
                return;
            }
            Piece &piece = state.pieces[handed++];
            if (!piece.texts.isEmpty())
                sink.take(std::exchange(piece.texts, {}));
            if (!piece.status) {
                failed = piece.status;
                *state.stop = true;
            }
        }
    };
    state.scanPieces(state.database, handOver);
    // How often the caller looks at the stop flag while the parts run.
    constexpr int kStopCheckMs = 20;
    while (!failed && !changed && handed < state.pieces.size() && !*state.stop) {
        if (state.anEnd.tryAcquire(1, kStopCheckMs))
            handOver();
    }
    state.wait();
    if (failed)
        return *failed;
    if (*state.stop)
        return readStopped();
    if (changed || state.database.dataVersion() != state.versionBefore) {
        sink.restart();
        return oneScan();
    }
    return Status::success();
}

} // namespace db
