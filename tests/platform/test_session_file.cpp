// SPDX-License-Identifier: GPL-3.0-or-later
// The session file: what goes in comes back, and whatever else sits under
// its name (damage, nothing, too much, no file at all, addresses of scripts)
// is refused or left out with a message, never read without a bound.
#include "platform/session_file.h"
#include "support/special_files.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using platform::SessionRecord;
using platform::SessionWindow;

// Lets a record travel as a column of test data. The macro has to stand outside any namespace and
// ahead of the first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(SessionRecord)

namespace {

// The order differs from that of SessionWindow: here active comes before maximized, there after
// it. Both are bool, so a swap would compile without a word.
SessionWindow window(const QString &address, const QRect &geometry, const QString &slot = {}, bool active = false,
                     bool maximized = false)
{
    return {QUrl(address), slot, geometry, maximized, active};
}

// A file of one window entry with these fields, around what the program writes.
QByteArray withEntry(const QByteArray &entry)
{
    // Takes several entries as well when they are joined by commas, and an empty one gives a valid
    // session without windows.
    return "{\"version\": 1, \"endedCleanly\": false, \"windows\": [" + entry + "]}";
}

// Opening for writing alone empties an existing file first. A short write counts as failure, and
// the file is closed on return, so a reader finds all the bytes.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Three groups of tests: records written and read back through a real file, paths whose contents
// or kind must make the reading fail, and entries given to sessionFromBytes() directly. In the
// first two a failure concerns the whole file; in the last a bad entry costs only itself. Each
// test that needs a file makes a folder of its own, so none depends on another.
class SessionFileTest : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<SessionRecord>("session");
        QTest::newRow("no windows, ended") << SessionRecord{{}, true};
        // The second field is endedCleanly; the next row has it false, so both values make the
        // trip.
        QTest::newRow("five windows, the third active")
            << SessionRecord{{window(QStringLiteral("http://127.0.0.1:8080/a.html"), {0, 0, 640, 440}),
                              window(QStringLiteral("https://example.org/b?q=1#top"), {20, 30, 500, 300},
                                     QStringLiteral("News")),
                              window(QStringLiteral("file:///home/someone/page%20one.html"), {-5, 7, 320, 240}, {},
                                     true),
                              window(QStringLiteral("ftp://ftp.example.org/pub/"), {1, 2, 3, 4},
                                     QStringLiteral("Business"), false, true),
                              window(QStringLiteral("http://127.0.0.1/%E2%82%AC?x=%C3%A9"), {9, 9, 900, 700})},
                             false};
        // Quotes and the backslash have to be escaped in JSON and come back as they were.
        QTest::newRow("an address of every script")
            << SessionRecord{{window(QStringLiteral("http://example.org/\"quoted\"\\back<b>"), {0, 0, 10, 10})}, false};
    }

    void roundTrip()
    {
        QFETCH(SessionRecord, session);
        QTemporaryDir dir;
        // The folder need not be there yet: the user's data folder on a first start.
        const QString path = dir.filePath(QStringLiteral("not/yet/session.json"));
        // Has to create both missing folders on the way, not and yet, before the file itself.
        const platform::Status written = platform::writeSessionFile(path, session);
        QVERIFY2(written.ok(), qPrintable(written.message()));
        const platform::Result<SessionRecord> read = platform::readSessionFile(path);
        QVERIFY2(read.ok(), qPrintable(read.message()));
        QCOMPARE(*read, session);
        // Written whole: nothing of the way there is left beside it.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("not/yet"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("session.json")});
    }

    void aSecondWriteReplacesTheFirst()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("session.json"));
        // The longer record goes first: if the second write left the tail of the first in place,
        // the file would no longer parse as the short one.
        const SessionRecord many{{window(QStringLiteral("http://a.example/"), {0, 0, 10, 10}),
                                  window(QStringLiteral("http://b.example/"), {0, 0, 10, 10})},
                                 false};
        const SessionRecord one{{window(QStringLiteral("http://c.example/"), {1, 1, 5, 5}, {}, true)}, true};
        QVERIFY(platform::writeSessionFile(path, many).ok());
        QVERIFY(platform::writeSessionFile(path, one).ok());
        QCOMPARE(*platform::readSessionFile(path), one);
    }

    void aFileThatCannotBeWrittenSaysSo()
    {
        QTemporaryDir dir;
        // A folder sits under the name: the write fails and the folder stays.
        const QString path = dir.filePath(QStringLiteral("session.json"));
        QVERIFY(QDir().mkpath(path));
        const platform::Status written = platform::writeSessionFile(path, SessionRecord{});
        QVERIFY(!written.ok());
        QVERIFY2(written.message().contains(QLatin1String("session.json")), qPrintable(written.message()));
        // The failed write must not have cleared the folder away to make room for its file.
        QVERIFY(QFileInfo(path).isDir());
    }

    void noFileIsAnEndedSessionOfNoWindows()
    {
        QTemporaryDir dir;
        const platform::Result<SessionRecord> read =
            platform::readSessionFile(dir.filePath(QStringLiteral("session.json")));
        QVERIFY(read.ok());
        QVERIFY(read->windows.isEmpty());
        // A first start therefore does not look like a session that broke off.
        QVERIFY(read->endedCleanly);
    }

    // The first rows are no JSON at all; from the list on, each parses but has the wrong shape or
    // version. All of them make the whole reading fail, unlike a bad entry, which is only left
    // out.
    void damagedContentsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blanks") << QByteArray(" \n\t\n");
        // Ends in the middle of the address, as a file would whose writing was broken off.
        QTest::newRow("cut short") << QByteArray("{\"version\": 1, \"windows\": [{\"address\": \"http://a.exa");
        QTest::newRow("not JSON") << QByteArray("[Session]\nwindows=3\n");
        // The size is given because the first byte is null; without it this would be the empty row
        // again.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01", 4);
        QTest::newRow("a list") << QByteArray("[1, 2, 3]");
        QTest::newRow("no version") << QByteArray("{\"windows\": []}");
        // Only the number differs from a good empty session, which has version 1, so a later
        // format is refused and not read by guesswork.
        QTest::newRow("a later version") << QByteArray("{\"version\": 2, \"windows\": []}");
        QTest::newRow("windows not a list") << QByteArray("{\"version\": 1, \"windows\": {\"a\": 1}}");
    }

    void damagedContentsAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("session.json"));
        QVERIFY(writeBytes(path, bytes));
        const platform::Result<SessionRecord> read = platform::readSessionFile(path);
        QVERIFY(!read.ok());
        // Which file, for the log line.
        QVERIFY2(read.message().contains(QDir::toNativeSeparators(path)), qPrintable(read.message()));
    }

    void whatIsNoFileIsRefusedWithoutBlocking_data()
    {
        // The value also picks the branch in the test: folder, huge and unreadable are made there,
        // and the other names go to makeSpecialFile().
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder") << QStringLiteral("folder");
        QTest::newRow("a FIFO") << QStringLiteral("FIFO");
        QTest::newRow("a link to /dev/zero") << QStringLiteral("/dev/zero");
        QTest::newRow("a file past the bound") << QStringLiteral("huge");
        QTest::newRow("a file without read permission") << QStringLiteral("unreadable");
    }

    void whatIsNoFileIsRefusedWithoutBlocking()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("session.json"));
        // Stands outside the branches so that it lives on until the path has been read.
        QLocalServer socketServer;
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("huge")) {
            // A valid session but for its size: the bound, not the parser, refuses it.
            const QByteArray entry = "{\"address\": \"http://a.example/\", \"x\": 0, \"y\": 0, \"width\": 9, \"height\": 9}";
            QByteArray entries = entry;
            // Goes on until the entries alone are past the bound; the text that withEntry() puts
            // around them only adds to that.
            while (entries.size() <= platform::MaxSessionFileBytes)
                entries += ',' + entry;
            QVERIFY(writeBytes(path, withEntry(entries)));
        } else if (kind == QLatin1String("unreadable")) {
            // Root may read a file whatever its rights say, so the refusal could not be seen.
            if (::geteuid() == 0)
                QSKIP("the superuser reads every file");
            // Good contents, so that the missing right to read is the only reason left to refuse
            // it.
            QVERIFY(writeBytes(path, withEntry({})));
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        } else {
            QVERIFY(testsupport::makeSpecialFile(kind, path, socketServer));
        }
        // Coming back from this call is part of the test: a plain open of a FIFO waits for a
        // writer, and /dev/zero has no end to read up to.
        const platform::Result<SessionRecord> read = platform::readSessionFile(path);
        QVERIFY(!read.ok());
        QVERIFY2(read.message().contains(QDir::toNativeSeparators(path)), qPrintable(read.message()));
    }

    void entriesThatMayNotOpenAreLeftOut_data()
    {
        QTest::addColumn<QByteArray>("entry");
        // The geometry is good, so in the rows built with this only the address can be at fault.
        // It goes in as it is, without escaping, so it must hold no quote or backslash.
        const auto at = [](const char *address) {
            return QByteArray("{\"address\": \"") + address + "\", \"x\": 1, \"y\": 2, \"width\": 30, \"height\": 40}";
        };
        QTest::newRow("javascript:") << at("javascript:alert(document.cookie)");
        // Schemes do not depend on case, so capitals must not get a script past the check.
        QTest::newRow("JavaScript: in capitals") << at("JavaScript:alert(1)");
        QTest::newRow("data:") << at("data:text/html,<script>alert(1)</script>");
        QTest::newRow("about:blank") << at("about:blank");
        QTest::newRow("the engine's own pages") << at("chrome://settings");
        QTest::newRow("view-source:") << at("view-source:http://a.example/");
        QTest::newRow("a mail link") << at("mailto:someone@example.org");
        QTest::newRow("no scheme") << at("a.example/page.html");
        // The third slash ends an empty host, so the scheme is a permitted one but there is no
        // server to ask.
        QTest::newRow("http without a host") << at("http:///page.html");
        QTest::newRow("an empty address") << at("");
        QTest::newRow("no address") << QByteArray("{\"x\": 1, \"y\": 2, \"width\": 30, \"height\": 40}");
        QTest::newRow("the address a number")
            << QByteArray("{\"address\": 7, \"x\": 1, \"y\": 2, \"width\": 3, \"height\": 4}");
        QTest::newRow("no geometry") << QByteArray("{\"address\": \"http://a.example/\"}");
        // The digits are right but the type is text; it is not turned into a number.
        QTest::newRow("a width of text")
            << QByteArray("{\"address\": \"http://a.example/\", \"x\": 1, \"y\": 2, \"width\": \"30\", \"height\": 40}");
        // A whole number is asked for: 1.5 is not cut to 1, the entry goes.
        QTest::newRow("a fraction")
            << QByteArray("{\"address\": \"http://a.example/\", \"x\": 1.5, \"y\": 2, \"width\": 30, \"height\": 40}");
        QTest::newRow("no size")
            << QByteArray("{\"address\": \"http://a.example/\", \"x\": 1, \"y\": 2, \"width\": 0, \"height\": 40}");
        // Valid JSON, but far beyond what an int holds, and in C++ converting such a double to int
        // is undefined. The range has to be checked first.
        QTest::newRow("past any screen")
            << QByteArray("{\"address\": \"http://a.example/\", \"x\": 1e300, \"y\": 2, \"width\": 30, \"height\": 40}");
        QTest::newRow("a slot that is a number")
            << QByteArray("{\"address\": \"http://a.example/\", \"slot\": 3, "
                          "\"x\": 1, \"y\": 2, \"width\": 30, \"height\": 40}");
        // The address would do, but it stands as bare text where an object belongs.
        QTest::newRow("not an entry") << QByteArray("\"http://a.example/\"");
    }

    void entriesThatMayNotOpenAreLeftOut()
    {
        QFETCH(QByteArray, entry);
        // The good entries around the bad one stay, the active one among them.
        const QByteArray good =
            "{\"address\": \"https://kept.example/\", \"x\": 0, \"y\": 0, \"width\": 50, \"height\": 60, \"active\": true}";
        // The reading as a whole still succeeds, so one bad entry does not lose the user the other
        // windows.
        const platform::Result<SessionRecord> read = platform::sessionFromBytes(withEntry(entry + ',' + good));
        QVERIFY2(read.ok(), qPrintable(read.message()));
        QCOMPARE(read->windows,
                 QList<SessionWindow>{window(QStringLiteral("https://kept.example/"), {0, 0, 50, 60}, {}, true)});
    }

    void oneWindowAtMostIsActive()
    {
        const QByteArray entry =
            "{\"address\": \"http://a.example/\", \"x\": 0, \"y\": 0, \"width\": 9, \"height\": 9, \"active\": true}";
        // The same active entry twice: both windows stay, and the first in the file keeps the
        // mark.
        const platform::Result<SessionRecord> read = platform::sessionFromBytes(withEntry(entry + ',' + entry));
        QVERIFY(read.ok());
        QCOMPARE(read->windows.size(), 2);
        QVERIFY(read->windows[0].active);
        QVERIFY(!read->windows[1].active);
    }

    void aFileOfThousandsOfWindowsRestoresTheFirstHundred()
    {
        QByteArray entries;
        // Each address carries its number, from 0 to 4999, so the last one kept shows which were
        // taken.
        for (int n = 0; n < 5000; ++n)
            entries += "{\"address\": \"http://a.example/" + QByteArray::number(n)
                + "\", \"x\": 0, \"y\": 0, \"width\": 9, \"height\": 9},";
        // Drops the comma after the last entry, which JSON does not allow.
        entries.chop(1);
        const platform::Result<SessionRecord> read = platform::sessionFromBytes(withEntry(entries));
        QVERIFY2(read.ok(), qPrintable(read.message()));
        QCOMPARE(read->windows.size(), platform::MostSessionWindows);
        // Counted from 0, the hundredth window is number 99: the first ones are kept, in their
        // order, and the rest are dropped without an error.
        QCOMPARE(read->windows.last().address, QUrl(QStringLiteral("http://a.example/99")));
    }
};

PATHLARK_TEST(SessionFileTest)
#include "test_session_file.moc"
