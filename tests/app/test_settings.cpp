// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store: round trips, defaults, the two start-up sections, odd
// texts, damaged files, a file that cannot be written, what is no settings
// file at all, and how stored texts read as numbers.
#include "app/main_frame.h"
#include "app/status_panel.h"
#include "shell/rebar.h"
#include "shell/settings_store.h"
#include "support/app_fixture.h"
#include "support/special_files.h"
#include "support/test_registry.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QAction>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// What is under a name, as the system tells it without opening it.
struct FileState {
    // The defaults describe a name with nothing under it. Size -1 cannot come from a real file, so
    // a file that vanished never compares equal to one that was there.
    mode_t type = 0;
    qint64 size = -1;
    timespec modified{};
    // The time of last access is left out, since reading alone may change it. timespec has no
    // comparison of its own, hence its two parts one by one.
    bool operator==(const FileState &o) const
    {
        return type == o.type && size == o.size && modified.tv_sec == o.modified.tv_sec
            && modified.tv_nsec == o.modified.tv_nsec;
    }
};

// lstat looks at a link itself and not at its target, so replacing the link to /dev/zero with a
// plain file would show. It opens nothing and so cannot block on a FIFO.
FileState stateOf(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // The mask drops the permission bits, which lets callers compare the type directly with
    // S_IFIFO.
    return FileState{info.st_mode & S_IFMT, static_cast<qint64>(info.st_size), info.st_mtim};
}

// Makes what the row names under path: a special file, a folder, a file of
// gigabytes that takes no room (sparse), or one nobody may read.
bool makeOddFile(const QString &kind, const QString &path, QLocalServer &socketServer)
{
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(path);
    // The readable key comes first, so a store that read the file in spite of its size would
    // answer "Huge" and not the default. The LL suffix makes the product 64 bits wide:
    // 5,368,709,120 does not fit in an int.
    if (kind == QLatin1String("5 GB")) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("[Buts]\ntsone=Huge\n") > 0
            && file.resize(5LL * 1024 * 1024 * 1024);
    }
    // Holds a good key as well, so a store that got at it would give "Hidden". Only the owner's
    // write permission is left, which stops every reader but root; the test is skipped for root.
    if (kind == QLatin1String("unreadable")) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("[Buts]\ntsone=Hidden\n") > 0
            && file.setPermissions(QFileDevice::WriteOwner);
    }
    // The server belongs to the caller because a QLocalServer closes when it is destroyed. One
    // created in here would be gone before the store could meet its socket.
    return testsupport::makeSpecialFile(kind, path, socketServer);
}

} // namespace

// These tests use the store by itself, without the program around it. A store keeps values it
// failed to write, so its own get does not prove that anything reached the disk; where that
// matters, a second store is opened on the same path.
class SettingsStoreTest : public QObject {
    Q_OBJECT

private:
    // QTest runs all the functions on one object, so this folder is shared between them and each
    // test needs a file name of its own. Tests that put something in the way of the file, or list
    // the folder, make a separate one.
    QTemporaryDir dir_;
    QString path(const char *name) const { return dir_.filePath(QString::fromLatin1(name)); }

private slots:
    void neverWrittenKeyGivesDefault()
    {
        SettingsStore store(path("defaults.ini"));
        QCOMPARE(store.get(settings::buts::tsone), QStringLiteral("Business"));
        QCOMPARE(store.get(settings::buts::tscool), QStringLiteral("IT News"));
        QCOMPARE(store.get(settings::startup::showBuiltins), QStringLiteral("1"));
        QCOMPARE(store.get(settings::startup1::c1), QStringLiteral("0"));
        QCOMPARE(store.get(settings::startup::sone), QString());
        QVERIFY(!QFile::exists(path("defaults.ini"))); // reading creates nothing
    }

    // The default of this key is "Business", so an empty answer can only come from the saved
    // value. The second store shows that the difference between an empty key and a missing one
    // survives the file.
    void emptyValueIsNotTheDefault()
    {
        SettingsStore store(path("empty.ini"));
        QVERIFY(store.save(settings::buts::tsone, QString()));
        QCOMPARE(store.get(settings::buts::tsone), QString());
        SettingsStore reread(path("empty.ini"));
        QCOMPARE(reread.get(settings::buts::tsone), QString());
    }

    // Both sections have a c1 and an sone. The final values differ in each pair, 0 against 1 and
    // one address against the other, so a section written over its twin shows up on rereading.
    void startupAndStartup1AreIndependent()
    {
        SettingsStore store(path("sections.ini"));
        QVERIFY(store.save(settings::startup::c1, QStringLiteral("0")));
        QVERIFY(store.save(settings::startup::sone, QStringLiteral("https://news.example/")));
        QCOMPARE(store.get(settings::startup1::c1), QStringLiteral("0"));
        QCOMPARE(store.get(settings::startup1::sone), QString());
        QVERIFY(store.save(settings::startup1::sone, QStringLiteral("https://extra.example/")));
        QVERIFY(store.save(settings::startup1::c1, QStringLiteral("1")));
        SettingsStore reread(path("sections.ini"));
        QCOMPARE(reread.get(settings::startup::c1), QStringLiteral("0"));
        QCOMPARE(reread.get(settings::startup::sone), QStringLiteral("https://news.example/"));
        QCOMPARE(reread.get(settings::startup1::c1), QStringLiteral("1"));
        QCOMPARE(reread.get(settings::startup1::sone), QStringLiteral("https://extra.example/"));
    }

    // Most rows hold characters with a meaning of their own in an INI file: QSettings splits a
    // value at an unquoted comma, takes a semicolon for the start of a comment, and ends an entry
    // at a line break.
    void textsSurviveExactly_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("blanks around") << QStringLiteral("  two  blanks  ");
        QTest::newRow("comma") << QStringLiteral("Smith, John");
        QTest::newRow("semicolon and equals") << QStringLiteral("a;b=c #d");
        QTest::newRow("quotes") << QStringLiteral("say \"hi\" 'there'");
        QTest::newRow("backslashes") << QStringLiteral("C:\\Program Files\\Word\\winword.exe /n");
        QTest::newRow("brackets") << QStringLiteral("[Startup] not a section");
        // QSettings marks stored types with a leading @, as in @Variant(...). A user's text that
        // starts the same way must come back as text.
        QTest::newRow("at sign first") << QStringLiteral("@Variant(junk)");
        QTest::newRow("non-ASCII") << QStringLiteral("Zoë Ångström — 東京");
        QTest::newRow("line break") << QStringLiteral("line one\nline two");
        QTest::newRow("percent") << QStringLiteral("100% sure %20");
        QTest::newRow("long") << QString(20000, QLatin1Char('x'));
    }

    void textsSurviveExactly()
    {
        QFETCH(QString, value);
        const QString file = path("texts.ini");
        {
            // The inner block destroys the writing store before the file is read again. Each row
            // saves to the same file and key, over the value of the row before.
            SettingsStore store(file);
            QVERIFY(store.save(settings::personal::pdfive, value));
        }
        SettingsStore reread(file);
        QCOMPARE(reread.get(settings::personal::pdfive), value);
    }

    void saveReachesDiskAtOnce()
    {
        const QString file = path("sync.ini");
        // The store is still alive when the raw bytes are read below, so they cannot be the work
        // of a flush in its destructor.
        SettingsStore store(file);
        QVERIFY(store.save(settings::startup::word, QStringLiteral("/usr/bin/abiword")));
        // Another reader (another process, or this one after a crash) sees it now.
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(raw.readAll().contains("/usr/bin/abiword"));
    }

    void savingTheStoredValueLeavesTheFileAlone()
    {
        // Rewritten, the file would lose its comment and its own layout.
        const QString file = path("unchanged.ini");
        // QSettings would write this key with %20 for its blanks and nothing around the equals
        // sign, so even a rewrite with the same value would change the bytes.
        const QByteArray handWritten("; kept by hand\n[Startup]\nShow Tips at Startup = 1\n");
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::WriteOnly | QIODevice::Truncate));
        raw.write(handWritten);
        raw.close();
        SettingsStore store(file);
        // True here means that the file holds the value, not that anything was written.
        QVERIFY(store.save(settings::startup::showTips, QStringLiteral("1")));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QCOMPARE(raw.readAll(), handWritten);
        raw.close();
        // A different value must still get through, otherwise a store that never wrote would pass
        // the check above.
        QVERIFY(store.save(settings::startup::showTips, QStringLiteral("0")));
        QCOMPARE(SettingsStore(file).get(settings::startup::showTips), QStringLiteral("0"));
    }

    // The first store last saved "Ann" and is asked to save "Ann" again. Judged by its own memory
    // there would be nothing to do, so save has to go by what the file holds now, which is
    // "Annabel".
    void aValueAnotherProgramChangedIsSavedAgain()
    {
        const QString file = path("changed.ini");
        SettingsStore store(file);
        QVERIFY(store.save(settings::personal::pdfive, QStringLiteral("Ann")));
        // A temporary store on the same path plays the other program.
        QVERIFY(SettingsStore(file).save(settings::personal::pdfive, QStringLiteral("Annabel")));
        QVERIFY(store.save(settings::personal::pdfive, QStringLiteral("Ann")));
        QCOMPARE(SettingsStore(file).get(settings::personal::pdfive), QStringLiteral("Ann"));
    }

    void damagedFileStartsOnDefaultsAndKeepsWhatItCanRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expectedTsone");
        // The length must be given, as the literal begins with a zero byte and would otherwise be
        // taken for an empty text: 5 bytes, the 7 letters of "garbage" and 2 more make 14.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe\x01\x02garbage\x00\x7f", 14)
                                        << QStringLiteral("Business");
        QTest::newRow("not INI") << QByteArray("{\"json\": true}\n<<<>>>\n") << QStringLiteral("Business");
        // The good key stands before the broken lines, and they must not cost the user its value.
        QTest::newRow("good key among bad lines")
            << QByteArray("[Buts]\ntsone=Money\n=novalue\n[broken\n\x01\x02\n") << QStringLiteral("Money");
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("Business");
    }

    void damagedFileStartsOnDefaultsAndKeepsWhatItCanRead()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expectedTsone);
        const QString file = path("damaged.ini");
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::WriteOnly | QIODevice::Truncate));
        raw.write(content);
        raw.close();

        SettingsStore store(file);
        QCOMPARE(store.get(settings::buts::tsone), expectedTsone);
        // No row contains this key, so its default is expected throughout, even where tsone was
        // read from the file.
        QCOMPARE(store.get(settings::buts::tstwo), QStringLiteral("News"));
        // A later save keeps every key that could be read.
        QVERIFY(store.save(settings::buts::tstwo, QStringLiteral("Headlines")));
        SettingsStore reread(file);
        QCOMPARE(reread.get(settings::buts::tsone), expectedTsone);
        QCOMPARE(reread.get(settings::buts::tstwo), QStringLiteral("Headlines"));
    }

    // Ways a file cannot be written that hold for root too, who may write
    // whatever the permissions say.
    void aSaveThatCannotReachTheFileSaysWhyAndKeepsTheValue_data()
    {
        // A folder at the file's own name from the start is no settings file
        // at all, told once at the start (whatIsNoSettingsFileIsLeftAsItIs).
        QTest::addColumn<QString>("file");
        // In both rows "blocker" is a plain file where a folder is needed: directly above the
        // settings file here, one level further up in the next row, where "config" cannot even be
        // created.
        QTest::newRow("its folder is a file") << "blocker/plKRT4.ini";
        QTest::newRow("a folder above it is a file") << "blocker/config/plKRT4.ini";
    }

    void aSaveThatCannotReachTheFileSaysWhyAndKeepsTheValue()
    {
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString blockerPath = dir.filePath(QStringLiteral("blocker"));
        {
            // Closed by the end of the block, so the text is on disk before the store tries the
            // path.
            QFile raw(blockerPath);
            QVERIFY(raw.open(QIODevice::WriteOnly));
            raw.write("not a folder");
        }
        const QString filePath = dir.filePath(file);
        SettingsStore store(filePath);
        QSignalSpy failed(&store, &SettingsStore::saveFailed);

        // A failure is told twice over: false for the caller, and one saveFailed signal with the
        // reason as its first argument.
        QVERIFY(!store.save(settings::buts::tsone, QStringLiteral("Money")));
        QCOMPARE(failed.size(), 1);
        // The message names the part of the path that is in the way. For
        // "blocker/config/plKRT4.ini" that is "blocker" and not the folder "config" directly above
        // the file.
        const QString place = QDir::toNativeSeparators(QDir::cleanPath(blockerPath));
        QCOMPARE(failed.first().first().toString(),
                 QStringLiteral("Buts/tsone was not saved to %1: %2 is not a folder")
                     .arg(QDir::toNativeSeparators(filePath), place));
        // Kept for the rest of the run, as is every later value.
        QCOMPARE(store.get(settings::buts::tsone), QStringLiteral("Money"));
        // The store signals every failure. Telling the user only once is done outside it, as
        // SettingsNotSavedTest checks.
        QVERIFY(!store.save(settings::buts::tstwo, QStringLiteral("Headlines")));
        QCOMPARE(failed.size(), 2);
        QCOMPARE(store.get(settings::buts::tsone), QStringLiteral("Money"));
        QCOMPARE(store.get(settings::buts::tstwo), QStringLiteral("Headlines"));
        // What stood in the way belongs to somebody else and must come through both attempts
        // unchanged.
        QFile raw(blockerPath);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QCOMPARE(raw.readAll(), QByteArray("not a folder"));
    }

    // A value that could not be written stays pending in the store. The next save that succeeds
    // carries it along, although it names another key.
    void theNextSaveAfterTheFileIsFreedWritesEverythingKept()
    {
        QTemporaryDir dir;
        const QString blocker = dir.filePath(QStringLiteral("config"));
        QFile raw(blocker);
        QVERIFY(raw.open(QIODevice::WriteOnly));
        raw.close();
        const QString file = dir.filePath(QStringLiteral("config/plKRT4.ini"));
        SettingsStore store(file);
        QSignalSpy failed(&store, &SettingsStore::saveFailed);
        QVERIFY(!store.save(settings::buts::tsone, QStringLiteral("Money")));

        // The plain file makes way for a folder of the same name, so the path the store was given
        // can now be written.
        QVERIFY(QFile::remove(blocker));
        QVERIFY(QDir().mkpath(blocker));
        // Only tstwo is saved here, yet the reread below must find tsone as well, left over from
        // the failed attempt.
        QVERIFY(store.save(settings::buts::tstwo, QStringLiteral("Headlines")));
        QCOMPARE(failed.size(), 1);
        SettingsStore reread(file);
        QCOMPARE(reread.get(settings::buts::tsone), QStringLiteral("Money"));
        QCOMPARE(reread.get(settings::buts::tstwo), QStringLiteral("Headlines"));
        // Written, the value the file holds is left alone again.
        QVERIFY(store.save(settings::buts::tstwo, QStringLiteral("Headlines")));
        QCOMPARE(failed.size(), 1);
    }

    // What is no settings file: read without blocking, never written over,
    // the defaults in its place, and a reason the user can be told.
    void whatIsNoSettingsFileIsLeftAsItIs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        const QString notAFile = QStringLiteral("is not a file (a folder, device, FIFO or socket)");
        QTest::newRow("FIFO") << "FIFO" << notAFile;
        QTest::newRow("socket") << "socket" << notAFile;
        QTest::newRow("link to /dev/zero") << "/dev/zero" << notAFile;
        QTest::newRow("link to /dev/null") << "/dev/null" << notAFile;
        QTest::newRow("folder") << "folder" << notAFile;
        QTest::newRow("5 GB") << "5 GB" << QStringLiteral("is larger than any settings file (over 4 MB)");
        QTest::newRow("unreadable") << "unreadable" << QStringLiteral("could not be read");
    }

    void whatIsNoSettingsFileIsLeftAsItIs()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // Root is not held back by the permissions, so the row would find a readable file and a
        // different outcome.
        if (kind == QLatin1String("unreadable") && ::geteuid() == 0)
            QSKIP("root reads every file");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("plKRT4.ini"));
        QLocalServer socketServer;
        QVERIFY(makeOddFile(kind, file, socketServer));
        // Taken after the file is made and before the store exists, so anything the store does to
        // it, from its constructor on, shows in the later comparison.
        const FileState before = stateOf(file);

        // The constructor already meets the odd file. A plain open for reading would wait on a
        // FIFO until a writer came, and reading /dev/zero would never reach an end, so a mistake
        // here hangs the test instead of failing it.
        SettingsStore store(file);
        QCOMPARE(store.readProblem(),
                 QStringLiteral("The settings file %1 %2. Pathlark starts with its default settings and leaves that "
                                "file as it is: what you change now is not saved.")
                     .arg(file, reason));
        // For the two rows with a readable key inside, this also shows that neither "Huge" nor
        // "Hidden" was taken over.
        QCOMPARE(store.get(settings::buts::tsone), QStringLiteral("Business"));
        QSignalSpy failed(&store, &SettingsStore::saveFailed);
        QVERIFY(!store.save(settings::buts::tsone, QStringLiteral("Money")));
        // Kept for the rest of the run, as any value that did not reach the
        // file; the user was told at the start, and is not told again.
        QCOMPARE(store.get(settings::buts::tsone), QStringLiteral("Money"));
        QVERIFY(failed.isEmpty());
        QVERIFY(stateOf(file) == before);
        // Nothing beside it either: no lock file, no half-written copy.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("plKRT4.ini")});
    }

    // Put there while the program runs: a save reads the file again first
    // when it changed, and would block on a FIFO's open.
    void replacedByAFifoWhileInUse()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("plKRT4.ini"));
        SettingsStore store(file);
        // A normal save first, so the store has read and written a regular file before the FIFO
        // takes its place.
        QVERIFY(store.save(settings::buts::tsone, QStringLiteral("Money")));
        QVERIFY(QFile::remove(file));
        QLocalServer unused;
        QVERIFY(testsupport::makeSpecialFile(QStringLiteral("FIFO"), file, unused));
        // A store that opened the FIFO would wait for the other end, so this line returning at all
        // is part of what is tested.
        QVERIFY(!store.save(settings::buts::tstwo, QStringLiteral("Headlines")));
        // Still a FIFO: the save has not put a new file in its place either.
        QCOMPARE(stateOf(file).type, mode_t(S_IFIFO));
    }

    // A path whose folders do not exist yet is the ordinary first start, so the default is given.
    void missingDirectoryIsNoFailureToRead()
    {
        SettingsStore store(path("no/such/dir/plKRT4.ini"));
        QCOMPARE(store.get(settings::startup::showTips), QStringLiteral("1"));
    }

    // Unquoted, the comma makes QSettings read a list of two texts, and a QVariant holding such a
    // list turns into an empty string. The store has to give back one text, with the blank after
    // the comma.
    void handWrittenListReadsAsOneText()
    {
        const QString file = path("list.ini");
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::WriteOnly | QIODevice::Truncate));
        raw.write("[personal]\npdfive=1 Main St, Springfield\n");
        raw.close();
        SettingsStore store(file);
        QCOMPARE(store.get(settings::personal::pdfive), QStringLiteral("1 Main St, Springfield"));
    }

    // The last column is the whole number expected. In the "huge" row it is only a filler, since
    // the test expects no whole number there.
    void numberReadings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("number");
        QTest::addColumn<int>("whole");
        QTest::newRow("1") << QStringLiteral("1") << true << 1.0 << 1;
        QTest::newRow("01") << QStringLiteral("01") << true << 1.0 << 1;
        QTest::newRow("blanks") << QStringLiteral(" 1 ") << true << 1.0 << 1;
        QTest::newRow("2") << QStringLiteral("2") << true << 2.0 << 2;
        QTest::newRow("0") << QStringLiteral("0") << true << 0.0 << 0;
        QTest::newRow("negative") << QStringLiteral("-1") << true << -1.0 << -1;
        QTest::newRow("decimal") << QStringLiteral("1.0") << true << 1.0 << 1;
        // Halves go to the even neighbour: 2.5 gives 2, where rounding away from zero would give
        // 3. The next row, 1.5, also gives 2.
        QTest::newRow("half rounds to even") << QStringLiteral("2.5") << true << 2.5 << 2;
        QTest::newRow("half up to even") << QStringLiteral("1.5") << true << 1.5 << 2;
        QTest::newRow("abc") << QStringLiteral("abc") << false << 0.0 << 0;
        QTest::newRow("empty") << QString() << false << 0.0 << 0;
        QTest::newRow("trailing letters") << QStringLiteral("1x") << false << 0.0 << 0;
        QTest::newRow("huge") << QStringLiteral("1e300") << true << 1e300 << 0;
    }

    // Both readings return an optional. For text that is no number both must be empty, so a caller
    // can tell "abc" from a stored 0.
    void numberReadings()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, number);
        QFETCH(int, whole);
        const auto value = settings::numberValue(text);
        QCOMPARE(value.has_value(), isNumber);
        if (!isNumber) {
            QVERIFY(!settings::wholeNumberValue(text));
            return;
        }
        QCOMPARE(*value, number);
        const auto rounded = settings::wholeNumberValue(text);
        // 2147483647 is the largest 32-bit int. 1e300 is a valid number but lies beyond it, so
        // only the whole-number reading is empty.
        if (number > 2147483647.0)
            QVERIFY(!rounded); // beyond a whole number: no number for whole-number readers
        else
            QCOMPARE(*rounded, whole);
    }
};

// The running program with a settings file it can no longer write: the
// built-in sites bar's menu item saves its choice on every use.
class SettingsNotSavedTest : public QObject {
    Q_OBJECT

private slots:
    void isToldOnceAndLoggedEachTimeAndTheProgramGoesOn()
    {
        testsupport::AppFixture f;
        // Starting from 0 makes the first use of the menu item turn the bar on and save "1", and
        // the second turn it off and save "0".
        f.writeSettings(testsupport::quietSettings("[Startup]\nShow%20Builtins=0\n"));
        MainFrame *frame = f.loadFrame();
        const QString file = f.settingsPath();
        // Taken from under the program after start-up: the file's name is now a folder's.
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file));
        // The path is escaped because its dots and other signs would have a meaning in the
        // pattern. The anchors demand the whole message, with nothing before or after it.
        const QString logged = QStringLiteral("^Startup/Show Builtins was not saved to %1: that is a folder$")
                                   .arg(QRegularExpression::escape(QDir::toNativeSeparators(file)));
        const QString told =
            QStringLiteral("Settings could not be saved: changes may be lost when Pathlark closes (%1).")
                .arg(QDir::toNativeSeparators(file));

        // One announcement covers one message, so it is repeated before the second trigger. QTest
        // fails the test when an announced message does not come, which is how "logged each time"
        // is checked.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
        frame->menuItem(QStringLiteral("bis"))->trigger();
        // The choice takes effect on screen and in the store although the file could not take it.
        QVERIFY(frame->coolBar2()->isBandVisible(2));
        QCOMPARE(f.context().settings().get(settings::startup::showBuiltins), QStringLiteral("1"));
        QCOMPARE(frame->panel1()->text(), told);

        // Written over by a page, as any report may be; the next failure
        // is logged but not told again.
        frame->setStatusText(QStringLiteral("Done"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
        frame->menuItem(QStringLiteral("bis"))->trigger();
        QVERIFY(!frame->coolBar2()->isBandVisible(2));
        QCOMPARE(f.context().settings().get(settings::startup::showBuiltins), QStringLiteral("0"));
        // "Done" still standing shows that the second failure was not told: a second report would
        // have replaced it, as the first one replaced the panel's text.
        QCOMPARE(frame->panel1()->text(), QStringLiteral("Done"));
        QVERIFY(QFileInfo(file).isDir());
    }
};

// The program started on what is no settings file: it comes up on its
// defaults and tells the user so.
class UnreadSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void theFrameComesUpAndTells()
    {
        testsupport::AppFixture f;
        QLocalServer unused;
        // In place before loadFrame, so the program meets the FIFO at its very first reading. A
        // blocking open there would keep the frame from ever coming up.
        QVERIFY(testsupport::makeSpecialFile(QStringLiteral("FIFO"), f.settingsPath(), unused));
        MainFrame *frame = f.loadFrame();
        QVERIFY(frame);
        // "Business" is the default of tsone. A button with that text means the toolbar was built
        // from the defaults and not left empty.
        const QList<QAction *> buttons = frame->tb()->actions();
        QVERIFY(std::any_of(buttons.cbegin(), buttons.cend(),
                            [](const QAction *a) { return a->text() == QLatin1String("Business"); }));
        // In the status panel, where it stays until closed; no box takes
        // the next key pressed for its answer.
        QCOMPARE(frame->panel1()->noteText(), f.context().settings().readProblem());
        QVERIFY(!frame->panel1()->noteAction()->isVisible());
        QVERIFY(f.fakes.messages->shown.isEmpty());
        // Bringing up the whole program, with everything it may save on the way, must leave the
        // FIFO in place too.
        QCOMPARE(stateOf(f.settingsPath()).type, mode_t(S_IFIFO));
    }
};

// Each class is registered by itself. The moc output for all three comes in through the single
// include at the end, which has to follow their definitions.
PATHLARK_TEST(SettingsStoreTest)
PATHLARK_TEST(SettingsNotSavedTest)
PATHLARK_TEST(UnreadSettingsTest)
#include "test_settings.moc"
