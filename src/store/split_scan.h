// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A search that has to read every row of a large store, run as scans of
// consecutive row-id ranges. A few threads of a small pool of our own take
// the ranges one after another, and so does the caller. The texts are
// handed over on the caller's thread, range by range, each as soon as it and
// the ranges before it are read, so the caller sees exactly the rows and the
// order one scan gives: a table read without an ordering clause comes back
// in row-id order.
//
// Every thread that reads (the pool's, the caller's) keeps its connection to
// a store between searches: keptConnection(). Changes made to the file
// itself, by us or by any other tool, SQLite sees on its own.
#include "store/database.h"
#include "store/db_status.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

namespace db {

// A part reads about this much of the file at least: below it, another
// thread costs more than it saves.
inline constexpr qint64 kBytesPerScanPart = 4 * 1024 * 1024;
// More parts than this gain little: the rest is handing the texts over.
// (A common word at 200,000 pages, the first search in a new process: 83 ms
// in 4 parts, 62 ms in 8.)
inline constexpr int kMostScanParts = 8;
// The ranges per part: threads that finish early take the ranges of one held
// up (by the machine, or by longer rows), and the caller joins in.
inline constexpr int kPiecesPerPart = 4;
// How long an idle pool thread, and with it its kept connections, stays.
inline constexpr int kScanThreadIdleMs = 30000;

// The calling thread's own connection to the store at path, opened with open
// on first use and again after the file was replaced or removed. It is kept
// between searches, so that one repeated soon after (the next letter typed)
// finds the store open, mapped and its schema read: a pool thread's until
// the pool lets the thread go, the user-interface thread's until it has used
// none of its kept connections for kScanThreadIdleMs. Used only by the
// thread that opened it.
using StoreOpener = std::function<Status(Database &, const QString &)>;
Result<Database *> keptConnection(const QString &path, const StoreOpener &open);

// Runs job on a thread of a second small pool: a search for a caller that
// must not wait for it (the user interface). Its threads keep their
// connections for as long as the program runs, so that a search, however
// long after the last, finds its store open.
// At exit the pool waits for the jobs still running: a job that a caller
// gave up on must check its stop flag (TextSink::stop).
void startInBackground(std::function<void()> job);
// Whether every job started so is done, waiting up to waitMs for them.
bool backgroundSearchesEnd(int waitMs);

// The parts a store file of fileBytes is read in on a machine with threads
// processors (1: read it in one scan on the caller's thread).
int scanPartsFor(qint64 fileBytes, int threads);

// The parts (pool threads) of one search. statement: a SELECT of one text
// column from [tURL] whose WHERE clause ends it, so that "and _rowid_
// between ? and ?" can be added; parameters are its own. database is the
// caller's open connection to the store.
class SplitScan {
public:
    // Nothing runs before finish().
    SplitScan(Database &database, const QString &statement, const QVariantList &parameters, int parts);
    // Stops the parts still running and waits for them.
    ~SplitScan();
    SplitScan(const SplitScan &) = delete;
    SplitScan &operator=(const SplitScan &) = delete;

    // Starts the parts on the pool, scans the ranges they have not taken on
    // database, waits for them and appends the texts to texts; called once.
    // With parts below 2, or a table too small to split, the table is read
    // in one scan on database. The first failing range ends the search: the
    // texts of the ranges before it, and of that range up to its failure,
    // have been appended, as one scan would have. A pool thread that cannot
    // open the store takes no range. When another connection committed to
    // the store while the parts ran, the search is run again as one scan on
    // database, so that what is appended is the store as it was at one
    // moment.
    Status finish(QStringList &texts);
    // The same, handed to sink while the parts run: each range's texts as
    // soon as it and the ranges before it are read. When the store changed
    // meanwhile, sink is told to restart, and the one scan follows.
    Status finish(const TextSink &sink);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace db
