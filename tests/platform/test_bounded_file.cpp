// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of the files the program looks for beside itself: what sits
// under the name (a file, a folder, a FIFO, a device, a socket, a link to any
// of them, a file that grows as it is read) and the size limit.
#include "platform/bounded_file.h"
#include "support/special_files.h"
#include "support/test_registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <unistd.h>

using platform::FileProblem;

// Sets up different kinds of things that can sit under a file name, runs a size-limited reader on
// them, and checks the reported problem, the returned bytes and the time taken. A row names a
// kind, make() builds it in a fresh temporary folder, and the test reads it with a limit of 100
// bytes, then puts the same path to a second check that takes no limit. Rows carry an optional
// problem, empty where the read succeeds, and this macro lets QtTest hold that type in a column.
Q_DECLARE_METATYPE(std::optional<FileProblem>)

namespace {

// Puts the named kind of thing at dir/name and returns its path.
QString make(const QTemporaryDir &dir, const QString &kind, QLocalServer &socketServer)
{
    // Each kind is put under this one name. A kind that no branch knows, such as "nothing", leaves
    // the name free, which is how the missing file is tested.
    const QString path = dir.filePath(QStringLiteral("TIPOFDAY.TXT"));
    const auto write = [&](const QByteArray &bytes) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    };
    if (kind == QLatin1String("file"))
        write("one\ntwo\n");
    else if (kind == QLatin1String("empty file"))
        write(QByteArray());
    else if (kind == QLatin1String("link to a file")) {
        QFile target(dir.filePath(QStringLiteral("target.txt")));
        if (target.open(QIODevice::WriteOnly))
            target.write("one\ntwo\n");
        target.close();
        QFile::link(target.fileName(), path);
    } else if (kind == QLatin1String("dangling link"))
        QFile::link(dir.filePath(QStringLiteral("gone")), path);
    else if (kind == QLatin1String("folder"))
        QDir(dir.path()).mkdir(QStringLiteral("TIPOFDAY.TXT"));
    else if (kind == QLatin1String("FIFO") || kind == QLatin1String("socket"))
        testsupport::makeSpecialFile(kind, path, socketServer);
    else if (kind == QLatin1String("link to a FIFO")) {
        const QString fifo = dir.filePath(QStringLiteral("pipe"));
        testsupport::makeSpecialFile(QStringLiteral("FIFO"), fifo, socketServer);
        QFile::link(fifo, path);
    } else if (kind.startsWith(QLatin1String("link to /dev/")))
        testsupport::makeSpecialFile(kind.mid(8), path, socketServer);
    else if (kind == QLatin1String("file larger than allowed"))
        write(QByteArray(101, 'x'));
    else if (kind == QLatin1String("file exactly as large as allowed"))
        write(QByteArray(100, 'x'));
    else if (kind == QLatin1String("size says 0, holds more"))
        // A regular file whose size does not hold: /proc reports 0 and then
        // gives text, as a file appended to while it is read gives more.
        testsupport::makeSpecialFile(QStringLiteral("/proc/self/status"), path, socketServer);
    return path;
}

} // namespace

class BoundedFileTest : public QObject {
    Q_OBJECT

private slots:
    void whatSitsUnderTheName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<std::optional<FileProblem>>("problem");
        QTest::addColumn<QByteArray>("bytes");
        // A typed empty value, because the type of a value streamed into a row has to match its
        // column, and std::nullopt has a type of its own.
        const std::optional<FileProblem> none;
        QTest::newRow("file") << "file" << none << QByteArray("one\ntwo\n");
        QTest::newRow("empty file") << "empty file" << none << QByteArray();
        QTest::newRow("link to a file") << "link to a file" << none << QByteArray("one\ntwo\n");
        // The limit itself is allowed: 100 bytes pass, while the 101 bytes of a row further down
        // are TooLarge and give no bytes at all, not the first 100.
        QTest::newRow("exactly the limit") << "file exactly as large as allowed" << none << QByteArray(100, 'x');
        QTest::newRow("nothing") << "nothing" << std::optional(FileProblem::Missing) << QByteArray();
        QTest::newRow("dangling link") << "dangling link" << std::optional(FileProblem::Missing) << QByteArray();
        QTest::newRow("folder") << "folder" << std::optional(FileProblem::NotRegular) << QByteArray();
        // Opening a FIFO for reading in the ordinary way blocks until a writer comes, and none
        // does here.
        QTest::newRow("FIFO") << "FIFO" << std::optional(FileProblem::NotRegular) << QByteArray();
        QTest::newRow("link to a FIFO") << "link to a FIFO" << std::optional(FileProblem::NotRegular) << QByteArray();
        // make() cuts off the first 8 characters, "link to ", and passes on "/dev/zero", a device
        // whose data never ends.
        QTest::newRow("/dev/zero") << "link to /dev/zero" << std::optional(FileProblem::NotRegular) << QByteArray();
        // Reads as empty at once, so only its type tells it from the empty file above.
        QTest::newRow("/dev/null") << "link to /dev/null" << std::optional(FileProblem::NotRegular) << QByteArray();
        QTest::newRow("socket") << "socket" << std::optional(FileProblem::NotRegular) << QByteArray();
        QTest::newRow("over the limit") << "file larger than allowed" << std::optional(FileProblem::TooLarge)
                                        << QByteArray();
        QTest::newRow("grows while read") << "size says 0, holds more" << std::optional(FileProblem::Changed)
                                          << QByteArray();
    }

    void whatSitsUnderTheName()
    {
        QFETCH(QString, kind);
        QFETCH(std::optional<FileProblem>, problem);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        // Lives here and not in make(), so that a socket made with it is still there when the
        // reader looks.
        QLocalServer socketServer;
        const QString path = make(dir, kind, socketServer);

        // Neither call may block or read past the bound, whatever is there.
        QElapsedTimer clock;
        clock.start();
        const platform::FileContents read = platform::readRegularFile(path, 100);
        QCOMPARE(read.problem, problem);
        QCOMPARE(read.bytes, bytes);
        const auto found = platform::regularFileProblem(path);
        // regularFileProblem() is given no limit and returns no bytes, so TooLarge and Changed are
        // for the reader alone to report; here those rows give no problem.
        if (problem == FileProblem::Missing || problem == FileProblem::NotRegular)
            QCOMPARE(found, problem);
        else
            QCOMPARE(found, std::nullopt);
        QVERIFY2(clock.elapsed() < 5000, "the reader waited on what it found");
    }

    void emptyNameIsMissing()
    {
        QCOMPARE(platform::readRegularFile(QString(), 100).problem, std::optional(FileProblem::Missing));
        QCOMPARE(platform::regularFileProblem(QString()), std::optional(FileProblem::Missing));
    }

    void fileWithoutReadPermission()
    {
        // Permission bits do not stop root from reading, so the Unreadable case cannot be
        // produced.
        if (::geteuid() == 0)
            QSKIP("the superuser reads every file");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("secret.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        // Leaves the owner the write bit alone. The file is there, regular and within the limit,
        // so the missing read permission is what the result has to name.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        QCOMPARE(platform::readRegularFile(path, 100).problem, std::optional(FileProblem::Unreadable));
    }
};

PATHLARK_TEST(BoundedFileTest)

#include "test_bounded_file.moc"
