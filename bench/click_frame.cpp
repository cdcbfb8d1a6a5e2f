// SPDX-License-Identifier: GPL-3.0-or-later
// Pathlark's frame as a whole process for bench/click_to_drawn.py: it starts
// as the program starts (frame_process.h), opens the lookup panel as
// Database > Search Database does, and once the panel is in sight tells where
// its search box and its Clear button are (click_target.h) and stays until
// it is ended.
#include "click_target.h"
#include "frame_process.h"
#include "platform/web_engine_environment.h"

#include <QAction>
#include <QApplication>

int main(int argc, char **argv)
{
    platform::prepareWebEngineEnvironment();
    QApplication qtApp(argc, argv);
    Application::configureQtApplication();
    FrameProcess process;
    MainFrame *frame = process.frame;
    auto *search = frame ? frame->findChild<QAction *>(QStringLiteral("sdb")) : nullptr;
    if (!search) {
        std::fprintf(stderr, "click_frame: no frame with a Search Database command\n");
        return 1;
    }
    search->trigger();
    // The window manager places the frame first; its place on the screen is
    // read once it has settled.
    QTimer::singleShot(2000, frame, [frame] {
        auto *box = frame->findChild<QLineEdit *>(QStringLiteral("qry"));
        auto *clear = frame->findChild<QPushButton *>(QStringLiteral("Command1"));
        if (!box || !clear || !box->isVisible() || !clear->isVisible()) {
            std::fprintf(stderr, "click_frame: the lookup panel is not in sight\n");
            QCoreApplication::exit(1);
            return;
        }
        offerClickTarget(box, clear);
    });
    return QApplication::exec();
}
