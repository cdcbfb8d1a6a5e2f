// SPDX-License-Identifier: GPL-3.0-or-later
// The main of a test program of widgets and web views.
#include "test_registry.h"

#include "app/resources.h"
#include "platform/web_engine_environment.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::prepareWebEngineEnvironment();
    // Keep the tests away from the user's own configuration and web profile.
    QStandardPaths::setTestModeEnabled(true);
    // And away from each other's: the test mode's folders lie under HOME and
    // are named after the program, so the classes of one program that CTest
    // runs side by side, and the same program in another checkout, would
    // share one web profile on disk. The engine does not share a profile's
    // storage between processes: a page closed while another process has the
    // same profile open leaves behind what the engine made for it (seen as
    // leaks under the first page load). The home goes after the engine has
    // written its last file.
    QTemporaryDir home;
    if (!home.isValid())
        qFatal("cannot make a home for the tests: %s", qPrintable(home.errorString()));
    qputenv("HOME", QFile::encodeName(home.path()));

    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    initPathlarkResources();
    return testsupport::runRegisteredTests(argc, argv);
}
