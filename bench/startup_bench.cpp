// SPDX-License-Identifier: GPL-3.0-or-later
// From making the main frame to the end of its load sequence, with seven
// browser windows opening local pages at start-up beside the small web view
// Web2: eight web views in all. Reported to the end of the sequence (the
// pages still loading) and to the moment all eight pages have loaded.
//
// This is a warm start, not what a user waits for on the first start: every
// run is in one process on the offscreen platform, after a first untimed run
// that started the web engine's processes and read its files. A cold start,
// as whole processes on an X display, is bench/startup_vs_bare.py's.
#include "shell/app_context.h"
#include "app/main_frame.h"
#include "bench_main.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

struct StartupRun {
    qint64 sequenceNs = 0;
    qint64 allLoadedNs = 0;
};

StartupRun runStartup(const QTemporaryDir &dir)
{
    AppContext context(QStringLiteral(PATHLARK_BUILD_APP_DIR), dir.filePath(QStringLiteral("plKRT4.ini")),
                       platform::makeDesktopServices());
    StartupRun run;
    int loaded = 0;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    auto frame = std::make_unique<MainFrame>(context);
    const auto count = [&](bool) {
        if (++loaded == 8)
            loop.quit();
    };
    QObject::connect(frame->web2()->page(), &QWebEnginePage::loadFinished, &loop, count);
    frame->startupHooks().LoadSites = [&] {
        const QStringList slotNames{"News", "Business", "Tool", "Search", "Sift", "Comic", "BRintranet"};
        for (int i = 0; i < slotNames.size(); ++i) {
            BrowserWindow *w = frame->slotWindow(slotNames[i]);
            QObject::connect(w->web()->page(), &QWebEnginePage::loadFinished, &loop, count);
            // A file path of the bench's own, never blank: Navigate takes it.
            (void)w->web()->Navigate(dir.filePath(QStringLiteral("page%1.html").arg(i)));
            w->showWindow();
            w->maximize();
        }
    };
    // Ended early (answered as a second instance), it would time nothing.
    if (!frame->MDIForm_Load()) {
        std::fprintf(stderr, "the load sequence ended the program\n");
        std::exit(1);
    }
    run.sequenceNs = clock.nsecsElapsed();
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    run.allLoadedNs = clock.nsecsElapsed();
    return run;
}

void BM_StartupWithEightWebViews(benchmark::State &state)
{
    QTemporaryDir dir;
    for (int i = 0; i < 7; ++i) {
        QFile page(dir.filePath(QStringLiteral("page%1.html").arg(i)));
        page.open(QIODevice::WriteOnly);
        page.write(QStringLiteral("<!doctype html><title>Page %1</title><h1>Start-up page %1</h1>"
                                  "<p>%2</p>")
                       .arg(i)
                       .arg(QString(2000, QLatin1Char('x')))
                       .toUtf8());
    }
    runStartup(dir); // the first run pays for starting the web engine's processes
    double sequence = 0;
    double allLoaded = 0;
    for (auto _ : state) {
        const StartupRun run = runStartup(dir);
        state.SetIterationTime(double(run.allLoadedNs) / 1e9);
        sequence += double(run.sequenceNs) / 1e6;
        allLoaded += double(run.allLoadedNs) / 1e6;
    }
    state.counters["sequence_ms"] = sequence / double(state.iterations());
    state.counters["all_loaded_ms"] = allLoaded / double(state.iterations());
}
BENCHMARK(BM_StartupWithEightWebViews)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

PATHLARK_BENCHMARK_MAIN()
