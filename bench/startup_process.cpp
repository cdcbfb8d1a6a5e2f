// SPDX-License-Identifier: GPL-3.0-or-later
// Pathlark's start-up as a whole process, to be timed from outside beside
// bare_web_shell. It runs what the program runs: the splash window, then its
// OK (the main frame and the load sequence, with the real desktop services and
// the settings file under $HOME/.config), and leaves through File > Exit once
// every web view of the frame has loaded its page. The start-up pages come
// from the settings file, as they do for the user; bench/startup_vs_bare
// writes it.
//
//   startup_process [PAGES]      (how many loaded web views to wait for; 8)
//
// The only differences from the program: OK is chosen at once instead of
// after the splash's four seconds, the application directory is the build's,
// and the end comes when the pages are in.
#include "frame_process.h"
#include "platform/web_engine_environment.h"

#include <QApplication>
#include <QSet>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char **argv)
{
    platform::prepareWebEngineEnvironment();
    QApplication qtApp(argc, argv);
    Application::configureQtApplication();
    const int expected = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 8;

    FrameProcess process;
    MainFrame *frame = process.frame;
    if (!frame) {
        std::fprintf(stderr, "startup_process: the main frame did not load\n");
        return 1;
    }

    // A view counts once, on its first finished page: Web2 reloads with every
    // resize of the frame, and an empty view may report its blank page.
    QSet<QWebEngineView *> loaded;
    const auto views = frame->findChildren<QWebEngineView *>();
    if (views.size() != expected)
        std::fprintf(stderr, "startup_process: %lld web views, %d expected\n", static_cast<long long>(views.size()),
                     expected);
    for (QWebEngineView *view : views)
        QObject::connect(view, &QWebEngineView::loadFinished, frame, [&loaded, &views, frame, view](bool ok) {
            if (!ok || view->url().isEmpty() || view->url() == QUrl(QStringLiteral("about:blank")))
                return;
            loaded.insert(view);
            if (loaded.size() == views.size())
                frame->Exit_Click();
        });

    QTimer::singleShot(60000, frame, [] {
        std::fprintf(stderr, "startup_process: the pages did not all load within 60 s\n");
        QCoreApplication::exit(1);
    });
    return QApplication::exec();
}
