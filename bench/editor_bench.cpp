// SPDX-License-Identifier: GPL-3.0-or-later
// What a user waits for when the bookmark editor opens on a store of 100,000
// rows: the dialog opened on the store, moved to its last record and showing
// it, against the stock sqlite3 shell, started as a process, listing the
// same rows' title and address in title order. The two are whole operations
// each: the editor's store is opened afresh every time, as the menu opens it.
// Titles are the generator's Zipf words, with letters beyond ASCII.
#include "shell/app_context.h"
#include "bench_main.h"
#include "db/record_editor.h"
#include "page_data.h"
#include "store/database.h"
#include "store/store_schema.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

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

void BM_Sqlite3TitleOrder(benchmark::State &state)
{
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        state.SkipWithError("no sqlite3");
        return;
    }
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(sqlite3, {store().path, QStringLiteral("select Title from tURL order by Title collate nocase")});
        p.waitForFinished(-1);
    }
}
BENCHMARK(BM_Sqlite3TitleOrder)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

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
    const double editor = reporter.ms["BM_EditorOpenMoveLast"], sqlite3 = reporter.ms["BM_Sqlite3TitleOrder"];
    if (editor > 0 && sqlite3 > 0)
        std::printf("\nbookmark editor open + last record / sqlite3 listing in title order, %d rows:\n"
                    "  %.2f ms / %.2f ms = %.2fx (medians)\n",
                    kRows, editor, sqlite3, editor / sqlite3);
    benchmark::Shutdown();
    return 0;
}
