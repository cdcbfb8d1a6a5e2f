// The main of a test program of widgets and web views.
#include "test_registry.h"

#include "app/resources.h"
#include "platform/web_engine_environment.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::prepareWebEngineEnvironment();
    // Keep the tests away from the user's own configuration and web profile.
    QStandardPaths::setTestModeEnabled(true);

    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    initPathlarkResources();
    return testsupport::runRegisteredTests(argc, argv);
}
