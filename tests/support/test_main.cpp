#include "test_registry.h"

#include "app/resources.h"
#include "platform/web_engine_environment.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace testsupport {
namespace {

struct Entry {
    const char *name;
    TestFactory factory;
};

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

    const QByteArray only = qgetenv("PATHLARK_TEST_CLASS");
    int failed = 0;
    int ran = 0;
    for (const Entry &entry : registry()) {
        if (!only.isEmpty() && only != entry.name)
            continue;
        ++ran;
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

int main(int argc, char **argv)
{
    return testsupport::runRegisteredTests(argc, argv);
}
