#include "app/application.h"
#include "app/resources.h"
#include "platform/web_engine_environment.h"

#include <QApplication>

int main(int argc, char **argv)
{
    platform::prepareWebEngineEnvironment();
    QApplication qtApp(argc, argv);
    initPathlarkResources();
    QApplication::setApplicationName(QStringLiteral("pathlark"));
    // No display name: Qt would add it to every window title, and the
    // program's windows carry exactly the captions they are given.
    QApplication::setDesktopFileName(QStringLiteral("pathlark"));
    // The program lives on in the tray with no window shown; it ends only
    // through Exit, Quit or the main frame's close box.
    QApplication::setQuitOnLastWindowClosed(false);

    Application app(std::make_unique<AppContext>(AppContext::defaultAppDir(), SettingsStore::defaultFilePath(),
                                                 platform::makeDesktopServices()));
    app.start();
    return QApplication::exec();
}
