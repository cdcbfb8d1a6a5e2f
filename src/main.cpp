// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"
#include "app/program_arguments.h"
#include "platform/hand_over.h"
#include "platform/web_engine_environment.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    platform::prepareWebEngineEnvironment();
    QApplication qtApp(argc, argv);
    Application::configureQtApplication();
    const QList<QUrl> addresses = readProgramArguments(QCoreApplication::arguments(), QDir::currentPath());

    // A copy already running opens the addresses, and this one has done its work.
    const QString handOverSocket = platform::handOverSocketPath();
    if (!addresses.isEmpty()) {
        const platform::HandOverResult handed = platform::handOverAddresses(handOverSocket, addresses);
        if (handed.outcome == platform::HandOver::Delivered)
            return 0;
        if (!handed.message.isEmpty())
            std::fprintf(stderr, "pathlark: %s Opening them here.\n", qPrintable(handed.message));
    }

    Application app(std::make_unique<AppContext>(AppContext::defaultAppDir(), SettingsStore::defaultFilePath(),
                                                 platform::makeDesktopServices()));
    // Without the socket this copy still runs; later starts then run as copies of their own.
    if (const platform::Status listening = app.receiveAddressesAt(handOverSocket); !listening)
        std::fprintf(stderr, "pathlark: addresses from later starts will not reach this copy: %s\n",
                     qPrintable(listening.message()));
    app.start(addresses);
    return QApplication::exec();
}
