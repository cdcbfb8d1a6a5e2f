#pragma once
// Every subsystem's test program is one executable holding several QObject test
// classes; each class registers itself here and the shared main runs them all.
#include <QObject>
#include <functional>

namespace testsupport {

using TestFactory = std::function<QObject *()>;

int registerTest(const char *name, TestFactory factory);

// Runs every registered class (or, with PATHLARK_TEST_CLASS set, only that one)
// and returns the number of classes that failed.
int runRegisteredTests(int argc, char **argv);

} // namespace testsupport

#define PATHLARK_TEST(Class)                                                                       \
    [[maybe_unused]] static const int Class##_registered =                                         \
        ::testsupport::registerTest(#Class, [] { return static_cast<QObject *>(new Class); });
