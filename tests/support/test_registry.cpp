// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_registry.h"

#include <QByteArray>
#include <QTest>

#include <memory>
#include <vector>

namespace testsupport {
namespace {

// Gathers test classes during static initialisation and runs them from main, one after another in
// the order they were registered.
struct Entry {
    const char *name;
    TestFactory factory;
};

// The list is built on first use, so a registration from another source file finds it ready
// whatever order the files are initialised in.
std::vector<Entry> &registry()
{
    static std::vector<Entry> entries;
    return entries;
}

} // namespace

int registerTest(const char *name, TestFactory factory)
{
    registry().push_back({name, std::move(factory)});
    return static_cast<int>(registry().size());
}

int runRegisteredTests(int argc, char **argv)
{
    const QByteArray only = qgetenv("PATHLARK_TEST_CLASS");
    int failed = 0;
    int ran = 0;
    for (const Entry &entry : registry()) {
        if (!only.isEmpty() && only != entry.name)
            continue;
        ++ran;
        // Made only when its turn comes, and destroyed before the next class is made.
        std::unique_ptr<QObject> test(entry.factory());
        if (QTest::qExec(test.get(), argc, argv) != 0)
            ++failed;
    }
    // A class asked for by name that is not here must not pass as "nothing failed".
    if (ran == 0) {
        qCritical("no test class named %s in this program", only.constData());
        return 1;
    }
    return failed;
}

} // namespace testsupport
