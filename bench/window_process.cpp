// SPDX-License-Identifier: GPL-3.0-or-later
// Pathlark with many browser windows, as a whole process, for
// bench/window_memory.py to read its memory from outside beside
// bare_web_shell's. It starts as the program starts (the splash's OK at once,
// the settings file under $HOME/.config), opens one browser window per page
// named on the command line, as File > New Window opens one, and once every
// page has loaded writes "loaded" on its standard output and stays until it
// is ended.
//
//   window_process PAGE...
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "frame_process.h"
#include "platform/web_engine_environment.h"

#include <QApplication>
#include <QSet>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    platform::prepareWebEngineEnvironment();
    QApplication qtApp(argc, argv);
    Application::configureQtApplication();
    const QStringList pages = qtApp.arguments().mid(1);

    FrameProcess process;
    MainFrame *frame = process.frame;
    if (!frame) {
        std::fprintf(stderr, "window_process: the main frame did not load\n");
        return 1;
    }
    QSet<WebView *> loaded;
    for (const QString &page : pages) {
        BrowserWindow *window = frame->createBrowserWindow();
        WebView *view = window->web();
        QObject::connect(view, &QWebEngineView::loadFinished, frame, [&loaded, &pages, view](bool ok) {
            if (!ok || view->url().scheme() != QLatin1String("file"))
                return;
            loaded.insert(view);
            if (loaded.size() == pages.size()) {
                std::printf("loaded\n");
                std::fflush(stdout);
            }
        });
        window->showWindow();
        (void)view->Navigate(page);
    }
    QTimer::singleShot(120000, frame, [] {
        std::fprintf(stderr, "window_process: the pages did not all load within 120 s\n");
        QCoreApplication::exit(1);
    });
    return QApplication::exec();
}
