// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for Pathlark's start-up: the least a Qt WebEngine
// multiple-document program does. A main window with an MDI area, one web
// view per page named on the command line, each in a child window of its own,
// and nothing else; it quits when every page has finished loading.
//
//   bare_web_shell [--stay] PAGE...        (files or addresses)
//
// With --stay it writes "loaded" on its standard output instead of quitting,
// and stays until it is ended, for its memory to be read from outside.
//
// It links no Pathlark code, so what separates the two programs' figures is
// what Pathlark itself does.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QStringList pages = app.arguments().mid(1);
    const bool stay = !pages.isEmpty() && pages.first() == QLatin1String("--stay");
    if (stay)
        pages.removeFirst();
    if (pages.isEmpty()) {
        std::fprintf(stderr, "usage: bare_web_shell PAGE...\n");
        return 2;
    }

    QMainWindow window;
    auto *area = new QMdiArea(&window);
    window.setCentralWidget(area);
    // The size Pathlark's main frame starts at, so both draw about as much.
    window.resize(645, 758);
    window.show();

    // Each view counts once, on its first page loaded, as in Pathlark's own run.
    QSet<QWebEngineView *> loaded;
    for (const QString &page : pages) {
        auto *view = new QWebEngineView;
        QObject::connect(view, &QWebEngineView::loadFinished, &app, [&loaded, &pages, view, stay](bool ok) {
            if (!ok)
                return;
            loaded.insert(view);
            if (loaded.size() != pages.size())
                return;
            if (!stay)
                QCoreApplication::exit(0);
            std::printf("loaded\n");
            std::fflush(stdout);
        });
        QMdiSubWindow *sub = area->addSubWindow(view);
        sub->resize(480, 360);
        sub->show();
        view->load(QUrl::fromUserInput(page, QString(), QUrl::AssumeLocalFile));
    }

    if (!stay)
        QTimer::singleShot(60000, &app, [] {
            std::fprintf(stderr, "bare_web_shell: the pages did not all load within 60 s\n");
            QCoreApplication::exit(1);
        });
    return QApplication::exec();
}
