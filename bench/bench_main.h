// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main() of a benchmark that needs widgets and web views: Qt first, then
// Google Benchmark's own start.
#include "app/resources.h"
#include "platform/web_engine_environment.h"

#include <QApplication>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

// Expands to the whole main() of a benchmark program, in an order that matters. The platform falls
// back to offscreen only if QT_QPA_PLATFORM is unset or empty, so a run can still name a real
// display, and that has to be settled before QApplication is constructed and reads it. Test mode
// keeps QStandardPaths away from the user's own settings and data folders. QApplication takes Qt's
// options out of argc and argv before the benchmark library parses the rest, and closing a
// benchmark's last window doesn't end the application.
#define PATHLARK_BENCHMARK_MAIN()                                                                  \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        platform::prepareWebEngineEnvironment();                                                   \
        QStandardPaths::setTestModeEnabled(true);                                                  \
        QApplication app(argc, argv);                                                              \
        app.setQuitOnLastWindowClosed(false);                                                      \
        initPathlarkResources();                                                                   \
        benchmark::Initialize(&argc, argv);                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
