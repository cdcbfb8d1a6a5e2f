// SPDX-License-Identifier: GPL-3.0-or-later
// The configurable texts of the category buttons and the dialog conf that edits them.
#include "site_test_support.h"

#include "app/main_frame.h"
#include "shell/window_list.h"
#include "sites/category_toolbar.h"
#include "sites/site_directory.h"
#include "sites/toolbar_captions.h"
#include "support/test_registry.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using sitetest::SiteFixture;
using sites::ToolbarCaptionsDialog;

namespace {

// Toolbar positions with a text of their own. Position 4 is the separator and is left out, so an
// index in the lists below isn't a position: index 3 is position 5.
const int kTextPositions[] = {1, 2, 3, 5, 6, 7};

// Gives six texts in toolbar order, without the separator. Tests compare the whole list, so a text
// that landed on the wrong button fails even if all texts are there.
QStringList buttonTexts(SiteFixture &f)
{
    QStringList texts;
    for (int position : kTextPositions)
        texts << f.parts().toolbar().buttonText(position);
    return texts;
}

// Opens the dialog through "ttips" and runs the given function on it. The lambda asks for the
// instance at the time it is needed, as a closed one is dropped and a later opening makes another.
void withOpenConf(SiteFixture &f, const std::function<void(ToolbarCaptionsDialog *)> &inside)
{
    sitetest::withOpenDialog<ToolbarCaptionsDialog>(f, "ttips", [&f] { return f.parts().captions().loadedConf(); }, inside);
}

} // namespace

// Each test writes its settings before load(), which is when the stored texts reach the buttons.
// After that only a save in the dialog changes them, and the tests look at both sides of it: the
// buttons at once, and the file for the next start.
class ToolbarCaptionsTest : public QObject {
    Q_OBJECT

private slots:
    void defaultsWithNoStoredTexts()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        f.load();
        QCOMPARE(buttonTexts(f), (QStringList{"Business", "News", "Tools", "Search", "Newsgroups", "IT News"}));
        // The fixed tooltips stay beside the texts.
        QCOMPARE(f.tbButton(1)->toolTip(), QStringLiteral("Business & Finance"));
        // Text and tooltip are separate: position 7 reads "IT News" but its tooltip says "Techo
        // News". Storing a new text must not touch the tooltip.
        QCOMPARE(f.tbButton(7)->toolTip(), QStringLiteral("Techo News"));
    }

    void storedTextsGoToTheirPositions()
    {
        // The extra settings open a section of their own, [Buts]. The empty tstwo is there to show
        // that a stored empty text stays empty and doesn't fall back to "News".
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings("[Buts]\ntsone=Money\ntstwo=\ntsthree=R&D\ntsfour=Find\n"
                                                "tsfive=Groups\ntscool=Tech\n"));
        f.load();
        // The fourth text goes to position 5: the separator counts.
        QCOMPARE(buttonTexts(f), (QStringList{"Money", "", "R&D", "Find", "Groups", "Tech"}));
        // If the texts were simply numbered through, "Find" would land here on the separator.
        QCOMPARE(f.tbButton(4)->text(), QString());
        // An ampersand is shown as typed, not taken for a mnemonic.
        QCOMPARE(f.tbButton(3)->iconText(), QStringLiteral("R&&D"));
    }

    // Only two of the six keys are stored. The boxes without a key show the default texts, but the
    // empty tscool shows an empty box and not "IT News".
    void dialogShowsTheStoredTexts()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings("[Buts]\ntsone=Money\ntscool=\n"));
        f.load();
        QStringList boxes;
        bool modal = false;
        // The results are copied out and compared after the dialog, where a failure ends the test
        // itself and not just this function.
        withOpenConf(f, [&](ToolbarCaptionsDialog *dialog) {
            modal = dialog->isModal() && dialog->isVisible();
            for (const char *name : {"SITE1", "SITE2", "SITE3", "site4", "site5", "SiTe6"})
                boxes << dialog->box(name)->text();
        });
        QVERIFY(modal);
        QCOMPARE(boxes, (QStringList{"Money", "News", "Tools", "Search", "Newsgroups", ""}));
    }

    // Covers a changed text, an emptied one and one with blanks at both ends, which must be kept
    // exactly.
    void saveAppliesAtOnceAndStores()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        f.load();
        withOpenConf(f, [&](ToolbarCaptionsDialog *dialog) {
            dialog->box("SITE1")->setText(QStringLiteral("Money"));
            dialog->box("site4")->setText(QString());
            dialog->box("SiTe6")->setText(QStringLiteral(" spaced  "));
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
            QVERIFY(!dialog->isVisible());
        });
        // Checked before any restart: saving must reach the buttons of the running program as well
        // as the file.
        QCOMPARE(buttonTexts(f), (QStringList{"Money", "News", "Tools", "", "Newsgroups", " spaced  "}));
        QCOMPARE(f.stored("Buts", "tsone"), QStringLiteral("Money"));
        // An emptied text has to be written as an empty value. If the key were left out, the next
        // start would show the default "Search" again.
        QVERIFY(f.isStored("Buts", "tsfour"));
        QCOMPARE(f.stored("Buts", "tsfour"), QString());
        QCOMPARE(f.stored("Buts", "tscool"), QStringLiteral(" spaced  "));
        // This box wasn't touched and had no stored key. Saving writes the text of every box, so
        // the default is now stored too.
        QCOMPARE(f.stored("Buts", "tstwo"), QStringLiteral("News"));
        // The instance is gone; the next opening makes a fresh one.
        QTRY_VERIFY(!f.parts().captions().loadedConf());

        // The next start-up applies the stored texts again, the empty one included.
        SiteFixture next;
        next.writeSettings(f.settingsFile());
        next.load();
        QCOMPARE(buttonTexts(next), (QStringList{"Money", "News", "Tools", "", "Newsgroups", " spaced  "}));
    }

    void closeChangesNothing()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings("[Buts]\ntsone=Money\n"));
        f.load();
        // Compared as raw bytes later, so that any write at all is noticed, not only a changed
        // text.
        const QByteArray before = f.settingsFile();
        withOpenConf(f, [&](ToolbarCaptionsDialog *dialog) {
            dialog->box("SITE1")->setText(QStringLiteral("Edited"));
            dialog->box("SITE2")->setText(QString());
            QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
            QVERIFY(!dialog->isVisible());
        });
        QCOMPARE(buttonTexts(f), (QStringList{"Money", "News", "Tools", "Search", "Newsgroups", "IT News"}));
        QCOMPARE(f.settingsFile(), before);
        QTRY_VERIFY(!f.parts().captions().loadedConf());
        QString reopened;
        // Reads the box of a new instance, which must show the stored text and not the edit thrown
        // away before.
        withOpenConf(f, [&](ToolbarCaptionsDialog *dialog) { reopened = dialog->box("SITE1")->text(); });
        QCOMPARE(reopened, QStringLiteral("Money"));
    }

    void escapeClosesLikeClose()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        f.load();
        const QByteArray before = f.settingsFile();
        // Escape goes the dialog's own way out, not through the button, so it needs its own check
        // that nothing is applied or stored.
        withOpenConf(f, [&](ToolbarCaptionsDialog *dialog) {
            dialog->box("SITE1")->setText(QStringLiteral("Edited"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QCOMPARE(f.parts().toolbar().buttonText(1), QStringLiteral("Business"));
        QCOMPARE(f.settingsFile(), before);
        QTRY_VERIFY(!f.parts().captions().loadedConf());
    }

    void dialogLayout()
    {
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.load();
        withOpenConf(f, [&](ToolbarCaptionsDialog *dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("conf"));
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Toolbar Captions"));
            QCOMPARE(dialog->layout()->sizeConstraint(), QLayout::SetFixedSize);
            const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
            // Each search result is checked against end() before it is used, as a label that isn't
            // found must fail the test and not crash it.
            const auto heading = std::find_if(labels.begin(), labels.end(),
                                              [](QLabel *l) { return l->text() == QLatin1String("Toolbar Tooltips"); });
            QVERIFY(heading != labels.end());
            QVERIFY((*heading)->font().bold());
            QCOMPARE((*heading)->font().family(), QStringLiteral("Arial"));
            QCOMPARE(dialog->frame4()->title(), QStringLiteral("Tooltip text"));
            // The rows in order, each label beside its box.
            const char *boxes[] = {"SITE1", "SITE2", "SITE3", "site4", "site5", "SiTe6"};
            // Runs parallel to the box names above; index i in both is one row. SITE1 is the
            // business row here but the news row in Form2, so the names can't be carried over from
            // one dialog to the other.
            const char *texts[] = {"Auto Business", "Auto News", "Auto Tools", "Auto Search", "Newsgroups", "Auto Techo"};
            int lastY = -1;
            for (int i = 0; i < 6; ++i) {
                QLineEdit *box = dialog->box(boxes[i]);
                QVERIFY(box);
                QCOMPARE(box->parentWidget(), dialog->frame4());
                // Requires each box to lie strictly below the one before. The y values can be
                // compared because all boxes were just shown to have the same parent.
                QVERIFY(box->y() > lastY);
                lastY = box->y();
                const auto label = std::find_if(labels.begin(), labels.end(), [&](QLabel *l) { return l->buddy() == box; });
                QVERIFY(label != labels.end());
                QCOMPARE((*label)->text(), QString::fromLatin1(texts[i]));
                QVERIFY((*label)->x() < box->x());
            }
            QCOMPARE(dialog->saveButton()->text(), QStringLiteral("&Save"));
            QCOMPARE(dialog->closeButton()->text(), QStringLiteral("&Close"));
            QCOMPARE(dialog->saveButton()->objectName(), QStringLiteral("Command2"));
            QCOMPARE(dialog->closeButton()->objectName(), QStringLiteral("Command1"));
            QVERIFY(dialog->saveButton()->x() < dialog->closeButton()->x());
            QVERIFY(dialog->findChild<QWidget *>(QStringLiteral("StatusBar1")));
            // Registered as a loaded window under its form name.
            bool listed = false;
            for (const auto &entry : frame->context().windows().entries())
                listed = listed || (entry.name == QLatin1String("conf") && entry.window == dialog);
            QVERIFY(listed);
        });
    }

    // The hints are found by the object names Command1, Command2 and Frame4; the test looks the
    // widgets up by them.
    void hints_data()
    {
        QTest::addColumn<QString>("over");
        QTest::addColumn<QString>("hint");
        QTest::newRow("close") << "Command1" << "Close this dialog box without saving.";
        QTest::newRow("save") << "Command2" << "Save current settings.";
        QTest::newRow("frame")
            << "Frame4" << "Enter the text you would like displayed on each of the buttons on the main toolbar.";
    }

    void hints()
    {
        QFETCH(QString, over);
        QFETCH(QString, hint);
        SiteFixture f;
        f.writeSettings(testsupport::quietSettings());
        f.load();
        withOpenConf(f, [&](ToolbarCaptionsDialog *dialog) {
            // The hint starts empty, so whatever text appears later must come from the mouse move.
            QCOMPARE(dialog->hint(), QString());
            QWidget *target = dialog->findChild<QWidget *>(over);
            QVERIFY(target);
            // Settles any pending layout before the size is noted. Otherwise a late layout could
            // look like a change caused by the hint.
            dialog->layout()->activate();
            const QSize before = dialog->size();
            sitetest::moveOver(target);
            QCOMPARE(dialog->hint(), hint);
            // A fixed-size dialog keeps its size whatever the hint's length,
            // and has room for the whole of the longest.
            dialog->layout()->activate();
            QCOMPARE(dialog->size(), before);
            QVERIFY(sitetest::hintShowsWhole(dialog));
            // The hint stays while the mouse goes where no hint is written.
            sitetest::moveOver(dialog);
            QCOMPARE(dialog->hint(), hint);
        });
    }
};

// Needs the moc include below it, because a class with Q_OBJECT declared in a source file gets its
// generated code that way.
PATHLARK_TEST(ToolbarCaptionsTest)
#include "test_toolbar_captions.moc"
