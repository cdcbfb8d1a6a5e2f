// SPDX-License-Identifier: GPL-3.0-or-later
// Recording navigations in the address box: the list only grows while the
// program runs, so finding an entry must not get slower with its length.
#include "bench_main.h"
#include "browser/address_box.h"

#include <QSet>
#include <QStringList>

static void BM_RecordNavigations(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    // Half the navigations revisit an address seen before, as browsing does:
    // every second one goes back to one of the addresses met so far.
    QStringList urls;
    urls.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int fresh = i / 2;
        const int address = i % 2 == 0 ? fresh : (fresh * 7919) % (fresh + 1);
        urls << QStringLiteral("https://site%1.example/path/page%2.html").arg(address).arg(address % 7);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto box = std::make_unique<AddressBox>();
        state.ResumeTiming();
        for (const QString &url : urls)
            box->recordNavigation(url);
        benchmark::DoNotOptimize(box->count());
        state.PauseTiming();
        box.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["distinct"] = double(QSet<QString>(urls.begin(), urls.end()).size());
}
BENCHMARK(BM_RecordNavigations)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

PATHLARK_BENCHMARK_MAIN()
