// SPDX-License-Identifier: GPL-3.0-or-later
// Tip of the day: reading the tips file (encodings, line ends, empty lines,
// bad files), the random draw, the start-up check box and its setting, the
// Help menu item and the start-up step.
#include "shell/app_context.h"
#include "app/application.h"
#include "app/main_frame.h"
#include "app/tip_window.h"
#include "support/fake_services.h"
#include "support/special_files.h"
#include "support/test_registry.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocalServer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A program directory of the test's own, with its own settings file and tips file.
struct TipsBench {
    // The order of these members matters. The context is destroyed before the fakes and the
    // directory, so nothing it does while closing down finds its folder already gone.
    QTemporaryDir dir;
    testsupport::FakeServices fakes;
    // Copied from the fakes before the constructor calls take(), so a test can still script draws
    // and read the seed count once the services have been passed to the context.
    testsupport::FakeRandomSource *random = fakes.random;
    std::unique_ptr<AppContext> context;

    // With the default argument the settings file exists but is empty, so the Startup keys are
    // absent rather than set to some value.
    explicit TipsBench(const QByteArray &ini = QByteArray())
    {
        QFile settings(dir.filePath(QStringLiteral("plKRT4.ini")));
        if (settings.open(QIODevice::WriteOnly))
            settings.write(ini);
        // Closing flushes the bytes, so the context built on the next line finds the settings
        // complete on disk.
        settings.close();
        context = std::make_unique<AppContext>(dir.path(), settings.fileName(), fakes.take());
    }
    QString tipsPath() const { return dir.filePath(QStringLiteral("TIPOFDAY.TXT")); }
    // May be called again on the same bench. Truncating keeps a shorter file from ending in the
    // remains of a longer one, and the QFile flushes as it goes out of scope. A QVERIFY that fails
    // here marks the test as failed but returns only from this helper, so the caller runs on.
    void writeTips(const QByteArray &bytes) const
    {
        QFile file(tipsPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // What the settings file on disk holds, or a null string.
    QString storedSetting() const
    {
        QSettings ini(dir.filePath(QStringLiteral("plKRT4.ini")), QSettings::IniFormat);
        // QSettings escapes blanks in INI keys, so this key appears as Show%20Tips%20at%20Startup
        // in the files that the tests write by hand.
        return ini.value(QStringLiteral("Startup/Show Tips at Startup")).toString();
    }
};

// The reference reading of a tips file, written the plain way.
QStringList referenceTips(const QByteArray &bytes)
{
    // One leading byte order mark is no text. QString::fromUtf8 drops a
    // leading one by itself, so further ones are counted and put back.
    const QByteArray bom("\xef\xbb\xbf");
    QByteArray body = bytes.startsWith(bom) ? bytes.mid(3) : bytes;
    // Keeps the further marks, because the text they are put back into is compared with this copy
    // after the round trip.
    const QByteArray withoutMark = body;
    qsizetype marks = 0;
    // For two marks and "Tip", mid(3) has dropped the first and this loop counts one more. The
    // text becomes U+FEFF plus "Tip", which encodes to exactly the bytes in withoutMark and so
    // passes as valid UTF-8.
    while (body.startsWith(bom)) {
        body.remove(0, 3);
        ++marks;
    }
    // Invalid bytes decode to U+FFFD, which encodes to other bytes than it came from, so the
    // comparison below fails. The fallback then reads the whole of the file as Windows-1252, a
    // leading mark included.
    QString text = QString(marks, QChar(0xFEFF)) + QString::fromUtf8(body);
    // Valid UTF-8 is what comes back whole from a round trip.
    if (text.toUtf8() != withoutMark)
        text = tips::fromWindows1252(bytes);
    // Splitting an empty string would give a list with one empty string, which is one empty tip.
    // An empty file, or one with only a byte order mark, has none.
    if (text.isEmpty())
        return {};
    // The pair has to be the first alternative, or CR LF would count as two line ends and put an
    // empty tip after every line.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A line end closes the last line and does not open another. "\r\n" alone splits into two
    // empty strings, of which one stays, while "one\r\ntwo" keeps both its parts.
    if (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

// Spelled out in full so that a change of wording in the window shows up as a failure. The blanks
// before the first line break and at the very end belong to the text.
const QString NotFound = QStringLiteral(
    "That the TIPOFDAY.TXT file was not found? \r\n\r\nCreate a text file named TIPOFDAY.TXT using NotePad with 1 "
    "tip per line. Then place it in the same directory as the application. ");

} // namespace

// The tests share no state: each builds its own TipsBench. Some drive a TipWindow directly to look
// at loading alone, others go through TipOfTheDay for the setting, the draw and the window's life,
// and one runs a whole Application.
class TipWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is used twice, for splitTips on the bytes and for a window reading the same bytes
    // from disk, so the two cannot drift apart.
    void tipsFileIsSplitIntoLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\nthree\r\n") << QStringList{"one", "two", "three"};
        QTest::newRow("CR") << QByteArray("one\rtwo\rthree") << QStringList{"one", "two", "three"};
        QTest::newRow("LF") << QByteArray("one\ntwo\nthree\n") << QStringList{"one", "two", "three"};
        QTest::newRow("mixed") << QByteArray("one\r\ntwo\nthree\rfour") << QStringList{"one", "two", "three", "four"};
        QTest::newRow("empty line") << QByteArray("one\r\n\r\nthree\r\n") << QStringList{"one", "", "three"};
        // Only CR followed by LF is a pair. In the other order each character ends a line, which
        // leaves an empty tip between "one" and "two".
        QTest::newRow("LF then CR is two ends") << QByteArray("one\n\rtwo") << QStringList{"one", "", "two"};
        QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{""};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("no last line end") << QByteArray("one\r\ntwo") << QStringList{"one", "two"};
        QTest::newRow("blanks kept") << QByteArray("  padded  \n") << QStringList{"  padded  "};
        QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9 \xe2\x82\xac\n") << QStringList{QStringLiteral("Café €")};
        QTest::newRow("UTF-8 byte order mark") << QByteArray("\xef\xbb\xbfTip\n") << QStringList{"Tip"};
        QTest::newRow("a second byte order mark is text")
            << QByteArray("\xef\xbb\xbf\xef\xbb\xbfTip\n") << QStringList{QStringLiteral("\uFEFFTip")};
        QTest::newRow("Windows-1252")
            << QByteArray("Caf\xe9 cr\xe8me \x80 \x93quoted\x94 na\xefve\r\nSecond \x85\r\n")
            << QStringList{QStringLiteral("Café crème € “quoted” naïve"), QStringLiteral("Second …")};
        // Byte 0x81 has no character in Windows-1252 and comes through as the control character
        // U+0081, so it is neither dropped nor replaced.
        QTest::newRow("Windows-1252 unassigned code") << QByteArray("a\x81z") << QStringList{QStringLiteral("a\u0081z")};
        // The encoding is chosen for the file as a whole. The last byte is not valid UTF-8, so the
        // valid pair C3 A9 before it is read as two Windows-1252 characters as well.
        QTest::newRow("broken UTF-8 is Windows-1252") << QByteArray("\xc3\xa9 and \xe9")
                                                      << QStringList{QStringLiteral("Ã© and é")};
    }

    void tipsFileIsSplitIntoLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QCOMPARE(tips::splitTips(bytes), expected);
        // The window reads the file the same way.
        TipsBench b;
        b.writeTips(bytes);
        TipWindow window(*b.context);
        // True for the empty row too: a file without lines is loaded and gives an empty list.
        // False is for a file that is missing, unreadable or not text.
        QVERIFY(window.LoadTips(b.tipsPath()));
        QCOMPARE(window.tipList(), expected);
    }

    void firstRunWithoutFileOrSettings()
    {
        // A whole start-up in a program directory with no tips file.
        TipsBench b;
        // The context moves into the application and b.context is null from here on. The
        // application is declared after the bench and so goes first, while the directory still
        // exists.
        Application app(std::move(b.context));
        app.loadMainFrame();
        // Stays null when no entry has the name or the entry is a window of another class, which
        // the check after the loop catches before the pointer is used.
        TipWindow *tip = nullptr;
        for (const auto &entry : app.context().windows().entries())
            if (entry.name == QLatin1String("frmTip"))
                tip = qobject_cast<TipWindow *>(entry.window.data());
        QVERIFY(tip);
        QVERIFY(tip->isVisible());
        QCOMPARE(tip->windowTitle(), QStringLiteral("Pathlark - Tip of the Day"));
        QCOMPARE(tip->tipLabel()->text(), NotFound);
        QVERIFY(tip->startupBox()->isChecked());
        // The settings file began empty and nothing has been clicked, so this value was stored
        // during the start-up itself.
        QCOMPARE(b.storedSetting(), QStringLiteral("1"));
        // "&Next Tip" has nothing to show.
        tip->nextButton()->click();
        QCOMPARE(tip->tipLabel()->text(), NotFound);
    }

    void windowHoldsItsControls()
    {
        TipsBench b;
        TipWindow window(*b.context);
        QCOMPARE(window.objectName(), QStringLiteral("frmTip"));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Did you know..."));
        QVERIFY(window.findChild<QWidget *>(QStringLiteral("Picture1")));
        QVERIFY(window.findChild<QLabel *>(QStringLiteral("lblTipText")));
        // The name matters beyond this check: everyTipFitsTheWindow looks the button up by it.
        QCOMPARE(window.nextButton()->objectName(), QStringLiteral("cmdNextTip"));
        QCOMPARE(window.nextButton()->text(), QStringLiteral("&Next Tip"));
        QCOMPARE(window.okButton()->objectName(), QStringLiteral("cmdOK"));
        QCOMPARE(window.okButton()->text(), QStringLiteral("OK"));
        QCOMPARE(window.startupBox()->objectName(), QStringLiteral("chkLoadTipsAtStartup"));
        QCOMPARE(window.startupBox()->text(), QStringLiteral("&Show Tips at Startup"));
        QVERIFY(!window.startupBox()->isChecked()); // until the load sets it
    }

    // The index counts from 1 and is the whole part of the draw times the number of tips, plus 1.
    // With three tips 0.33 gives 0.99 and so 1, while 0.34 gives 1.02 and so 2.
    void drawPicksWholePartPlusOne_data()
    {
        QTest::addColumn<float>("draw");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0") << 0.0f << 1 << "alpha";
        QTest::newRow("just under a third") << 0.33f << 1 << "alpha";
        QTest::newRow("a third and a bit") << 0.34f << 2 << "beta";
        // The largest kind of draw has to stay inside the list: times 3 it is still below 3, even
        // in float arithmetic, so the index is 3 and not 4.
        QTest::newRow("just under 1") << 0.9999999f << 3 << "gamma";
    }

    void drawPicksWholePartPlusOne()
    {
        QFETCH(float, draw);
        QFETCH(int, index);
        QFETCH(QString, shown);
        TipsBench b;
        b.writeTips("alpha\nbeta\ngamma\n");
        // Has to be set before the window opens, because the opening makes the first draw.
        b.random->values = {draw};
        TipOfTheDay tips(*b.context);
        tips.showTipOfTheDay();
        QVERIFY(tips.window());
        QCOMPARE(tips.window()->tipIndex(), index);
        QCOMPARE(tips.window()->tipLabel()->text(), shown);
        // The source is seeded once for an opening.
        QCOMPARE(b.random->seeds, 1);
    }

    void oneLineFileShowsThatLineEveryTime()
    {
        TipsBench b;
        b.writeTips("The only tip\r\n");
        // One value for the opening and one for each of the two clicks. Times 1 they all have the
        // whole part 0, so the index is 1 each time.
        b.random->values = {0.99f, 0.5f, 0.0f};
        TipOfTheDay tips(*b.context);
        tips.showTipOfTheDay();
        QCOMPARE(tips.window()->tipLabel()->text(), QStringLiteral("The only tip"));
        for (int i = 0; i < 2; ++i) {
            tips.window()->nextButton()->click();
            QCOMPARE(tips.window()->tipLabel()->text(), QStringLiteral("The only tip"));
        }
    }

    void emptyLineShowsAnEmptyTip()
    {
        TipsBench b;
        b.writeTips("first\r\n\r\nthird\r\n");
        b.random->values = {0.0f, 0.5f};
        TipOfTheDay tips(*b.context);
        tips.showTipOfTheDay();
        QCOMPARE(tips.window()->tipLabel()->text(), QStringLiteral("first"));
        tips.window()->nextButton()->click();
        // Without the index an empty label would prove little, as it could also mean that nothing
        // was drawn.
        QCOMPARE(tips.window()->tipIndex(), 2);
        QCOMPARE(tips.window()->tipLabel()->text(), QString());
    }

    void emptyFileLeavesTheLabelEmpty()
    {
        TipsBench b;
        // The file exists but has no lines, which is not the same as a missing file: the label
        // stays empty and does not show the not-found text.
        b.writeTips(QByteArray());
        TipOfTheDay tips(*b.context);
        tips.showTipOfTheDay();
        QVERIFY(tips.window()->isVisible());
        QVERIFY(tips.window()->tipList().isEmpty());
        QCOMPARE(tips.window()->tipLabel()->text(), QString());
        tips.window()->nextButton()->click();
        QCOMPARE(tips.window()->tipLabel()->text(), QString());
    }

    void emptyPathOrMissingFileIsNoTips()
    {
        TipsBench b;
        TipWindow window(*b.context);
        // An empty path and a path with no file behind it both give false and leave the list
        // empty.
        QVERIFY(!window.LoadTips(QString()));
        QVERIFY(!window.LoadTips(b.tipsPath()));
        QVERIFY(window.tipList().isEmpty());
    }

    void badFileStillOpensTheWindow_data()
    {
        QTest::addColumn<bool>("directory");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // The length is passed because the literal holds NUL bytes, at which a plain conversion
        // would stop after "GIF89a". The NULs are what makes the file count as no text.
        QTest::newRow("binary") << false << QByteArray("GIF89a\0\0\x01\x02", 10)
                                << "The tips file TIPOFDAY.TXT does not hold text.";
        // A directory under the file's name cannot be read by any user, whereas taking away
        // permissions would not stop root.
        QTest::newRow("unreadable") << true << QByteArray() << "The tips file TIPOFDAY.TXT could not be read.";
    }

    void badFileStillOpensTheWindow()
    {
        QFETCH(bool, directory);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        TipsBench b;
        if (directory)
            QVERIFY(QDir(b.dir.path()).mkdir(QStringLiteral("TIPOFDAY.TXT")));
        else
            b.writeTips(bytes);
        TipOfTheDay tips(*b.context);
        tips.showTipOfTheDay();
        QVERIFY(tips.window());
        QVERIFY(tips.window()->isVisible());
        QCOMPARE(tips.window()->tipLabel()->text(), message);
        QVERIFY(tips.window()->tipList().isEmpty());
        // With no tips in the list, Next Tip has to leave the message alone.
        tips.window()->nextButton()->click();
        QCOMPARE(tips.window()->tipLabel()->text(), message);
    }

    void whatIsNoFileIsUnreadable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "FIFO";
        QTest::newRow("link to /dev/zero") << "/dev/zero";
        QTest::newRow("socket") << "socket";
        // The reported size of this file is 0 although reading it yields bytes, so its size says
        // nothing about what a read will bring.
        QTest::newRow("link to a growing file") << "/proc/self/status";
    }

    void whatIsNoFileIsUnreadable()
    {
        // None of these may hold the window (a FIFO's open, /dev/zero's endless
        // bytes); each says what an unreadable file says.
        QFETCH(QString, kind);
        TipsBench b;
        // Has to live through the whole test, since a QLocalServer removes its socket when it
        // closes. Declared after the bench, it does so while the directory is still there.
        QLocalServer socketServer;
        QVERIFY(testsupport::makeSpecialFile(kind, b.tipsPath(), socketServer));
        TipOfTheDay tips(*b.context);
        tips.showTipOfTheDay();
        QVERIFY(tips.window());
        QVERIFY(tips.window()->isVisible());
        // Compared with the window's own text, whose wording the "unreadable" row of
        // badFileStillOpensTheWindow pins down.
        QCOMPARE(tips.window()->tipLabel()->text(), TipWindow::unreadableText());
        QVERIFY(tips.window()->tipList().isEmpty());
    }

    void longTipIsCutAndWrappedForTheLabel_data()
    {
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short tip as it stands") << "Press F5 to reload." << "Press F5 to reload.";
        // The text is 51 characters long but gets no wrapping places: the blank starts the count
        // again, and neither run reaches 40.
        QTest::newRow("words wrap by themselves") << QString(20, QLatin1Char('w')) + " " + QString(30, QLatin1Char('w'))
                                                  << QString(20, QLatin1Char('w')) + " " + QString(30, QLatin1Char('w'));
        // A zero-width space goes in after every 40 characters without a blank, so 85 letters
        // become runs of 40, 40 and 5 that the label can wrap.
        QTest::newRow("a long word gets places to wrap")
            << QString(85, QLatin1Char('a'))
            << QString(40, QLatin1Char('a')) + QChar(0x200B) + QString(40, QLatin1Char('a')) + QChar(0x200B)
                   + QString(5, QLatin1Char('a'));
        // Each emoji takes two UTF-16 units. The 40th unit is the first half of one, so the
        // wrapping place moves behind its second half, after unit 41.
        QTest::newRow("a pair of surrogates stays whole")
            << QString(39, QLatin1Char('a')) + QStringLiteral("😀😀")
            << QString(39, QLatin1Char('a')) + QStringLiteral("😀") + QChar(0x200B)
                   + QStringLiteral("😀");
        // The 1500 characters are cut to 1000, which is 333 times "ab " (999) and one more "a".
        // The ellipsis comes on top of that.
        QTest::newRow("cut after 1000 characters")
            << QStringLiteral("ab ").repeated(500) << QStringLiteral("ab ").repeated(333) + QStringLiteral("a…");
    }

    void longTipIsCutAndWrappedForTheLabel()
    {
        QFETCH(QString, tip);
        QFETCH(QString, shown);
        QCOMPARE(tips::shownText(tip), shown);
    }

    void tenMegabyteLineOpensTheWindow()
    {
        // One line of 10 MB: the list holds it whole, the label a readable part.
        TipsBench b;
        b.writeTips(QByteArray(10 * 1024 * 1024, 'x') + "\r\nshort\r\n");
        TipOfTheDay tips(*b.context);
        tips.showTipOfTheDay();
        QVERIFY(tips.window());
        QCOMPARE(tips.window()->tipList().size(), 2);
        QCOMPARE(tips.window()->tipList().first().size(), 10 * 1024 * 1024);
        const QString shown = tips.window()->tipLabel()->text();
        // The most the label can hold is 1000 characters, the ellipsis and about 25 wrapping
        // places, well below this bound.
        QVERIFY(shown.size() < 1100);
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(shown.startsWith(QString(40, QLatin1Char('x')) + QChar(0x200B)));
    }

    void everyTipFitsTheWindow_data()
    {
        QTest::addColumn<QString>("tip");
        QTest::newRow("one line") << QStringLiteral("Press F5 to reload.");
        QTest::newRow("the longest of the shipped tips' size") << QStringLiteral("word ").repeated(41);
        // These 1200 characters are more than the label shows, so this row tries the tallest text
        // that can come up, with its ellipsis.
        QTest::newRow("as long as the label shows") << QStringLiteral("words ").repeated(200);
    }

    void everyTipFitsTheWindow()
    {
        // Nothing of a tip is cut along the window's bottom edge, neither in
        // the first one shown nor in a longer one that Next Tip brings.
        QFETCH(QString, tip);
        TipsBench b;
        // The short line comes first so that the window is sized for it and then has to grow for
        // the long one.
        b.writeTips("Short.\r\n" + tip.toUtf8() + "\r\n");
        TipOfTheDay tips(*b.context);
        tips.showTipOfTheDay();
        TipWindow *window = tips.window();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QLabel *label = window->tipLabel();
        QCOMPARE(label->text(), QStringLiteral("Short."));
        // Set only now, because the opening must show the first line. Of two tips 0.9 gives 1.8
        // and so the second.
        b.random->values = {0.9f};
        window->findChild<QPushButton *>(QStringLiteral("cmdNextTip"))->click();
        QCOMPARE(label->text(), tips::shownText(tip));
        QCheckBox *box = window->startupBox();
        auto *scroll = window->findChild<QScrollArea *>(QStringLiteral("TipScroll"));
        QVERIFY(scroll);
        // The whole text is laid out, and the window has grown to show it at
        // once where the screen has the room (else it scrolls).
        QTRY_VERIFY(label->height() >= label->heightForWidth(label->width()));
        // A window that already reaches the bottom of the usable screen has no room to grow, and
        // there a scroll bar is allowed.
        if (window->frameGeometry().bottom() < window->screen()->availableGeometry().bottom())
            QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0);
        // The window must not make room for the tip at the expense of the check box, which keeps
        // its full height and stays inside the window.
        QVERIFY(box->height() >= box->sizeHint().height());
        QVERIFY(window->rect().contains(box->geometry()));
    }

    void aTallTipScrollsBesideItsText()
    {
        // Large letters (as at a font DPI of 144) and a tip taller than the
        // screen: the scroll bar shows, and the text wraps before it rather
        // than running under it.
        TipsBench b;
        // At 960 characters the tip stays below the cut, so all of it is laid out.
        b.writeTips(QStringLiteral("words ").repeated(160).toUtf8() + "\r\n");
        TipOfTheDay tips(*b.context);
        tips.showTipOfTheDay();
        TipWindow *window = tips.window();
        QVERIFY(window);
        QFont large = window->font();
        large.setPointSizeF(large.pointSizeF() * 2.5);
        window->setFont(large);
        // The window goes down to its smallest size for the new font, which makes sure that the
        // text does not fit.
        window->resize(window->minimumSizeHint());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *scroll = window->findChild<QScrollArea *>(QStringLiteral("TipScroll"));
        QVERIFY(scroll);
        // The label's width means something only once the bar is there, since the bar is what
        // takes room from the viewport.
        QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
        QLabel *label = window->tipLabel();
        QTRY_VERIFY2(label->width() <= scroll->viewport()->width(),
                     qPrintable(QStringLiteral("label %1, room %2").arg(label->width()).arg(scroll->viewport()->width())));
    }

    void randomBytesAreReadLikeTheReference()
    {
        // Random files, seeded so that a failure repeats (PATHLARK_FUZZ_SEED
        // picks another run), for a fixed time rather than a fixed count. Each
        // is read by the window and compared with a plain reference: decode
        // as UTF-8 when that is valid, else Windows-1252; split at CR LF, CR
        // or LF; no tip from a file holding NUL.
        const quint32 seed = qEnvironmentVariableIsSet("PATHLARK_FUZZ_SEED")
            ? quint32(qEnvironmentVariableIntValue("PATHLARK_FUZZ_SEED"))
            : 20261218u;
        // The bytes depend only on the seed and the file's number, so a failing file comes up
        // again under the same seed however fast the machine is. A seed variable that is not a
        // number counts as 0.
        QRandomGenerator random(seed);
        // Beside line ends, NUL and valid characters there are an encoded surrogate, a lead byte
        // alone and two stray continuation bytes, all invalid in UTF-8. Neighbours can still join
        // into something valid, as C3 and 80 do.
        const QList<QByteArray> pieces{"\r", "\n", "\r\n", QByteArray(1, '\0'), "a", "tip", " ", "\xc3\xa9",
                                       "\xef\xbb\xbf", "\xf0\x9f\x98\x80", "\xed\xa0\x80", "\xc3", "\x80", "\x9f"};
        QElapsedTimer clock;
        clock.start();
        int files = 0;
        TipsBench b;
        while (clock.elapsed() < 1500) {
            QByteArray bytes;
            // Every fiftieth file, the first included, may have up to 3999 pieces and the others
            // up to 79. A length of 0 is possible and gives an empty file.
            const int length = random.bounded(files % 50 == 0 ? 4000 : 80);
            for (int i = 0; i < length; ++i)
                bytes += random.bounded(4) == 0 ? QByteArray(1, char(random.bounded(256)))
                                                 : pieces.at(random.bounded(int(pieces.size())));
            b.writeTips(bytes);
            // A new window for each file, so no tips of the one before can hide a failed load.
            TipWindow window(*b.context);
            const bool loaded = window.LoadTips(b.tipsPath());
            const QString why = QStringLiteral("seed %1, file %2: %3")
                                    .arg(seed)
                                    .arg(files)
                                    .arg(QString::fromLatin1(bytes.toHex()));
            QVERIFY2(loaded == !bytes.contains('\0'), qPrintable(why));
            QCOMPARE(window.tipList(), bytes.contains('\0') ? QStringList() : referenceTips(bytes));
            for (const QString &tip : window.tipList()) {
                const QString shown = tips::shownText(tip);
                // At most 1000 characters and the ellipsis, with one wrapping place for every 40
                // of them: 1001 + 25 = 1026.
                QVERIFY2(shown.size() <= 1001 + 1001 / 40, qPrintable(why));
                // Shortening and wrapping must never turn a tip that has text into an empty label.
                QVERIFY2(!shown.isEmpty() || tip.isEmpty(), qPrintable(why));
            }
            ++files;
        }
        qInfo("%d random tips files read", files);
    }

    void checkBoxWritesTheSetting()
    {
        TipsBench b;
        b.writeTips("tip\n");
        TipOfTheDay tips(*b.context);
        tips.showTipOfTheDay();
        QCOMPARE(b.storedSetting(), QStringLiteral("1")); // the load's own setting of the box
        // The box is checked after the load, so the first click clears it. The setting is stored
        // at the click, without waiting for the window to close.
        tips.window()->startupBox()->click();
        QCOMPARE(b.storedSetting(), QStringLiteral("0"));
        tips.window()->startupBox()->click();
        QCOMPARE(b.storedSetting(), QStringLiteral("1"));
    }

    void settingRefusesTheWindow_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("0") << QByteArray("[Startup]\nShow%20Tips%20at%20Startup=0\n");
        QTest::newRow("not a number") << QByteArray("[Startup]\nShow%20Tips%20at%20Startup=abc\n");
        // A key that is present without a value refuses the window, whereas a key that is absent
        // lets it open.
        QTest::newRow("empty") << QByteArray("[Startup]\nShow%20Tips%20at%20Startup=\n");
    }

    void settingRefusesTheWindow()
    {
        QFETCH(QByteArray, ini);
        TipsBench b(ini);
        b.writeTips("tip\n");
        TipOfTheDay tips(*b.context);
        tips.showTipOfTheDay();
        QVERIFY(!tips.window());
        // The refusal comes before the random source is touched.
        QCOMPARE(b.random->seeds, 0);

        // The Help menu item turns the tips on again first.
        tips.tipday_Click();
        QCOMPARE(b.storedSetting(), QStringLiteral("1"));
        QVERIFY(tips.window());
        QVERIFY(tips.window()->isVisible());
        QVERIFY(tips.window()->startupBox()->isChecked());
        QCOMPARE(tips.window()->tipLabel()->text(), QStringLiteral("tip"));
    }

    void helpItemOnAnOpenWindowOnlyBringsItForward()
    {
        TipsBench b;
        b.writeTips("alpha\nbeta\n");
        // If the second click on the menu item drew again, 0.9 would give index 2 and show "beta".
        b.random->values = {0.0f, 0.9f};
        TipOfTheDay tips(*b.context);
        tips.tipday_Click();
        TipWindow *first = tips.window();
        QCOMPARE(first->tipLabel()->text(), QStringLiteral("alpha"));
        tips.window()->startupBox()->click(); // "0" on disk
        tips.tipday_Click();
        // The open window is used again although its own box has just turned the setting off.
        QCOMPARE(tips.window(), first);
        QCOMPARE(first->tipLabel()->text(), QStringLiteral("alpha"));
        QCOMPARE(b.random->values.size(), size_t(1)); // no new draw
        QCOMPARE(b.storedSetting(), QStringLiteral("1"));
    }

    void okUnloadsAndTheNextOpeningRereadsTheFile()
    {
        TipsBench b;
        b.writeTips("old tip\n");
        TipOfTheDay tips(*b.context);
        tips.showTipOfTheDay();
        // OK does not delete the window on the spot, so the test follows it with a guarded pointer
        // and lets events run until that is null.
        QPointer<TipWindow> first = tips.window();
        first->okButton()->click();
        QTRY_VERIFY(first.isNull());
        // The pointer that TipOfTheDay hands out is null again as well, which lets the next click
        // open a new window instead of reusing a dead one.
        QVERIFY(!tips.window());

        b.writeTips("new tip\n");
        tips.tipday_Click();
        QVERIFY(tips.window());
        QCOMPARE(tips.window()->tipList(), QStringList{"new tip"});
        QCOMPARE(tips.window()->tipLabel()->text(), QStringLiteral("new tip"));
        QCOMPARE(b.random->seeds, 2);
    }

    void tipIsShownAsPlainText()
    {
        TipsBench b;
        b.writeTips("Press <b>Save</b> & go\n");
        TipOfTheDay tips(*b.context);
        tips.showTipOfTheDay();
        QCOMPARE(tips.window()->tipLabel()->text(), QStringLiteral("Press <b>Save</b> & go"));
        // The label returns its raw text in any format, so the comparison above would pass for
        // rich text too. Only the format proves that the tags are shown as typed.
        QCOMPARE(tips.window()->tipLabel()->textFormat(), Qt::PlainText);
    }
};

PATHLARK_TEST(TipWindowTest)

#include "test_tip_window.moc"
