// The settings store: round trips, defaults, the two start-up sections, odd
// texts, damaged files, a file that cannot be written, and how stored texts
// read as numbers.
#include "app/main_frame.h"
#include "app/status_panel.h"
#include "shell/rebar.h"
#include "shell/settings_store.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class SettingsStoreTest : public QObject {
    Q_OBJECT

private:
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

    void emptyValueIsNotTheDefault()
    {
        SettingsStore store(path("empty.ini"));
        QVERIFY(store.save(settings::buts::tsone, QString()));
        QCOMPARE(store.get(settings::buts::tsone), QString());
        SettingsStore reread(path("empty.ini"));
        QCOMPARE(reread.get(settings::buts::tsone), QString());
    }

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

    void textsSurviveExactly_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("blanks around") << QStringLiteral("  two  blanks  ");
        QTest::newRow("comma") << QStringLiteral("Smith, John");
        QTest::newRow("semicolon and equals") << QStringLiteral("a;b=c #d");
        QTest::newRow("quotes") << QStringLiteral("say \"hi\" 'there'");
        QTest::newRow("backslashes") << QStringLiteral("C:\\Program Files\\Word\\winword.exe /n");
        QTest::newRow("brackets") << QStringLiteral("[Startup] not a section");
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
            SettingsStore store(file);
            QVERIFY(store.save(settings::personal::pdfive, value));
        }
        SettingsStore reread(file);
        QCOMPARE(reread.get(settings::personal::pdfive), value);
    }

    void saveReachesDiskAtOnce()
    {
        const QString file = path("sync.ini");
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
        const QByteArray handWritten("; kept by hand\n[Startup]\nShow Tips at Startup = 1\n");
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::WriteOnly | QIODevice::Truncate));
        raw.write(handWritten);
        raw.close();
        SettingsStore store(file);
        QVERIFY(store.save(settings::startup::showTips, QStringLiteral("1")));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QCOMPARE(raw.readAll(), handWritten);
        raw.close();
        QVERIFY(store.save(settings::startup::showTips, QStringLiteral("0")));
        QCOMPARE(SettingsStore(file).get(settings::startup::showTips), QStringLiteral("0"));
    }

    void aValueAnotherProgramChangedIsSavedAgain()
    {
        const QString file = path("changed.ini");
        SettingsStore store(file);
        QVERIFY(store.save(settings::personal::pdfive, QStringLiteral("Ann")));
        QVERIFY(SettingsStore(file).save(settings::personal::pdfive, QStringLiteral("Annabel")));
        QVERIFY(store.save(settings::personal::pdfive, QStringLiteral("Ann")));
        QCOMPARE(SettingsStore(file).get(settings::personal::pdfive), QStringLiteral("Ann"));
    }

    void damagedFileStartsOnDefaultsAndKeepsWhatItCanRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expectedTsone");
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe\x01\x02garbage\x00\x7f", 14)
                                        << QStringLiteral("Business");
        QTest::newRow("not INI") << QByteArray("{\"json\": true}\n<<<>>>\n") << QStringLiteral("Business");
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
        QTest::addColumn<QString>("blocker"); // a regular file, or a folder at the file's own name
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("why");
        QTest::newRow("its folder is a file") << "blocker" << "blocker/plKRT4.ini" << "%1 is not a folder";
        QTest::newRow("a folder above it is a file")
            << "blocker" << "blocker/config/plKRT4.ini" << "%1 is not a folder";
        QTest::newRow("it is a folder") << "plKRT4.ini/" << "plKRT4.ini" << "that is a folder";
    }

    void aSaveThatCannotReachTheFileSaysWhyAndKeepsTheValue()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, file);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString blockerPath = dir.filePath(blocker);
        if (blocker.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(blockerPath));
        } else {
            QFile raw(blockerPath);
            QVERIFY(raw.open(QIODevice::WriteOnly));
            raw.write("not a folder");
        }
        const QString filePath = dir.filePath(file);
        SettingsStore store(filePath);
        QSignalSpy failed(&store, &SettingsStore::saveFailed);

        QVERIFY(!store.save(settings::buts::tsone, QStringLiteral("Money")));
        QCOMPARE(failed.size(), 1);
        const QString place = QDir::toNativeSeparators(QDir::cleanPath(blockerPath));
        QCOMPARE(failed.first().first().toString(),
                 QStringLiteral("Buts/tsone was not saved to %1: %2")
                     .arg(QDir::toNativeSeparators(filePath), why.contains(QLatin1String("%1")) ? why.arg(place) : why));
        // Kept for the rest of the run, as is every later value.
        QCOMPARE(store.get(settings::buts::tsone), QStringLiteral("Money"));
        QVERIFY(!store.save(settings::buts::tstwo, QStringLiteral("Headlines")));
        QCOMPARE(failed.size(), 2);
        QCOMPARE(store.get(settings::buts::tsone), QStringLiteral("Money"));
        QCOMPARE(store.get(settings::buts::tstwo), QStringLiteral("Headlines"));
        if (!blocker.endsWith(QLatin1Char('/'))) {
            QFile raw(blockerPath);
            QVERIFY(raw.open(QIODevice::ReadOnly));
            QCOMPARE(raw.readAll(), QByteArray("not a folder"));
        }
    }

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

        QVERIFY(QFile::remove(blocker));
        QVERIFY(QDir().mkpath(blocker));
        QVERIFY(store.save(settings::buts::tstwo, QStringLiteral("Headlines")));
        QCOMPARE(failed.size(), 1);
        SettingsStore reread(file);
        QCOMPARE(reread.get(settings::buts::tsone), QStringLiteral("Money"));
        QCOMPARE(reread.get(settings::buts::tstwo), QStringLiteral("Headlines"));
        // Written, the value the file holds is left alone again.
        QVERIFY(store.save(settings::buts::tstwo, QStringLiteral("Headlines")));
        QCOMPARE(failed.size(), 1);
    }

    void missingDirectoryIsNoFailureToRead()
    {
        SettingsStore store(path("no/such/dir/plKRT4.ini"));
        QCOMPARE(store.get(settings::startup::showTips), QStringLiteral("1"));
    }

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
        QTest::newRow("half rounds to even") << QStringLiteral("2.5") << true << 2.5 << 2;
        QTest::newRow("half up to even") << QStringLiteral("1.5") << true << 1.5 << 2;
        QTest::newRow("abc") << QStringLiteral("abc") << false << 0.0 << 0;
        QTest::newRow("empty") << QString() << false << 0.0 << 0;
        QTest::newRow("trailing letters") << QStringLiteral("1x") << false << 0.0 << 0;
        QTest::newRow("huge") << QStringLiteral("1e300") << true << 1e300 << 0;
    }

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
        f.writeSettings(testsupport::quietSettings("[Startup]\nShow%20Builtins=0\n"));
        MainFrame *frame = f.loadFrame();
        const QString file = f.settingsPath();
        // Taken from under the program after start-up: the file's name is now a folder's.
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file));
        const QString logged = QStringLiteral("^Startup/Show Builtins was not saved to %1: that is a folder$")
                                   .arg(QRegularExpression::escape(QDir::toNativeSeparators(file)));
        const QString told =
            QStringLiteral("Settings could not be saved: changes may be lost when Pathlark closes (%1).")
                .arg(QDir::toNativeSeparators(file));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
        frame->menuItem(QStringLiteral("bis"))->trigger();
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
        QCOMPARE(frame->panel1()->text(), QStringLiteral("Done"));
        QVERIFY(QFileInfo(file).isDir());
    }
};

PATHLARK_TEST(SettingsStoreTest)
PATHLARK_TEST(SettingsNotSavedTest)
#include "test_settings.moc"
