// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start of the whole-process benchmarks that run Pathlark's frame, as
// the program starts: the real desktop services, the settings file under
// $HOME/.config, the splash window and its OK, chosen at once instead of
// after the splash's four seconds. The application directory is the build's.
#include "shell/app_context.h"
#include "app/application.h"
#include "app/main_frame.h"
#include "app/splash_window.h"

#include <QPushButton>

#include <memory>

struct FrameProcess {
    Application app{std::make_unique<AppContext>(QStringLiteral(PATHLARK_BUILD_APP_DIR),
                                                 SettingsStore::defaultFilePath(), platform::makeDesktopServices())};
    MainFrame *frame = nullptr; // none when the load sequence ended the program

    FrameProcess()
    {
        app.start();
        app.splash()->okButton()->click();
        frame = app.mainFrame();
    }
};
