// SPDX-License-Identifier: GPL-3.0-or-later
// Bringing in a long-time user's bookmarks: 100,000 of them, from an HTML
// bookmark file and from a Firefox places.sqlite, into an empty bookmark
// store; and the store of 100,000 written out again. Each import is the whole
// job the dialog's worker does: read the file, check every address, write
// the store in one transaction.
#include "store/bookmark_export.h"
#include "store/bookmark_import.h"
#include "store/store_schema.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Times bookmark import and export on generated data whose size and content are known in advance,
// so each result can be checked by count. The first benchmark to ask for the source files has them
// built, once per process and ahead of its timed loop; the later ones share them. The import
// benchmarks read one of the files and put the list into a store in a temporary folder, while the
// export benchmark fills such a store first and times only the writing out. A wrong count ends the
// program instead of leaving a misleading time.
constexpr int kBookmarks = 100000;

// The ampersand is a markup character in HTML and the dash lies outside ASCII, so titles exercise
// escaping and UTF-8 as well as length.
QString title(int i)
{
    return QStringLiteral("Bookmark %1 – a page title of a usual length & kind").arg(i);
}

// Hosts repeat but addresses don't: i = 12345 gives site2345 and article 12345, so 5,000 hosts
// carry 20 addresses each. The imports count on this, since a repeated address would spoil their
// expected totals.
QString address(int i)
{
    return QStringLiteral("https://www.site%1.example/articles/%2/page.html?ref=bookmarks").arg(i % 5000).arg(i);
}

// Unlike an assert, this evaluates its condition in every build, so callers can put the work
// itself inside the call.
void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "bookmark_bench: %s failed\n", what);
        std::exit(1);
    }
}

struct Files {
    QTemporaryDir dir;
    QString html;
    QString places;

    Files()
    {
        html = dir.filePath(QStringLiteral("bookmarks.html"));
        std::vector<db::ExportedBookmark> bookmarks;
        for (int i = 0; i < kBookmarks; ++i)
            bookmarks.push_back({title(i), address(i)});
        QFile file(html);
        check(file.open(QIODevice::WriteOnly), "writing the HTML file");
        file.write(db::bookmarkHtml(bookmarks));
        file.close();

        places = dir.filePath(QStringLiteral("places.sqlite"));
        sqlite3 *handle = nullptr;
        check(sqlite3_open(QFile::encodeName(places).constData(), &handle) == SQLITE_OK, "making places.sqlite");
        // The BEGIN stays open until the COMMIT below, so all the rows go in as one transaction
        // rather than one per insert. Rows 1 and 2 are folders (type 2), the second lying inside
        // the first.
        check(sqlite3_exec(handle,
                           "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR);"
                           "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, "
                           "parent INTEGER, position INTEGER, title LONGVARCHAR, guid TEXT);"
                           "BEGIN;"
                           "INSERT INTO moz_bookmarks VALUES (1, 2, NULL, 0, 0, '', 'root________');"
                           "INSERT INTO moz_bookmarks VALUES (2, 2, NULL, 1, 0, 'menu', 'menu________');",
                           nullptr, nullptr, nullptr)
                  == SQLITE_OK,
              "the places schema");
        sqlite3_stmt *place = nullptr;
        sqlite3_stmt *mark = nullptr;
        sqlite3_prepare_v2(handle, "INSERT INTO moz_places VALUES (?, ?, NULL)", -1, &place, nullptr);
        // The fixed values make each row a bookmark (type 1) in folder 2; the title is kept here,
        // as the place row's is NULL.
        sqlite3_prepare_v2(handle, "INSERT INTO moz_bookmarks VALUES (?, 1, ?, 2, ?, ?, NULL)", -1, &mark, nullptr);
        for (int i = 0; i < kBookmarks; ++i) {
            const QByteArray url = address(i).toUtf8();
            const QByteArray name = title(i).toUtf8();
            // Numbering from 10 keeps clear of the folder ids 1 and 2. The bookmark's own id and
            // its fk take the same number, which ties it to its place row.
            sqlite3_bind_int(place, 1, i + 10);
            sqlite3_bind_text(place, 2, url.constData(), int(url.size()), SQLITE_TRANSIENT);
            sqlite3_step(place);
            // A statement must be reset after a step before it can be bound again.
            sqlite3_reset(place);
            sqlite3_bind_int(mark, 1, i + 10);
            sqlite3_bind_int(mark, 2, i + 10);
            sqlite3_bind_int(mark, 3, i);
            sqlite3_bind_text(mark, 4, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_step(mark);
            sqlite3_reset(mark);
        }
        // Both statements have to be finalized before the close, or sqlite3_close refuses with
        // SQLITE_BUSY.
        sqlite3_finalize(place);
        sqlite3_finalize(mark);
        check(sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "filling places.sqlite");
        sqlite3_close(handle);
    }
};

// Built on the first call and kept until the program exits, when the temporary folder is removed
// with it.
Files &files()
{
    static Files f;
    return f;
}

// An empty store for one run, made outside the timing.
QString freshStore(QTemporaryDir &dir)
{
    // The last round's store has to go, or the next import couldn't count every bookmark as newly
    // added. In the first round there is nothing to remove, which does no harm.
    const QString path = dir.filePath(QStringLiteral("url.mdb"));
    QFile::remove(path);
    check(db::createStore(path, db::StoreKind::Bookmarks).ok(), "making the store");
    return path;
}

// Takes the reader as a function pointer so that both formats run through the same loop. Only
// making the store is left out of the time; reading, importing and freeing the list all count.
void importFrom(benchmark::State &state, db::Result<db::BookmarkList> (*read)(const QString &, const db::StopRequested &),
                const QString &file)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const QString store = freshStore(dir);
        state.ResumeTiming();
        const db::Result<db::BookmarkList> bookmarks = read(file, {});
        check(bookmarks.ok() && int(bookmarks->size()) == kBookmarks, "reading the bookmarks");
        const db::Result<db::ImportCounts> counts = db::importBookmarks(store, *bookmarks);
        check(counts.ok() && counts->added == kBookmarks, "importing");
    }
    state.SetItemsProcessed(state.iterations() * kBookmarks);
}

void BM_ImportHtmlFile(benchmark::State &state)
{
    importFrom(state, &db::readHtmlBookmarks, files().html);
}
// A fixed count stops the library from calling the function repeatedly to find a suitable number
// of rounds.
BENCHMARK(BM_ImportHtmlFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportFirefoxPlaces(benchmark::State &state)
{
    importFrom(state, &db::readFirefoxPlaces, files().places);
}
BENCHMARK(BM_ImportFirefoxPlaces)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same 100,000 again into the store that has them: every one is looked
// up and skipped.
void BM_ImportAllDuplicates(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString store = freshStore(dir);
    const db::Result<db::BookmarkList> bookmarks = db::readHtmlBookmarks(files().html);
    check(bookmarks.ok() && db::importBookmarks(store, *bookmarks).ok(), "the first import");
    // Nothing is added, so the rounds can share one store, and the list read beforehand leaves
    // only the import in the time.
    for (auto _ : state) {
        const db::Result<db::ImportCounts> counts = db::importBookmarks(store, *bookmarks);
        check(counts.ok() && counts->alreadyStored == kBookmarks, "importing again");
    }
    state.SetItemsProcessed(state.iterations() * kBookmarks);
}
BENCHMARK(BM_ImportAllDuplicates)->Unit(benchmark::kMillisecond)->Iterations(3);

// Filling the store is untimed setup. Each round exports to the same path, so from the second on
// the target already exists.
void BM_ExportStore(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString store = freshStore(dir);
    const db::Result<db::BookmarkList> bookmarks = db::readHtmlBookmarks(files().html);
    check(bookmarks.ok() && db::importBookmarks(store, *bookmarks).ok(), "filling the store");
    const QString target = dir.filePath(QStringLiteral("out.html"));
    for (auto _ : state) {
        const db::Result<int> written = db::exportBookmarks(store, target);
        check(written.ok() && *written == kBookmarks, "exporting");
    }
    // Three rounds make 300,000 items, from which the library works out bookmarks per second.
    state.SetItemsProcessed(state.iterations() * kBookmarks);
}
BENCHMARK(BM_ExportStore)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// No source files are made here, so a filter that selects no benchmark doesn't pay for building
// them.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
