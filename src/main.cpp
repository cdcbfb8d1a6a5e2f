/*
 * Starts the program: the web engine's environment is prepared before QApplication exists, and
 * app, declared after qtApp, is destroyed before it.
 */
#include "app/application.h"
#include "platform/web_engine_environment.h"

#include <QApplication>

int main(int argc, char **argv)
{
    platform::prepareWebEngineEnvironment();
    QApplication qtApp(argc, argv);
    Application::configureQtApplication();

    Application app(std::make_unique<AppContext>(AppContext::defaultAppDir(), SettingsStore::defaultFilePath(),
                                                 platform::makeDesktopServices()));
    app.start();
    return QApplication::exec();
}
