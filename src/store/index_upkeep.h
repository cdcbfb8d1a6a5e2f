// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeping each store's search index (store_schema.h) fit to narrow a search.
//
// The index is checked, not trusted. With the sqlite3 shell anyone can drop
// a trigger and write past it, run FTS5's 'delete-all', empty a shadow table
// or overwrite one of its blocks; PRAGMA integrity_check sees none of it, and
// a search through such an index silently misses rows. So a search lets the
// index narrow it only when both of these hold:
// - a cheap look at the store finds the index complete and in step with
//   tURL (checkSearchIndex); it is taken again whenever another connection
//   has written to the store since;
// - this process has run FTS5's own integrity-check on the index since it
//   first opened the store or last rebuilt the index, where the index is
//   small enough (kMostLeafPagesChecked): the check reads all of it and
//   holds the store's write lock meanwhile. A larger index is trusted on the
//   cheap look alone (the search's own, without waiting for the worker),
//   and a block overwritten inside an index already checked is found at
//   the program's next start.
// Otherwise the search reads every row, which gives the same result, and a
// worker thread with a connection of its own mends the index.
//
// Both looks cost little but the count of tURL's rows, which reads all of
// one of its indexes (11 ms of a first search at 200,000 pages). So once
// the worker has found an index sound, in depth where it is small enough,
// it seals that verdict in the transaction that found it: it writes into
// tURL_search_seal the change counter the file will have once that
// transaction commits. SQLite moves the counter on every commit that
// writes to the file, from any program and whether or not the triggers
// fire; while it still says what the seal says, the file is byte for byte
// as it was found sound, and a look that sees so (a read of the file's
// header and of one row) trusts the index at once, in any process. Any
// write (the program's own additions included) leaves the seal behind: the
// next look is the whole one again, and the worker seals anew. A store
// keeping a write-ahead log, whose commits leave the counter alone, is
// never sealed.
//
// Mending is a rebuild in steps, each a short transaction, so that the
// program's own writes and any other tool's get in between. The build's
// state says up to which row id the index holds the rows; the triggers index
// only rows up to it, so every row added, changed or removed while the build
// runs ends up in the index exactly once. A build that stops (the program
// ends or is killed) goes on from there at the next open. An index so
// damaged that the triggers would fail every write to tURL (FTS5's own
// records gone) loses its triggers at open, before anything is written.
#include "store/store_schema.h"

#include <QString>

namespace db {

class Database;

enum class SearchIndexHealth {
    Sound,      // complete and in step with tURL, as far as a cheap look can tell
    Building,   // rows up to a mark are in; a build is under way or was stopped
    Damaged,    // out of step with tURL, unreadable, or not as this build makes it
    Missing,    // there is no index
    Unreadable, // the store could not be read just now (another program holds it)
};

struct SearchIndexCheck {
    SearchIndexHealth health = SearchIndexHealth::Unreadable;
    QString reason; // why the index is not sound, for the log
    qint64 leafPages = 0; // the index's size, in FTS5's leaf pages
    // Sound because the store is as the worker left it when it found the
    // index sound and sealed it (below): nothing else was looked at.
    bool sealed = false;
};

// A store's index above this many leaf pages is not given FTS5's own check.
// Measured (bench/db_bench, BM_IndexIntegrityCheck): 13 ms for the 279
// pages of 20,000 titles, 52 ms for the 1,219 of 100,000 titles, 352 ms for
// the 8,373 of 20,000 pages of text.
inline constexpr qint64 kMostLeafPagesChecked = 4096;

// The cheap look, in one read transaction: this build's schema; FTS5's
// config, structure and averages records readable; the build complete; as
// many rows in the index as in tURL; no row in tURL past the highest the
// index was given; every segment of the index reachable from its b-tree,
// with its first and last leaf in place. Counting tURL's rows is most of it
// (BM_IndexCheckOnOpen: 0.4 ms at 20,000 titles, 1.2 ms at 100,000, on a
// connection just opened; 0.2 ms again on the same one). Where the seal
// holds, none of it is done: the index is sound and sealed.
SearchIndexCheck checkSearchIndex(Database &database, StoreKind kind);

// For a store just opened for writing, before anything is written to it:
// takes the triggers away from an index that is damaged or missing, and has
// the worker mend an index that is not yet trusted. It looks at everything
// but the count of rows (which a search compares), so that an add costs
// the same in a store of any size.
void keepSearchIndex(Database &database, StoreKind kind);

// Whether a search on database may let the index narrow it now; when not,
// has the worker mend it (or check it in depth). Asked on every search: the
// store is looked at again only after another connection has written to it.
bool searchIndexTrusted(Database &database, StoreKind kind);

// What this process knows of the index of the store at path (for tests and
// benchmarks, which wait for the worker).
enum class SearchIndexState { Unknown, Mending, Trusted, Unusable };
SearchIndexState searchIndexState(const QString &path);

// Returns once the worker has finished every store it was given (for tests
// and benchmarks, which must not move on while it still writes and logs).
void waitForSearchIndexUpkeep();

} // namespace db
