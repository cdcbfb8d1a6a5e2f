// SPDX-License-Identifier: GPL-3.0-or-later
// The page databases at a size a long-time user reaches, filled with the
// realistic text of page_data.h: a bookmark store of 100,000 rows and a
// capture store of 20,000 pages of about 4 KB. The lookup panel's searches
// (a selective and a common word, warm: on connections kept from the run
// before), grep -c -i -F over the same texts in the same run (a process
// started each time; bench/search_vs_grep.py compares whole processes at up
// to 200,000 pages), our like() against SQLite's built-in LIKE on the same
// rows, adding one row to stores of 0, 10,000 and 100,000 rows, adding a
// capture against a plain insert, the editors' record set, building a
// pattern from hostile search texts, the lookup panel's list shown in a
// window and filled with a common word's results until it has painted them,
// the read behind a result's tooltip and what the tooltips add to a search, and the search index's upkeep: its
// check on open at 20,000 and 100,000 rows, FTS5's own check of it, and its
// build in the background. The ratios that matter are printed after the
// table.
#include "store/database.h"
#include "store/index_upkeep.h"
#include "store/like_pattern.h"
#include "db/lookup_panel.h"
#include "db/result_tips.h"
#include "store/page_stores.h"
#include "store/page_tip.h"
#include "store/record_set.h"
#include "store/store_schema.h"
#include "page_data.h"
#include "store_fill.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr int kBookmarkRows = 100000;
constexpr int kCaptureRows = 20000;
constexpr int kPageChars = 4096;
// Not in the vocabulary: planted, capitalised, in 5 pages and 3 titles, and
// searched for in lower case.
const QString kRareWord = QStringLiteral("Quixotically");
constexpr int kRarePages = 5;
constexpr int kRareTitles = 3;
// Frequency ranks: the text search's common word is in most pages, the title
// search's in roughly two titles of five.
constexpr int kCommonTextRank = 35;
constexpr int kCommonTitleRank = 1;

using benchdata::fill;
using benchdata::must;

// Searches are timed through a trusted index, as the program searches once
// its worker has checked (or, for stores kept from an earlier build,
// rebuilt) it.
void waitForTrustedIndex(const QString &path)
{
    db::Database database;
    if (!db::openStore(database, path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        std::exit(1);
    }
    // As a search asks: a large index is trusted on that look alone.
    while (!db::searchIndexTrusted(database, db::storeKindForFileName(path).value_or(db::StoreKind::Bookmarks))) {
        if (db::searchIndexState(path) == db::SearchIndexState::Unusable) {
            std::fprintf(stderr, "the search index of %s is unusable\n", qPrintable(path));
            std::exit(1);
        }
        QThread::msleep(10);
    }
}

// The stores are made in a temporary folder, or once in the folder named by
// PATHLARK_BENCH_STORES and read again from there on later runs (for a
// profile or a quick comparison; delete the folder when the generator or
// the sizes change).
struct Stores {
    QTemporaryDir temporary;
    QString bookmarks;
    QString captures;
    QString captureText; // the capture texts as one file, one page per line
    QString commonTextWord;
    QString commonTitleWord;

    Stores()
    {
        const QString kept = qEnvironmentVariable("PATHLARK_BENCH_STORES");
        const QDir folder(kept.isEmpty() ? temporary.path() : kept);
        folder.mkpath(QStringLiteral("."));
        bookmarks = folder.filePath(QStringLiteral("url.mdb"));
        captures = folder.filePath(QStringLiteral("webcapt.mdb"));
        captureText = folder.filePath(QStringLiteral("webcapt.txt"));
        const QString made = folder.filePath(QStringLiteral("made"));
        benchdata::PageGenerator words(20240601);
        commonTextWord = words.wordOfRank(kCommonTextRank);
        commonTitleWord = words.wordOfRank(kCommonTitleRank);
        if (!QFile::exists(made))
            make(words, made);
        waitForTrustedIndex(bookmarks);
        waitForTrustedIndex(captures);
    }

    void make(benchdata::PageGenerator &words, const QString &made)
    {
        for (const QString &path : {bookmarks, captures, captureText})
            QFile::remove(path);

        fill(bookmarks, db::StoreKind::Bookmarks, kBookmarkRows, [&](int i, QVariantList &row) {
            QString title = words.title();
            if (i % (kBookmarkRows / kRareTitles) == 7)
                title += QLatin1Char(' ') + kRareWord;
            row = {title, QStringLiteral("https://www.%1.example/%2").arg(words.word()).arg(i)};
        });

        QFile text(captureText);
        if (!text.open(QIODevice::WriteOnly))
            std::exit(1);
        fill(captures, db::StoreKind::Captures, kCaptureRows, [&](int i, QVariantList &row) {
            QString page = words.page(kPageChars);
            if (i % (kCaptureRows / kRarePages) == 11)
                page.insert(page.indexOf(QLatin1Char(' '), page.size() / 2), QLatin1Char(' ') + kRareWord);
            row = {words.title(), QStringLiteral("https://pages.example/%1").arg(i), page};
            QString oneLine = page;
            oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
            text.write(oneLine.toUtf8() + '\n');
        });
        QFile stamp(made);
        stamp.open(QIODevice::WriteOnly);
    }
};

Stores &stores()
{
    static Stores s;
    return s;
}

// --- The lookup panel's searches ------------------------------------------------

// The lookup panel's list as the user sees it: a window on the screen, as
// high as the panel makes it and 640 pixels wide, whose fills are timed
// until the list has painted them.
class DrawnList {
public:
    DrawnList()
    {
        list_.resize(640, list_.sizeHint().height());
        list_.viewport()->installEventFilter(&paints_);
        list_.show();
        waitUntilDrawn();
    }
    db::AddressList &list() { return list_; }

    // Returns once the viewport has painted what changed since the last
    // call, or when it paints nothing for 5 s.
    bool waitUntilDrawn()
    {
        const int before = paints_.count;
        QElapsedTimer waited;
        waited.start();
        while (paints_.count == before && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return paints_.count != before;
    }

private:
    struct PaintCount : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++count;
            return false;
        }
    };
    PaintCount paints_;
    db::AddressList list_{nullptr};
};

void searchBench(benchmark::State &state, bool text, const QString &word, DrawnList *drawn = nullptr,
                 db::ResultTips *tips = nullptr)
{
    const QString path = text ? stores().captures : stores().bookmarks;
    qsizetype found = 0;
    for (auto _ : state) {
        if (drawn) {
            // The last search's list emptied and drawn empty, untimed.
            state.PauseTiming();
            drawn->list().clear();
            drawn->waitUntilDrawn();
            state.ResumeTiming();
        }
        // As the lookup panel fills its list: every address in one insert.
        QStringList urls;
        const db::Status s = text ? db::searchTexts(path, word, urls) : db::searchTitles(path, word, urls);
        if (!s)
            state.SkipWithError(qPrintable(s.message()));
        if (drawn)
            drawn->list().addItems(urls);
        // What the tooltips are told of a search: no row is read for them.
        if (tips)
            tips->searched(path, text ? db::StoreKind::Captures : db::StoreKind::Bookmarks, word);
        if (drawn && !drawn->waitUntilDrawn())
            state.SkipWithError("the list was never drawn");
        found = urls.size();
    }
    state.counters["found"] = double(found);
}

void BM_CaptureSearchSelective(benchmark::State &state) { searchBench(state, true, kRareWord.toLower()); }
void BM_CaptureSearchCommon(benchmark::State &state) { searchBench(state, true, stores().commonTextWord.toUpper()); }
void BM_BookmarkSearchRare(benchmark::State &state) { searchBench(state, false, kRareWord.toLower()); }
void BM_BookmarkSearchCommon(benchmark::State &state) { searchBench(state, false, stores().commonTitleWord.toUpper()); }
void BM_BookmarkSearchCommonListDrawn(benchmark::State &state)
{
    // The lookup panel's own list.
    DrawnList drawn;
    searchBench(state, false, stores().commonTitleWord.toUpper(), &drawn);
}
BENCHMARK(BM_CaptureSearchSelective)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureSearchCommon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookmarkSearchRare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookmarkSearchCommon)->Unit(benchmark::kMillisecond);
void BM_CaptureSearchCommonListDrawn(benchmark::State &state)
{
    DrawnList drawn;
    searchBench(state, true, stores().commonTextWord.toUpper(), &drawn);
}
// The same with the list's tooltips, as the panel searches now: against the
// one above, what the tooltips add to a search.
void BM_CaptureSearchCommonListWithTips(benchmark::State &state)
{
    DrawnList drawn;
    db::ResultTips tips(&drawn.list());
    searchBench(state, true, stores().commonTextWord.toUpper(), &drawn, &tips);
}
void BM_BookmarkSearchCommonListWithTips(benchmark::State &state)
{
    DrawnList drawn;
    db::ResultTips tips(&drawn.list());
    searchBench(state, false, stores().commonTitleWord.toUpper(), &drawn, &tips);
}
BENCHMARK(BM_BookmarkSearchCommonListDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookmarkSearchCommonListWithTips)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureSearchCommonListDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureSearchCommonListWithTips)->Unit(benchmark::kMillisecond);

// --- A result's tooltip -----------------------------------------------------------

// The read behind one tooltip, for the first and the last result of a common
// word: the row found among every row's address, its title and the words
// around the match. It runs off the interface's thread; this is how long
// the mouse waits before the tip can show.
void tipBench(benchmark::State &state, bool text, bool last)
{
    const QString path = text ? stores().captures : stores().bookmarks;
    const QString word = text ? stores().commonTextWord : stores().commonTitleWord;
    const db::Result<QStringList> found = text ? db::searchTexts(path, word) : db::searchTitles(path, word);
    if (!found || found->isEmpty()) {
        state.SkipWithError("the search found nothing");
        return;
    }
    const QString url = last ? found->last() : found->first();
    const int occurrence = int(found->count(url)) - 1;
    const int entry = last ? occurrence : 0;
    const db::StoreKind kind = text ? db::StoreKind::Captures : db::StoreKind::Bookmarks;
    for (auto _ : state) {
        const auto tip = db::readPageTip(path, kind, word, url, entry);
        if (!tip || !*tip)
            state.SkipWithError("no tip");
    }
}
void BM_CaptureTipFirstResult(benchmark::State &state) { tipBench(state, true, false); }
void BM_CaptureTipLastResult(benchmark::State &state) { tipBench(state, true, true); }
void BM_BookmarkTipLastResult(benchmark::State &state) { tipBench(state, false, true); }
BENCHMARK(BM_CaptureTipFirstResult)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureTipLastResult)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookmarkTipLastResult)->Unit(benchmark::kMillisecond);

// grep -c -i -F over the capture texts written to a file, one page a line,
// with a UTF-8 locale so that its letter case rules reach beyond ASCII too.
void grepBench(benchmark::State &state, const QString &word)
{
    const QString grep = QStandardPaths::findExecutable(QStringLiteral("grep"));
    if (grep.isEmpty()) {
        state.SkipWithError("no grep");
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    QString count;
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(environment);
        p.start(grep, {QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("-F"), word, stores().captureText});
        p.waitForFinished(-1);
        count = QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    }
    state.counters["found"] = count.toDouble();
}
void BM_GrepSelective(benchmark::State &state) { grepBench(state, kRareWord.toLower()); }
void BM_GrepCommon(benchmark::State &state) { grepBench(state, stores().commonTextWord.toUpper()); }
BENCHMARK(BM_GrepSelective)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrepCommon)->Unit(benchmark::kMillisecond);

// Every page through a LIKE, ours (the function every connection of the
// engine installs) against SQLite's own on a bare connection, on the same
// file: count(*) with '*word*' / '%word%'.
void scanBench(benchmark::State &state, bool ours, const QString &word)
{
    const QString path = stores().captures;
    double found = 0;
    if (ours) {
        db::Database database;
        must(database.open(path), "cannot open the capture store");
        for (auto _ : state) {
            must(database.forEachRow(QStringLiteral("select count(*) from tURL where Text like ?"),
                                     {QLatin1Char('*') + word + QLatin1Char('*')}, [&](const QVariantList &row) {
                                         found = row.at(0).toDouble();
                                         return true;
                                     }),
                 "the scan failed");
        }
    } else {
        sqlite3 *handle = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(handle, "select count(*) from tURL where Text like ?", -1, &stmt, nullptr);
        const QByteArray pattern = (QLatin1Char('%') + word + QLatin1Char('%')).toUtf8();
        for (auto _ : state) {
            sqlite3_reset(stmt);
            sqlite3_bind_text(stmt, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW)
                found = sqlite3_column_double(stmt, 0);
        }
        sqlite3_finalize(stmt);
        sqlite3_close(handle);
    }
    state.counters["found"] = found;
}
void BM_ScanOurLikeCommon(benchmark::State &state) { scanBench(state, true, stores().commonTextWord.toUpper()); }
void BM_ScanSqliteLikeCommon(benchmark::State &state) { scanBench(state, false, stores().commonTextWord.toUpper()); }
void BM_ScanOurLikeSelective(benchmark::State &state) { scanBench(state, true, kRareWord.toLower()); }
void BM_ScanSqliteLikeSelective(benchmark::State &state) { scanBench(state, false, kRareWord.toLower()); }
BENCHMARK(BM_ScanOurLikeCommon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanSqliteLikeCommon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanOurLikeSelective)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanSqliteLikeSelective)->Unit(benchmark::kMillisecond);

// --- Adding one bookmark --------------------------------------------------------

QString storeOfRows(int rows)
{
    static std::map<int, QString> made;
    auto it = made.find(rows);
    if (it != made.end())
        return it->second;
    const QString path = stores().temporary.filePath(QStringLiteral("add-%1.mdb").arg(rows));
    benchdata::PageGenerator words(99);
    fill(path, db::StoreKind::Bookmarks, rows, [&](int i, QVariantList &row) {
        row = {words.title(), QStringLiteral("https://add.example/%1").arg(i)};
    });
    return made[rows] = path;
}

void BM_AddBookmark(benchmark::State &state)
{
    const QString path = storeOfRows(int(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        ++n;
        const db::Status s = db::addBookmark(path, QStringLiteral("Added page %1").arg(n),
                                             QStringLiteral("https://added.example/%1").arg(n));
        if (!s)
            state.SkipWithError(qPrintable(s.message()));
    }
}
BENCHMARK(BM_AddBookmark)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// --- Adding one capture ---------------------------------------------------------

// A 4 KB page added by the program (addCapture: open, check, insert through
// the editors' record set and the index's triggers, close) against the same
// insert by a bare connection into the same store with no search index, at
// 0 pages and at the capture store's 20,000 (a copy of it).
QString captureStoreOfPages(int pages, bool indexed)
{
    static std::map<std::pair<int, bool>, QString> made;
    auto it = made.find({pages, indexed});
    if (it != made.end())
        return it->second;
    const QString path = stores().temporary.filePath(QStringLiteral("add-%1-%2/webcapt.mdb").arg(pages).arg(indexed));
    QDir().mkpath(QFileInfo(path).path());
    if (pages == 0)
        must(db::createStore(path, db::StoreKind::Captures), "cannot make the store");
    else if (!QFile::copy(stores().captures, path))
        must(db::Status::failure(QStringLiteral("cannot copy the capture store")), "add-capture store");
    if (!indexed) {
        db::Database database;
        must(database.open(path), "cannot open the store");
        for (const QString &name : db::searchIndexNames()) {
            const bool trigger = name.endsWith(QLatin1String("_insert")) || name.endsWith(QLatin1String("_update"))
                || name.endsWith(QLatin1String("_delete"));
            must(database.execute(QStringLiteral("DROP %1 %2").arg(trigger ? QStringLiteral("TRIGGER") : QStringLiteral("TABLE"), name)),
                 "cannot take the index away");
        }
    }
    return made[{pages, indexed}] = path;
}

void BM_AddCapture(benchmark::State &state)
{
    const QString path = captureStoreOfPages(int(state.range(0)), true);
    benchdata::PageGenerator words(7);
    const QString page = words.page(kPageChars);
    int n = 0;
    for (auto _ : state) {
        ++n;
        const db::Status s = db::addCapture(path, QStringLiteral("Captured page %1").arg(n),
                                            QStringLiteral("https://captured.example/%1").arg(n), page);
        if (!s)
            state.SkipWithError(qPrintable(s.message()));
    }
}
BENCHMARK(BM_AddCapture)->Arg(0)->Arg(kCaptureRows)->Unit(benchmark::kMillisecond);

void BM_AddCapturePlainInsert(benchmark::State &state)
{
    const QByteArray path = QFile::encodeName(captureStoreOfPages(int(state.range(0)), false));
    benchdata::PageGenerator words(7);
    const QByteArray page = words.page(kPageChars).toUtf8();
    int n = 0;
    for (auto _ : state) {
        ++n;
        sqlite3 *handle = nullptr;
        sqlite3_open_v2(path.constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(handle, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(handle, "INSERT INTO tURL (Title, URL, Text) VALUES (?, ?, ?)", -1, &stmt, nullptr);
        const QByteArray title = QStringLiteral("Captured page %1").arg(n).toUtf8();
        const QByteArray url = QStringLiteral("https://captured.example/%1").arg(n).toUtf8();
        sqlite3_bind_text(stmt, 1, title.constData(), int(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, url.constData(), int(url.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, page.constData(), int(page.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            state.SkipWithError(sqlite3_errmsg(handle));
        sqlite3_finalize(stmt);
        sqlite3_close(handle);
    }
}
BENCHMARK(BM_AddCapturePlainInsert)->Arg(0)->Arg(kCaptureRows)->Unit(benchmark::kMillisecond);

// --- The editors' record set ----------------------------------------------------

void BM_OpenBookmarkEditor(benchmark::State &state)
{
    const QString path = stores().bookmarks;
    for (auto _ : state) {
        db::Database database;
        must(database.open(path), "cannot open the bookmark store");
        db::Result<db::RecordSet> records = database.openRecordset(QString::fromLatin1(db::kBookmarkStatement));
        benchmark::DoNotOptimize(records->value(0)->toString());
    }
    state.counters["rows"] = kBookmarkRows;
}
BENCHMARK(BM_OpenBookmarkEditor)->Unit(benchmark::kMillisecond);

// Every row in turn, each shown (read) as it becomes current.
void BM_BookmarkWalkEveryRow(benchmark::State &state)
{
    db::Database database;
    must(database.open(stores().bookmarks), "cannot open the bookmark store");
    db::Result<db::RecordSet> records = database.openRecordset(QString::fromLatin1(db::kBookmarkStatement));
    for (auto _ : state) {
        must(records->moveFirst(), "cannot move to the first row");
        while (!records->eof()) {
            benchmark::DoNotOptimize(records->value(0)->toString());
            benchmark::DoNotOptimize(records->value(1)->toString());
            must(records->moveNext(), "cannot move to the next row");
        }
    }
    state.SetItemsProcessed(state.iterations() * kBookmarkRows);
}
BENCHMARK(BM_BookmarkWalkEveryRow)->Unit(benchmark::kMillisecond);

void BM_OpenCaptureEditor(benchmark::State &state)
{
    for (auto _ : state) {
        db::Database database;
        must(database.open(stores().captures), "cannot open the capture store");
        db::Result<db::RecordSet> records = database.openRecordset(QString::fromLatin1(db::kCaptureStatement));
        must(records->moveLast(), "cannot move to the last row");
        benchmark::DoNotOptimize(records->value(2)->toString());
    }
}
BENCHMARK(BM_OpenCaptureEditor)->Unit(benchmark::kMillisecond);

// --- The search index's upkeep --------------------------------------------------

db::StoreKind kindOf(const QString &path)
{
    return db::storeKindForFileName(path).value_or(db::StoreKind::Bookmarks);
}

// The stores of the cases below: store/0 has 20,000 titles, store/1
// 100,000, store/2 is the capture store of 20,000 pages.
QString indexedStore(int which)
{
    return which == 0 ? storeOfRows(20000) : which == 1 ? storeOfRows(100000) : stores().captures;
}

// The look at the index that every open takes, on the connection just
// opened (whose page cache is empty), and then again on the same connection,
// as a search takes it after another connection wrote.
void indexCheck(benchmark::State &state, bool fresh)
{
    const QString path = indexedStore(int(state.range(0)));
    db::Database database;
    db::SearchIndexCheck check;
    for (auto _ : state) {
        if (fresh || !database.isOpen()) {
            state.PauseTiming();
            if (const db::Status s = database.open(path); !s)
                state.SkipWithError(qPrintable(s.message()));
            state.ResumeTiming();
        }
        check = db::checkSearchIndex(database, kindOf(path));
        if (check.health != db::SearchIndexHealth::Sound)
            state.SkipWithError(qPrintable(check.reason));
    }
    state.counters["leaf pages"] = double(check.leafPages);
}
void BM_IndexCheckOnOpen(benchmark::State &state) { indexCheck(state, true); }
void BM_IndexCheckAgain(benchmark::State &state) { indexCheck(state, false); }
BENCHMARK(BM_IndexCheckOnOpen)->ArgName("store")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexCheckAgain)->ArgName("store")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// FTS5's own integrity-check of the same indexes, which holds the store's
// write lock throughout: given only to indexes of up to kMostLeafPagesChecked.
void BM_IndexIntegrityCheck(benchmark::State &state)
{
    const QString path = indexedStore(int(state.range(0)));
    db::Database database;
    if (const db::Status s = database.open(path); !s)
        state.SkipWithError(qPrintable(s.message()));
    for (auto _ : state) {
        const db::Status s = database.execute(QStringLiteral("INSERT INTO tURL_search (tURL_search) VALUES ('integrity-check')"));
        if (!s)
            state.SkipWithError(qPrintable(s.message()));
    }
}
BENCHMARK(BM_IndexIntegrityCheck)->ArgName("store")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A store of an earlier build without its index (a copy of the stores
// above): how long the open holds its caller, and how long the worker then
// takes until the index is trusted.
void BM_IndexBuildInBackground(benchmark::State &state)
{
    const QString source = indexedStore(int(state.range(0)));
    const QString path = stores().temporary.filePath(QStringLiteral("old-%1-%2").arg(state.range(0)).arg(QFileInfo(source).fileName()));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        QFile::copy(source, path);
        {
            db::Database old;
            if (const db::Status s = old.open(path); !s)
                state.SkipWithError(qPrintable(s.message()));
            for (const char *sql : {"DROP TRIGGER tURL_search_insert", "DROP TRIGGER tURL_search_update",
                                    "DROP TRIGGER tURL_search_delete", "DROP TABLE tURL_search", "DROP TABLE tURL_search_nul",
                                    "DROP TABLE tURL_search_state", "VACUUM"}) {
                if (!old.execute(QString::fromLatin1(sql)))
                    state.SkipWithError(sql);
            }
        }
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        db::Database database;
        if (!db::openStore(database, path))
            state.SkipWithError("cannot open");
        state.counters["open ms"] = double(clock.elapsed());
        while (db::searchIndexState(path) != db::SearchIndexState::Trusted)
            QThread::msleep(5);
    }
}
BENCHMARK(BM_IndexBuildInBackground)
    ->ArgName("store")
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// --- Building a pattern from a hostile search text --------------------------------

void BM_CompileOpenBrackets(benchmark::State &state)
{
    const QString text = QString(QStringLiteral("[")).repeated(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(db::LikePattern(db::searchPattern(text)));
}
void BM_CompileNegatedBrackets(benchmark::State &state)
{
    const QString text = QString(QStringLiteral("[!")).repeated(state.range(0) / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(db::LikePattern(db::searchPattern(text)));
}
BENCHMARK(BM_CompileOpenBrackets)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileNegatedBrackets)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- Ratios -----------------------------------------------------------------------

// Keeps each benchmark's time per iteration (the median when repeated) for
// the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            const std::string name = run.run_name.str();
            const double seconds = run.real_accumulated_time / double(run.iterations);
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    medians[name] = seconds;
            } else if (!medians.count(name)) {
                times[name] = seconds;
            }
        }
    }
    double ms(const std::string &name) const
    {
        auto it = medians.find(name);
        if (it != medians.end())
            return it->second * 1e3;
        auto t = times.find(name);
        return t == times.end() ? 0 : t->second * 1e3;
    }
    std::map<std::string, double> times;
    std::map<std::string, double> medians;
};

void printRatios(const RatioReporter &r)
{
    auto line = [&](const char *what, const std::string &a, const std::string &b) {
        const double x = r.ms(a), y = r.ms(b);
        if (x > 0 && y > 0)
            std::printf("  %-52s %9.3f ms / %9.3f ms = %6.2fx\n", what, x, y, x / y);
    };
    auto one = [&](const char *what, const std::string &a) {
        if (r.ms(a) > 0)
            std::printf("  %-52s %9.3f ms\n", what, r.ms(a));
    };
    std::printf("\nRatios (first / second; below 1 means the first is faster):\n");
    // Not like for like: a warm search in this process against grep started
    // as a process. search_vs_grep.py times both as whole processes.
    line("warm capture search, selective word / grep process", "BM_CaptureSearchSelective", "BM_GrepSelective");
    line("warm capture search, common word / grep process", "BM_CaptureSearchCommon", "BM_GrepCommon");
    line("our like() scan / SQLite LIKE scan, common word", "BM_ScanOurLikeCommon", "BM_ScanSqliteLikeCommon");
    line("our like() scan / SQLite LIKE scan, selective word", "BM_ScanOurLikeSelective",
         "BM_ScanSqliteLikeSelective");
    line("add a bookmark at 100,000 rows / at 0 rows", "BM_AddBookmark/100000", "BM_AddBookmark/0");
    line("add a bookmark at 10,000 rows / at 0 rows", "BM_AddBookmark/10000", "BM_AddBookmark/0");
    line("add a capture at 0 pages / plain insert", "BM_AddCapture/0", "BM_AddCapturePlainInsert/0");
    line("add a capture at 20,000 pages / plain insert", "BM_AddCapture/20000", "BM_AddCapturePlainInsert/20000");
    one("bookmark search, rare word (goal < 5 ms)", "BM_BookmarkSearchRare");
    one("bookmark search, common word", "BM_BookmarkSearchCommon");
    one("bookmark search, common word, list drawn (goal < 16 ms)", "BM_BookmarkSearchCommonListDrawn");
    line("bookmark search, common word, with tooltips / without", "BM_BookmarkSearchCommonListWithTips",
         "BM_BookmarkSearchCommonListDrawn");
    line("capture search, common word, with tooltips / without", "BM_CaptureSearchCommonListWithTips",
         "BM_CaptureSearchCommonListDrawn");
    one("a tooltip's read, last capture result", "BM_CaptureTipLastResult");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    stores(); // made before the first timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
