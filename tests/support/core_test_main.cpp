// SPDX-License-Identifier: GPL-3.0-or-later
// The main of a test program of a layer on Qt Core alone: no windows, so no
// display and no web engine either.
#include "test_registry.h"

#include <QCoreApplication>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    // Keep the tests away from the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    return testsupport::runRegisteredTests(argc, argv);
}
