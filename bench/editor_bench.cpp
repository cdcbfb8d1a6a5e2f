// SPDX-License-Identifier: GPL-3.0-or-later
// What a user waits for when the bookmark editor opens on a store of 100,000
// rows: the dialog made and opened on the store, moved to its last record
// and showing it, against SQLite listing the same rows' titles in title
// order. Like with like: both in this process, each opening the file afresh
// (the editor's store is opened every time, as the menu opens it) with the
// file's pages in the system's file cache. SQLite reads every title along
// the store's NOCASE index with its default settings, as the stock sqlite3
// shell would, and reads each one's text out as a listing does; NOCASE is the
// nearest the stock tool has to the editor's order, and listing the
// addresses too would make it look every row up in the table as well. The
// shell itself, started as a process on the same statement, is timed too.
// Titles are the generator's Zipf words, with letters beyond ASCII (19% of
// them hold one that folds, which NOCASE orders otherwise).
#include "shell/app_context.h"
#include "bench_main.h"
#include "db/record_editor.h"
#include "page_data.h"
#include "store/database.h"
#include "store/store_schema.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kRows = 100000;

void must(const db::Status &s, const char *what)
{
    if (!s) {
        std::fprintf(stderr, "%s: %s\n", what, qPrintable(s.message()));
        std::exit(1);
    }
}

// The application directory holding the bookmark store, made once.
struct EditorStore {
    QTemporaryDir dir;
    QString path;
    EditorStore()
    {
        path = dir.filePath(db::storeFileName(db::StoreKind::Bookmarks));
        must(db::createStore(path, db::StoreKind::Bookmarks), "cannot make the store");
        db::Database database;
        must(database.open(path), "cannot open the store");
        must(database.execute(QStringLiteral("BEGIN")), "cannot fill the store");
        benchdata::PageGenerator words(27);
        for (int i = 0; i < kRows; ++i)
            must(database.execute(QStringLiteral("INSERT INTO tURL (Title, URL) VALUES (?, ?)"),
                                  {words.title(), QStringLiteral("https://editor.example/%1").arg(i)}),
                 "cannot fill the store");
        must(database.execute(QStringLiteral("COMMIT")), "cannot fill the store");
    }
};

EditorStore &store()
{
    static EditorStore made;
    return made;
}

void BM_EditorOpenMoveLast(benchmark::State &state)
{
    AppContext context(store().dir.path(), store().dir.filePath(QStringLiteral("plKRT4.ini")),
                       platform::makeDesktopServices());
    QString last;
    for (auto _ : state) {
        db::RecordEditor editor(context, db::StoreKind::Bookmarks);
        editor.Form_Load();
        editor.cmdLast_Click();
        last = editor.fieldText(0);
    }
    if (last.isEmpty())
        state.SkipWithError("the last record showed no title");
}
BENCHMARK(BM_EditorOpenMoveLast)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

const char *const kTitleOrder = "select Title from tURL order by Title collate nocase";

void BM_Sqlite3TitleOrder(benchmark::State &state)
{
    const QByteArray path = QFile::encodeName(store().path);
    std::size_t bytes = 0;
    for (auto _ : state) {
        sqlite3 *handle = nullptr;
        sqlite3_stmt *listing = nullptr;
        if (sqlite3_open_v2(path.constData(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
            || sqlite3_prepare_v2(handle, kTitleOrder, -1, &listing, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(handle));
            sqlite3_close(handle);
            return;
        }
        bytes = 0;
        while (sqlite3_step(listing) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(listing, 0));
            bytes += std::size_t(sqlite3_column_bytes(listing, 0));
        }
        sqlite3_finalize(listing);
        sqlite3_close(handle);
    }
    if (bytes == 0)
        state.SkipWithError("sqlite3 listed no title");
}
BENCHMARK(BM_Sqlite3TitleOrder)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_Sqlite3ShellTitleOrder(benchmark::State &state)
{
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        state.SkipWithError("no sqlite3");
        return;
    }
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(sqlite3, {store().path, QString::fromLatin1(kTitleOrder)});
        p.waitForFinished(-1);
    }
}
BENCHMARK(BM_Sqlite3ShellTitleOrder)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && run.iterations > 0)
                ms[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations) * 1e3;
    }
    std::map<std::string, double> ms;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    initPathlarkResources();
    benchmark::Initialize(&argc, argv);
    store(); // made before the first timing
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double editor = reporter.ms["BM_EditorOpenMoveLast"];
    const double library = reporter.ms["BM_Sqlite3TitleOrder"];
    const double shell = reporter.ms["BM_Sqlite3ShellTitleOrder"];
    std::printf("\nbookmark editor open + last record, %d rows (medians; goal: at most 1.5x):\n", kRows);
    if (editor > 0 && library > 0)
        std::printf("  / SQLite listing the titles in title order, in this process: %.2f ms / %.2f ms = %.2fx\n",
                    editor, library, editor / library);
    if (editor > 0 && shell > 0)
        std::printf("  / the sqlite3 shell doing the same, a process started:      %.2f ms / %.2f ms = %.2fx\n",
                    editor, shell, editor / shell);
    benchmark::Shutdown();
    return 0;
}
