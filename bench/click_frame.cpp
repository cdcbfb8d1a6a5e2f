// SPDX-License-Identifier: GPL-3.0-or-later
// Pathlark's frame as a whole process for bench/click_to_drawn.py: it starts
// as the program starts (the splash's OK at once, the settings file under
// $HOME/.config), opens the lookup panel as Database > Search Database does,
// puts text into its search box (and again a little after every Clear, for
// the next click), and once the panel is in sight writes where the box and
// its Clear button are on the screen:
//
//   clear X Y box X Y WIDTH HEIGHT
//
// and stays until it is ended.
#include "shell/app_context.h"
#include "app/application.h"
#include "app/main_frame.h"
#include "app/splash_window.h"
#include "platform/web_engine_environment.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    platform::prepareWebEngineEnvironment();
    QApplication qtApp(argc, argv);
    Application::configureQtApplication();
    Application app(std::make_unique<AppContext>(QStringLiteral(PATHLARK_BUILD_APP_DIR),
                                                 SettingsStore::defaultFilePath(), platform::makeDesktopServices()));
    app.start();
    app.splash()->okButton()->click();
    MainFrame *frame = app.mainFrame();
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
        box->setText(QStringLiteral("xxx"));
        QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString &text) {
            if (text.isEmpty())
                QTimer::singleShot(300, box, [box] { box->setText(QStringLiteral("xxx")); });
        });
        const QPoint at = clear->mapToGlobal(clear->rect().center());
        const QRect boxRect(box->mapToGlobal(QPoint(0, 0)), box->size());
        std::printf("clear %d %d box %d %d %d %d\n", at.x(), at.y(), boxRect.x(), boxRect.y(), boxRect.width(),
                    boxRect.height());
        std::fflush(stdout);
    });
    return QApplication::exec();
}
