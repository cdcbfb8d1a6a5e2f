// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every layer's test program is one executable holding several QObject test
// classes; each class registers itself here and the program's main
// (test_main.cpp, or core_test_main.cpp for a layer on Qt Core alone) makes
// the application object and runs them all.
#include <QObject>
#include <functional>

namespace testsupport {

using TestFactory = std::function<QObject *()>;

int registerTest(const char *name, TestFactory factory);

// Runs every registered class (or, with PATHLARK_TEST_CLASS set, only that one)
// under the application object the caller made, and returns the number of
// classes that failed.
int runRegisteredTests(int argc, char **argv);

} // namespace testsupport

#define PATHLARK_TEST(Class)                                                                       \
    [[maybe_unused]] static const int Class##_registered =                                         \
        ::testsupport::registerTest(#Class, [] { return static_cast<QObject *>(new Class); });
