// SPDX-License-Identifier: GPL-3.0-or-later
// The Intranet menu: Form5 and the four launchers, which start a real small
// program (a shell script the test writes) through the desktop's own starter.
#include "shell/app_context.h"
#include "app/main_frame.h"
#include "app/status_panel.h"
#include "app/subsystems.h"
#include "personal/personal_details.h"
#include "tools/launchers.h"
#include "support/app_fixture.h"
#include "support/control_names.h"
#include "support/test_registry.h"
#include "tools/launchers.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>

using testsupport::AppFixture;

namespace {

// Checks the Intranet menu from both ends. LaunchersTest stores a command line in the Startup
// section, triggers a menu item and looks at what was started: either a recorder script run by the
// real starter, or the calls noted by the fake one. IntranetSettingsTest opens Form5, acts inside
// its modal loop and then reads the settings. The store is the link between the two: the form
// writes the command lines that the launchers read.
const char *const FtpHint = "From the Surfing/Options menu, specify the path for your FTP program...";
const char *const ZipHint = "From the Surfing/Options menu, specify the path for your UnZip program...";

// A program that writes its working directory and its arguments, one a line,
// into a file beside it; the file appears whole once the program ran.
QString writeRecorder(const QString &path, const QString &outputFile)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    QString quotedOut = outputFile;
    // Closes the single quote, adds an escaped one and opens it again: a'b becomes a'\''b inside
    // the quotes of the script.
    quotedOut.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    // Output collects in a .part file and gets its final name last, so waiting for that name is
    // enough. The working directory comes first and the arguments after it. arg() fills in %1; the
    // %s is left for the shell's printf.
    script.write(QStringLiteral("#!/bin/sh\n"
                                "out='%1'\n"
                                "pwd > \"$out.part\"\n"
                                "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.part\"; done\n"
                                "mv \"$out.part\" \"$out\"\n")
                     .arg(quotedOut)
                     .toUtf8());
    // Closed before anyone starts it: the text must be on disk, and a system may refuse to run a
    // file that is still open for writing.
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return path;
}

// Gives an empty list for a file that cannot be opened, and for an empty one too.
QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The closing newline leaves an empty last piece: "/home\na\n" splits into three and comes
    // back as {"/home", "a"}.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A program under test with the real program starter in place of the fake.
struct LauncherFixture {
    LauncherFixture()
    {
        // Replaces the fake starter, which the assignment destroys: tests on this fixture must
        // leave f.fakes.programs alone. The other fakes stay in place.
        f.context().services().programs = std::move(platform::makeDesktopServices().programs);
        frame = f.loadFrame();
        // Stays null when the frame did not load, so a test can check launchers before it uses
        // either pointer.
        launchers = frame ? &f.subsystems().launchers() : nullptr;
    }
    void choose(const char *item) { frame->menuItem(QString::fromLatin1(item))->trigger(); }
    QString status() const { return frame->panel1()->text(); }

    // Owns the program; the two pointers below point into it and are good as long as it lives.
    AppFixture f;
    MainFrame *frame = nullptr;
    tools::ProgramLaunchers *launchers = nullptr;
};

// Shows Form5 from the Intranet menu and acts inside its modal loop; whatever
// the action leaves open is closed so that a failing test never hangs.
void withForm5Shown(MainFrame *frame, const std::function<void(tools::IntranetSettingsDialog *)> &act)
{
    bool ran = false;
    // Queued before the item is triggered, because trigger() does not come back until the modal
    // loop ends. The timer then fires inside that loop.
    QTimer::singleShot(0, [&] {
        ran = true;
        // The cast gives null when the active modal window is something other than Form5, and act
        // is then left out.
        auto *form = qobject_cast<tools::IntranetSettingsDialog *>(QApplication::activeModalWidget());
        if (form && form->isVisible())
            act(form);
        // Asked anew instead of using form again: act may have closed the form or left another
        // modal window open.
        if (QWidget *left = QApplication::activeModalWidget())
            left->hide();
    });
    frame->menuItem(QStringLiteral("IntraOpt"))->trigger();
    // Fails when trigger() came back without a modal loop having run the timer.
    QVERIFY(ran);
}

// Looks through all levels of children, so a button inside the FZip group is found from the form
// as well. The result is null when no button has that object name.
QPushButton *button(QWidget *form, const char *name)
{
    return form->findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace

// Each _data slot supplies the rows for the slot of the same name. The tests build their fixture
// anew for each row, so no settings or recorded calls carry over.
class LaunchersTest : public QObject {
    Q_OBJECT

private slots:
    void startsTheProgramOfEachItem_data()
    {
        // The menu item and its settings key can differ: Spread reads Excel, mnFTP reads ftp and
        // mnZip reads Zip.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("scriptName"); // relative to the test's directory
        QTest::addColumn<QString>("arguments");  // what follows the program on the command line
        QTest::addColumn<QStringList>("received");
        // Empty for the items that leave the status line as it was.
        QTest::addColumn<QString>("hint");
        QTest::newRow("word processor with a document")
            << "Word" << "Word" << "bin/writer" << "letter.txt" << QStringList{"letter.txt"} << QString();
        // The quotes keep "my sums.ods" together as one argument and are gone when it arrives.
        QTest::newRow("spreadsheet with a quoted document")
            << "Spread" << "Excel" << "bin/sheets" << "\"my sums.ods\" -r" << QStringList{"my sums.ods", "-r"}
            << QString();
        // The program's own name holds a blank, so cutting the line at the first blank would look
        // for "bin/ftp".
        QTest::newRow("ftp program with a host")
            << "mnFTP" << "ftp" << "bin/ftp tool" << "ftp.test" << QStringList{"ftp.test"} << FtpHint;
        QTest::newRow("unzip program, no arguments")
            << "mnZip" << "Zip" << "bin/unzipper" << "" << QStringList{} << ZipHint;
        // Blanks in the path belong to the program, while the blank in "a b.doc" parts two
        // arguments, since neither is quoted.
        QTest::newRow("path with blanks, unquoted")
            << "Word" << "Word" << "My Programs/Word Pro/edit" << "a b.doc" << QStringList{"a", "b.doc"} << QString();
        // A shell would expand $HOME, run id and send the output to a file. Here each sign has to
        // arrive as plain text, with only the double quotes removed.
        QTest::newRow("no shell: signs reach the program as they stand")
            << "mnZip" << "Zip" << "bin/unpack" << "\"$HOME;\" && *.zip | `id` >out"
            << QStringList{"$HOME;", "&&", "*.zip", "|", "`id`", ">out"} << ZipHint;
        // Covers both the file name on disk and the argument, which the recorder writes as bytes
        // and readLines() decodes as UTF-8.
        QTest::newRow("letters outside ASCII in the path")
            << "Spread" << "Excel" << "Bürо/tabellen" << "ä" << QStringList{"ä"} << QString();
    }

    void startsTheProgramOfEachItem()
    {
        QFETCH(QString, item);
        QFETCH(QString, key);
        QFETCH(QString, scriptName);
        QFETCH(QString, arguments);
        QFETCH(QStringList, received);
        QFETCH(QString, hint);
        LauncherFixture lf;
        QVERIFY(lf.launchers);
        const QString output = lf.f.tempPath(QStringLiteral("received.txt"));
        const QString program = writeRecorder(lf.f.tempPath(scriptName), output);
        QVERIFY(!program.isEmpty());
        QString commandLine = program;
        // No blank is added for an empty argument text, so that row stores the bare program path.
        if (!arguments.isEmpty())
            commandLine += QLatin1Char(' ') + arguments;
        // Saved after the frame was loaded: the launcher has to read the key when the item is
        // chosen, not at start-up.
        QVERIFY(lf.f.context().settings().save(QStringLiteral("Startup"), key, commandLine));

        // A known text, so that an item without a hint can be shown to have left it alone.
        lf.frame->setStatusText(QStringLiteral("before"));
        // The temporary byte array lives until choose() returns, which keeps the pointer valid for
        // the call.
        lf.choose(item.toLatin1().constData());
        // The program runs as a process of its own, so its file turns up some time after choose()
        // has returned.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output), 10000);
        const QStringList lines = readLines(output);
        // Guards the call to first() below, which must not be made on an empty list.
        QVERIFY(!lines.isEmpty());
        // Started in the user's home, with exactly the arguments of the line.
        QCOMPARE(QDir(lines.first()).canonicalPath(), QDir(QDir::homePath()).canonicalPath());
        // Leaves out the working directory. For a program without arguments the rest is an empty
        // list.
        QCOMPARE(lines.mid(1), received);
        // The hint (or, for the other two, the text it had) stays after the start.
        QCOMPARE(lf.status(), hint.isEmpty() ? QStringLiteral("before") : hint);
        QVERIFY(lf.f.fakes.messages->shown.isEmpty());
    }

    void theLongestLeadingExecutablePartWins_data()
    {
        // Paths under the test's own directory; "+" marks an executable
        // program, "-" a plain file. The line is that directory followed by
        // the text; the program started is "target", any other one the decoy.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("received");
        // Both opt/My and opt/My Dir/prog can be run and both begin the line. The longer one must
        // start, with doc.txt as what remains.
        QTest::newRow("a shorter executable prefix")
            << QStringList{"+opt/My", "+opt/My Dir/prog"} << "opt/My Dir/prog doc.txt" << "opt/My Dir/prog"
            << QStringList{"doc.txt"};
        // Three programs fit here. The longest ends in a blank and "doc", so that word must not
        // turn into an argument.
        QTest::newRow("two shorter executable prefixes")
            << QStringList{"+opt/My", "+opt/My Dir/prog", "+opt/My Dir/prog doc"} << "opt/My Dir/prog doc letter.txt"
            << "opt/My Dir/prog doc" << QStringList{"letter.txt"};
        // Nothing remains after the program's name, so what looks like an argument is not passed
        // as one.
        QTest::newRow("the whole line names the program")
            << QStringList{"+opt/My", "+opt/My Dir/prog doc.txt"} << "opt/My Dir/prog doc.txt"
            << "opt/My Dir/prog doc.txt" << QStringList{};
        // The longer path exists but has no execute permission. The choice falls back to opt/My,
        // and the remaining text splits at its blank into Dir/prog and doc.txt.
        QTest::newRow("a longer part that is no program does not count")
            << QStringList{"+opt/My", "-opt/My Dir/prog"} << "opt/My Dir/prog doc.txt" << "opt/My"
            << QStringList{"Dir/prog", "doc.txt"};
    }

    void theLongestLeadingExecutablePartWins()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, line);
        QFETCH(QString, target);
        QFETCH(QStringList, received);
        LauncherFixture lf;
        const QString output = lf.f.tempPath(QStringLiteral("received.txt"));
        const QString decoyOutput = lf.f.tempPath(QStringLiteral("decoy.txt"));
        for (const QString &entry : files) {
            // Takes off the "+" or "-" marker; name can then be compared with target.
            const QString name = entry.mid(1);
            const QString path = lf.f.tempPath(name);
            if (entry.startsWith(QLatin1Char('+'))) {
                // The target alone writes to output; the other executables share the decoy file,
                // so whichever of them ran would show there.
                QVERIFY(!writeRecorder(path, name == target ? output : decoyOutput).isEmpty());
            } else {
                QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
                QFile plain(path);
                QVERIFY(plain.open(QIODevice::WriteOnly));
                // A proper script text, so that the missing permission is what rules the file out
                // and not its content.
                plain.write("#!/bin/sh\ntouch \"$0.ran\"\n");
            }
        }
        QVERIFY(lf.f.context().settings().save(QStringLiteral("Startup"), QStringLiteral("Word"),
                                               lf.f.tempPath(line)));
        lf.choose("Word");
        // If a decoy were started instead of the target, this wait would run out.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output), 10000);
        QCOMPARE(readLines(output).mid(1), received);
        QVERIFY(!QFile::exists(decoyOutput));
    }

    void anUnsetPathDoesNothingButTheHint_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("status");
        // The word processor and the spreadsheet have no hint, so the text set before must still
        // be there.
        QTest::newRow("word processor") << "Word" << "before";
        QTest::newRow("spreadsheet") << "Spread" << "before";
        QTest::newRow("ftp") << "mnFTP" << FtpHint;
        QTest::newRow("unzip") << "mnZip" << ZipHint;
    }

    void anUnsetPathDoesNothingButTheHint()
    {
        QFETCH(QString, item);
        QFETCH(QString, status);
        // The recording starter shows that nothing was asked of it.
        AppFixture f;
        // The quiet start writes none of the four program keys, so all of them are unset here.
        MainFrame *frame = f.loadFrame();
        frame->setStatusText(QStringLiteral("before"));
        frame->menuItem(item)->trigger();
        QCOMPARE(frame->panel1()->text(), status);
        QVERIFY(f.fakes.programs->commandLines.isEmpty());
        QVERIFY(f.fakes.messages->shown.isEmpty());
    }

    void eachItemStartsInTheHomeDirectory()
    {
        AppFixture f;
        // Written before loadFrame(), because the settings file must be there when the program is
        // built. One-letter command lines will do, as the fake starter runs nothing.
        f.writeSettings("[Startup]\nWord=w\nExcel=e\nftp=f\nZip=z\n");
        MainFrame *frame = f.loadFrame();
        for (const char *item : {"Word", "Spread", "mnFTP", "mnZip"})
            frame->menuItem(QString::fromLatin1(item))->trigger();
        // The order follows the loop: Word gives w, Spread gives e from the Excel key, mnFTP gives
        // f and mnZip gives z.
        QCOMPARE(f.fakes.programs->commandLines, (QStringList{"w", "e", "f", "z"}));
        // Four copies of the home directory, one for each start.
        QCOMPARE(f.fakes.programs->workingDirectories, QStringList(4, QDir::homePath()));
    }

    void aProgramThatCannotStartIsPassedOver_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::newRow("no such file") << "/nonexistent/pathlark-test/prog --flag";
        // Directories usually carry execute permission, so a check of the permission alone would
        // let this one through.
        QTest::newRow("a directory") << "/tmp";
        // A marker that the test replaces by a real path, since the temporary directory is not
        // known yet when the rows are made.
        QTest::newRow("not executable") << "NOT_EXECUTABLE";
        QTest::newRow("unbalanced quote") << "\"/nonexistent/a b";
        // Differs from an unset path: this line is expected to be tried and logged, blanks
        // included.
        QTest::newRow("only blanks") << "   ";
    }

    void aProgramThatCannotStartIsPassedOver()
    {
        QFETCH(QString, commandLine);
        LauncherFixture lf;
        if (commandLine == QLatin1String("NOT_EXECUTABLE")) {
            // QFETCH makes a local variable, so the marker can be overwritten and the code below
            // sees the real path.
            commandLine = lf.f.tempPath(QStringLiteral("plain.txt"));
            QFile plain(commandLine);
            QVERIFY(plain.open(QIODevice::WriteOnly));
            // Would leave plain.txt.ran beside itself if it were run after all; the test looks for
            // that file further down.
            plain.write("#!/bin/sh\ntouch \"$0.ran\"\n");
        }
        // The same bad line goes under a key whose item has a hint and under one whose item has
        // none.
        QVERIFY(lf.f.context().settings().save(QStringLiteral("Startup"), QStringLiteral("ftp"), commandLine));
        QVERIFY(lf.f.context().settings().save(QStringLiteral("Startup"), QStringLiteral("Word"), commandLine));
        // Nothing is said to the user; the log names the key and its command line.
        for (const char *key : {"ftp", "Word"}) {
            // Escaped because a command line may hold signs with a meaning in a pattern, such as
            // the dot in plain.txt. The anchors make the whole message count.
            const QString logged = QStringLiteral("^Could not start the program of Startup/%1: %2$")
                                       .arg(QLatin1String(key), QRegularExpression::escape(commandLine));
            // Must come before the items are chosen. An expected message that does not arrive
            // fails the test, so this checks the log as well as keeping it quiet.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
        }
        lf.choose("mnFTP");
        lf.choose("Word");
        // Word was chosen last but sets no hint, so the one from mnFTP is still showing.
        QCOMPARE(lf.status(), QString::fromLatin1(FtpHint));
        QVERIFY(lf.f.fakes.messages->shown.isEmpty());
        QVERIFY(!QFile::exists(lf.f.tempPath(QStringLiteral("plain.txt.ran"))));

        // And the program goes on: the next launcher works.
        const QString output = lf.f.tempPath(QStringLiteral("after.txt"));
        const QString program = writeRecorder(lf.f.tempPath(QStringLiteral("bin/next")), output);
        QVERIFY(lf.f.context().settings().save(QStringLiteral("Startup"), QStringLiteral("Zip"), program));
        lf.choose("mnZip");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output), 10000);
        // The hint of the item just chosen has taken the place of the FTP one.
        QCOMPARE(lf.status(), QString::fromLatin1(ZipHint));
    }
};

// Covers Form5's looks, loading, saving and closing. The field names mislead: TZip holds the word
// processor's path (key Word) and TFtp the spreadsheet's (key Excel). The keys Zip and ftp are not
// edited here.
class IntranetSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void layoutAndNames()
    {
        AppFixture f;
        QVERIFY(f.loadFrame());
        // Taken from the launchers and not through the menu, so no modal loop starts and the
        // checks can run one after another.
        tools::IntranetSettingsDialog *form = f.subsystems().launchers().Form5();
        QCOMPARE(form->objectName(), QStringLiteral("Form5"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Intranet applications settings."));
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("Label8"))->text(), QStringLiteral("Intranet Applications"));
        auto *fzip = form->findChild<QGroupBox *>(QStringLiteral("FZip"));
        QVERIFY(fzip);
        QCOMPARE(fzip->title(), QStringLiteral("Intranet Applications - File Paths"));
        QCOMPARE(fzip->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Word Processor"));
        QCOMPARE(fzip->findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("Spreadsheet"));
        // Finds the box by name inside the group and compares pointers, so the accessor must
        // return that very widget.
        QCOMPARE(fzip->findChild<QLineEdit *>(QStringLiteral("TZip")), form->tZip());
        QCOMPARE(fzip->findChild<QLineEdit *>(QStringLiteral("TFtp")), form->tFtp());
        QCOMPARE(button(fzip, "Command3")->text(), QStringLiteral("..."));
        QCOMPARE(button(fzip, "Command4")->text(), QStringLiteral("..."));
        QCOMPARE(button(form, "Command2")->text(), QStringLiteral("&Save"));
        QCOMPARE(button(form, "Command1")->text(), QStringLiteral("&Close"));

        form->show();
        // The layout has placed the widgets by the time the window is exposed; positions read
        // earlier could be meaningless.
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Each label above its box, each browse button to the box's right; the
        // word processor's row above the spreadsheet's.
        const auto below = [](QWidget *upper, QWidget *lower) { return upper->geometry().bottom() <= lower->y(); };
        // These positions count from the parent's corner, so they can be compared only between
        // widgets with the same parent.
        QVERIFY(below(fzip->findChild<QLabel *>(QStringLiteral("Label1")), form->tZip()));
        QVERIFY(below(form->tZip(), fzip->findChild<QLabel *>(QStringLiteral("Label2"))));
        QVERIFY(below(fzip->findChild<QLabel *>(QStringLiteral("Label2")), form->tFtp()));
        QVERIFY(button(fzip, "Command3")->x() > form->tZip()->geometry().right());
        QVERIFY(button(fzip, "Command4")->x() > form->tFtp()->geometry().right());
        QVERIFY(button(form, "Command2")->x() < button(form, "Command1")->x());

        // The shown form must be the last entry in the program's list of windows.
        QCOMPARE(f.context().windows().entries().back().name, QStringLiteral("Form5"));
        // Calls the Close button's handler directly, as there is no modal loop to leave.
        form->Command1_Click();
    }

    // The browse buttons show only "...": their tooltips and accessible names
    // say which program each looks for; both look alike.
    void browseButtonsAreNamed()
    {
        AppFixture f;
        QVERIFY(f.loadFrame());
        tools::IntranetSettingsDialog *form = f.subsystems().launchers().Form5();
        // Compared with an empty list and not just tested for emptiness, so a failure can print
        // which button lacks what.
        QCOMPARE(testsupport::unnamedIconButtons(form), QStringList());
        QCOMPARE(button(form, "Command3")->toolTip(), QStringLiteral("Choose the word processor program"));
        QCOMPARE(button(form, "Command3")->accessibleName(), QStringLiteral("Choose the word processor program"));
        QCOMPARE(button(form, "Command4")->toolTip(), QStringLiteral("Choose the spreadsheet program"));
        QCOMPARE(button(form, "Command4")->accessibleName(), QStringLiteral("Choose the spreadsheet program"));
        QCOMPARE(button(form, "Command3")->size(), button(form, "Command4")->size());
        form->Command1_Click();
    }

    void freshStoreOpensEmpty()
    {
        AppFixture f;
        MainFrame *frame = f.loadFrame();
        withForm5Shown(frame, [](tools::IntranetSettingsDialog *form) {
            // A failed check returns from the lambda alone. withForm5Shown() then hides the form,
            // and the test goes on, already marked as failed.
            QCOMPARE(form->tZip()->text(), QString());
            QCOMPARE(form->tFtp()->text(), QString());
            button(form, "Command1")->click();
        });
        frame->menuItem(QStringLiteral("Word"))->trigger();
        // Opening and closing the form must not have stored anything that Word could start.
        QVERIFY(f.fakes.programs->commandLines.isEmpty());
    }

    void loadsTheTwoPathsAndSavesThemUnchanged_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("excel");
        QTest::newRow("paths with arguments") << "/opt/office/writer -n" << "/opt/office/calc \"a b.ods\"";
        // The blanks before and after must survive saving and loading, so neither side may trim
        // the text.
        QTest::newRow("blanks kept") << "  /usr/bin/abiword  " << " gnumeric";
        // Clearing a box must replace the old path by an empty one, not leave the old one in
        // place.
        QTest::newRow("emptied") << "" << "";
    }

    void loadsTheTwoPathsAndSavesThemUnchanged()
    {
        QFETCH(QString, word);
        QFETCH(QString, excel);
        AppFixture f;
        // All four keys get a value, so that the test can tell the two the form changes from the
        // two it must leave alone.
        f.writeSettings("[Startup]\nWord=old-writer\nExcel=old-sheets\nZip=keep-zip\nftp=keep-ftp\n");
        MainFrame *frame = f.loadFrame();
        tools::ProgramLaunchers *launchers = (&f.subsystems().launchers());
        withForm5Shown(frame, [&](tools::IntranetSettingsDialog *form) {
            QCOMPARE(form->tZip()->text(), QStringLiteral("old-writer"));
            QCOMPARE(form->tFtp()->text(), QStringLiteral("old-sheets"));
            form->tZip()->setText(word);
            form->tFtp()->setText(excel);
            button(form, "Command2")->click();
            QVERIFY(!form->isVisible());
        });
        // Unloaded and not merely hidden, so the next opening builds a form that reads the store
        // again.
        QVERIFY(!launchers->loadedForm5());
        SettingsStore &s = f.context().settings();
        // The default tells a key stored as empty from one that is missing: the "emptied" row
        // expects "" and would get "<absent>" if the key had been removed.
        QCOMPARE(s.get(QStringLiteral("Startup"), QStringLiteral("Word"), QStringLiteral("<absent>")), word);
        QCOMPARE(s.get(QStringLiteral("Startup"), QStringLiteral("Excel"), QStringLiteral("<absent>")), excel);
        // The other two paths belong to the Startup Options form.
        QCOMPARE(s.get(QStringLiteral("Startup"), QStringLiteral("Zip"), QString()), QStringLiteral("keep-zip"));
        QCOMPARE(s.get(QStringLiteral("Startup"), QStringLiteral("ftp"), QString()), QStringLiteral("keep-ftp"));
        // Opened a second time to see that the form shows what was saved.
        withForm5Shown(frame, [&](tools::IntranetSettingsDialog *form) {
            QCOMPARE(form->tZip()->text(), word);
            QCOMPARE(form->tFtp()->text(), excel);
            button(form, "Command1")->click();
        });
    }

    void closeAfterBrowsingKeepsTheStoredPath_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Close") << QStringLiteral("Command1");
        QTest::newRow("Escape") << QStringLiteral("Escape");
    }

    void closeAfterBrowsingKeepsTheStoredPath()
    {
        QFETCH(QString, way);
        AppFixture f;
        f.writeSettings("[Startup]\nWord=/usr/bin/old\n");
        // Queued beforehand, because the click on Command3 asks for the file and takes the answer
        // within the same call.
        f.fakes.files->answers.push_back(QStringLiteral("/opt/new/writer"));
        MainFrame *frame = f.loadFrame();
        withForm5Shown(frame, [&](tools::IntranetSettingsDialog *form) {
            button(form, "Command3")->click();
            // The choice has reached the box. The store is looked at after closing, where the old
            // path must still stand.
            QCOMPARE(form->tZip()->text(), QStringLiteral("/opt/new/writer"));
            // Escape must leave the form the same way as Close: hidden, unloaded and with nothing
            // saved.
            if (way == QLatin1String("Escape"))
                QTest::keyClick(form, Qt::Key_Escape);
            else
                button(form, "Command1")->click();
            QVERIFY(!form->isVisible());
        });
        QVERIFY(!f.subsystems().launchers().loadedForm5());
        QCOMPARE(f.context().settings().get(QStringLiteral("Startup"), QStringLiteral("Word"), QString()),
                 QStringLiteral("/usr/bin/old"));
    }

    void browseButtonsShareTheOneFileDialog()
    {
        AppFixture f;
        f.writeSettings("[Startup]\nExcel=/usr/bin/sheets\n");
        MainFrame *frame = f.loadFrame();
        const QString elsewhere = f.tempPath("chosen-elsewhere.zip");
        const QString writer = f.tempPath("w/writer");
        QVERIFY(QDir().mkpath(QFileInfo(writer).absolutePath()));
        // A file chosen elsewhere through the shared dialog is where it starts.
        f.fakes.files->answers.push_back(elsewhere);
        // Goes through the shared dialog outside Form5 and uses up the first answer, so that the
        // form finds a file already chosen.
        QVERIFY(f.context().cd1().ShowOpen(frame));
        f.fakes.files->answers.push_back(writer);
        f.fakes.files->answers.push_back(std::nullopt); // cancelled
        withForm5Shown(frame, [&](tools::IntranetSettingsDialog *form) {
            button(form, "Command3")->click();
            QCOMPARE(form->tZip()->text(), writer);
            // Cancel leaves the box as it was.
            button(form, "Command4")->click();
            QCOMPARE(form->tFtp()->text(), QStringLiteral("/usr/bin/sheets"));
            button(form, "Command2")->click();
        });
        // Each opening starts from the last file chosen: home at first, then elsewhere for
        // Command3, then writer for Command4. The path in Command4's own box, /usr/bin/sheets,
        // plays no part.
        QCOMPARE(f.fakes.files->startFiles,
                 (QStringList{QDir::homePath(), elsewhere, writer}));
        // The cancelled third dialog has not changed the shared file name.
        QCOMPARE(f.context().cd1().FileName(), writer);
        QCOMPARE(f.context().settings().get(QStringLiteral("Startup"), QStringLiteral("Word"), QString()),
                 writer);
        QCOMPARE(f.context().settings().get(QStringLiteral("Startup"), QStringLiteral("Excel"), QString()),
                 QStringLiteral("/usr/bin/sheets"));
    }

    void aPathSavedIsStartedAtOnce()
    {
        LauncherFixture lf;
        const QString output = lf.f.tempPath(QStringLiteral("sheet.txt"));
        const QString program = writeRecorder(lf.f.tempPath(QStringLiteral("apps/sheet")), output);
        // The fixture replaced only the program starter, so the file dialogs are still the fake
        // ones.
        lf.f.fakes.files->answers.push_back(program);
        withForm5Shown(lf.frame, [&](tools::IntranetSettingsDialog *form) {
            button(form, "Command4")->click();
            // Arguments typed after the chosen path are saved with it as one command line.
            form->tFtp()->setText(form->tFtp()->text() + QStringLiteral(" budget.ods"));
            button(form, "Command2")->click();
        });
        // Uses the same running program, so the new path must take effect without a restart.
        lf.choose("Spread");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output), 10000);
        QCOMPARE(readLines(output).mid(1), QStringList{QStringLiteral("budget.ods")});
    }

    void anUnusableStoreStillCloses()
    {
        AppFixture f;
        // A directory under the settings file's name can be neither read nor written as a file,
        // whatever rights the test runs with.
        QVERIFY(QDir().mkpath(f.settingsPath()));
        MainFrame *frame = f.loadFrame();
        withForm5Shown(frame, [](tools::IntranetSettingsDialog *form) {
            QCOMPARE(form->tZip()->text(), QString());
            form->tZip()->setText(QStringLiteral("/usr/bin/writer"));
            // The path cannot be stored here, but the form must still close and be unloaded,
            // without a message box.
            button(form, "Command2")->click();
            QVERIFY(!form->isVisible());
        });
        QVERIFY(!f.subsystems().launchers().loadedForm5());
        QVERIFY(f.fakes.messages->shown.isEmpty());
    }

    void intranetMenuItems()
    {
        AppFixture f;
        MainFrame *frame = f.loadFrame();
        QStringList names;
        QStringList captions;
        // actions() would list separators too, so the exact comparison below also shows that the
        // menu has none.
        for (QAction *a : frame->menu(QStringLiteral("Intranet"))->actions()) {
            names << a->objectName();
            captions << a->text();
        }
        QCOMPARE(names, (QStringList{"IntraOpt", "Word", "Spread", "mnFTP", "mnZip"}));
        QCOMPARE(captions, (QStringList{"&Options", "Load &Word Processor", "Load &Spreadsheet", "&FTP...",
                                        "&Zip Files..."}));
    }
};

// Registers each class before main() runs. The moc file is included below because the Q_OBJECT
// classes are defined in this source file and not in a header.
PATHLARK_TEST(LaunchersTest)
PATHLARK_TEST(IntranetSettingsTest)

#include "test_launchers.moc"
