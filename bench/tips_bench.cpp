// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the tip of the day on hostile tips files: one line of 10 MB, a link
// to /dev/zero, a FIFO, and an ordinary file of 100 tips for comparison. Each
// iteration builds the window, reads the file, shows and paints the window,
// and closes it. peak_rss_mb is the case's own high-water mark of resident
// memory: the kernel's mark is set back to the present size before each case
// and read after it, so the cases can share one process.
#include "shell/app_context.h"
#include "app/tip_window.h"
#include "bench_main.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/stat.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// Sets the process's high-water mark of resident memory (VmHWM) back to
// its present size.
void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        std::fprintf(stderr, "cannot reset the peak resident size: the peak is the process's\n");
}

qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void openTipWindow(benchmark::State &state, const char *kind)
{
    QTemporaryDir dir;
    const QString tips = dir.filePath(QStringLiteral("TIPOFDAY.TXT"));
    const QByteArray what(kind);
    if (what == "10 MB line")
        writeFile(tips, QByteArray(10 * 1024 * 1024, 'x') + "\r\n");
    else if (what == "100 tips")
        writeFile(tips, QByteArray("Press F5 to load the page again.\r\n").repeated(100));
    else if (what == "FIFO")
        ::mkfifo(QFile::encodeName(tips).constData(), 0600);
    else
        QFile::link(QStringLiteral("/dev/zero"), tips);
    AppContext context(dir.path(), dir.filePath(QStringLiteral("plKRT4.ini")), platform::makeDesktopServices());
    resetPeakResident();
    for (auto _ : state) {
        TipOfTheDay tip(context);
        tip.showTipOfTheDay();
        if (TipWindow *window = tip.window()) {
            window->repaint();
            window->close();
        }
        QCoreApplication::processEvents();
    }
    state.counters["peak_rss_mb"] = double(peakResidentKb()) / 1024.0;
}

} // namespace

BENCHMARK_CAPTURE(openTipWindow, ten_mb_line, "10 MB line")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openTipWindow, dev_zero, "/dev/zero")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openTipWindow, fifo, "FIFO")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openTipWindow, hundred_tips, "100 tips")->Unit(benchmark::kMillisecond);

PATHLARK_BENCHMARK_MAIN()
