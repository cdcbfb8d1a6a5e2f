// SPDX-License-Identifier: GPL-3.0-or-later
// The personal details editor Form3: its fields, labels and tab order, loading
// from and saving to a real settings file, and the rules of its one instance.
#include "shell/app_context.h"
#include "app/main_frame.h"
#include "app/subsystems.h"
#include "personal/personal_details.h"
#include "tools/launchers.h"
#include "personal/personal_details.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <functional>

using testsupport::AppFixture;

namespace {

// Runs parallel to KeyNames: the same index gives a box and its settings key, so index 5 is "city"
// and "pdsix". It is also the order from top to bottom and the tab order, so a change here must be
// matched in KeyNames and in the label list.
const QStringList BoxNames = {"first", "family", "email", "url", "street", "city",
                              "state", "zip",    "country", "Phone", "Fax"};
const QStringList KeyNames = {"pdone", "pdtwo", "pdthree", "pdfour", "pdfive", "pdsix",
                              "pdseven", "pdeight", "pdnine", "pdten", "pdeleven"};

// Loads the frame on the first call and reuses it afterwards. The result is null only when the
// frame could not be loaded.
personal::PersonalDetails *detailsOf(AppFixture &f)
{
    MainFrame *frame = f.frame() ? f.frame() : f.loadFrame();
    return frame ? &f.subsystems().personal() : nullptr;
}

// The marker tells a key that was never written from one that was written with an empty value.
QString stored(AppFixture &f, const QString &key)
{
    return f.context().settings().get(QStringLiteral("personal"), key, QStringLiteral("<absent>"));
}

// Opens the editor from the Options menu and acts on it inside its modal loop.
// The action must end with Save or Close; whatever is left open is closed, so
// a failing test never hangs.
void withEditorShown(AppFixture &f, const std::function<void(personal::PersonalDetailsForm *)> &act)
{
    bool ran = false;
    // Queued before the menu item is triggered, because trigger() does not return while the editor
    // is open. The timer then fires inside the editor's own event loop.
    QTimer::singleShot(0, [&] {
        ran = true;
        // The cast gives null when some other modal window is in front; the action is then skipped
        // and that window is hidden below.
        auto *form = qobject_cast<personal::PersonalDetailsForm *>(QApplication::activeModalWidget());
        if (form && form->isVisible())
            act(form);
        // A failed QCOMPARE inside the action returns from the action only, possibly before its
        // click on Save or Close. Hiding the window ends the modal loop, so trigger() still
        // returns.
        if (QWidget *left = QApplication::activeModalWidget())
            left->hide();
    });
    f.frame()->menuItem(QStringLiteral("personal"))->trigger();
    // Stays false if the menu item came back without an event loop having run.
    QVERIFY(ran);
}

QPushButton *button(QWidget *form, const char *name)
{
    return form->findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace

class PersonalEditorTest : public QObject {
    Q_OBJECT

private slots:
    void fieldsLabelsAndTabOrder()
    {
        AppFixture f;
        personal::PersonalDetailsForm *form = detailsOf(f)->Form3();
        QCOMPARE(form->objectName(), QStringLiteral("Form3"));
        QCOMPARE(form->windowTitle(), QStringLiteral("My Personal Details"));
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("Label11"))->text(), QStringLiteral("Personal Details"));
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("Use this form to quickly fill out registration forms on Web sites that ask you to "
                                "provide your details. Simply enter your details here once. When you are surfing "
                                "select the 'Personal Details Toolbar' option from the \"Surfing\" menu and use the "
                                "'Personal' menu to send your details. This saves you valuable time online."));
        QCOMPARE(button(form, "Command10")->text(), QStringLiteral("&Save"));
        QCOMPARE(button(form, "Command11")->text(), QStringLiteral("&Close"));

        // Each pair is a label's object name and its caption, listed in the order of BoxNames and
        // not by label number: index 3 pairs "Label10" with the box "url".
        const QList<QPair<QString, QString>> labels = {
            {"name", "First Name:"},      {"name2", "Family Name:"}, {"Label4", "Email Address:"},
            {"Label10", "URL:"},          {"Label5", "Street Address:"}, {"Label6", "City / Suburb:"},
            {"Label7", "State:"},         {"Label9", "Zip / Post Code:"}, {"Label8", "Country:"},
            {"Label3", "Phone:"},         {"Label2", "Fax:"}};
        form->show();
        // Positions are compared below, so the window has to be on screen with its layout done.
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Below any valid position, so a first box at the very top, y = 0, still passes.
        int previousTop = -1;
        for (int i = 0; i < BoxNames.size(); ++i) {
            QLineEdit *box = form->box(BoxNames[i]);
            QVERIFY2(box, qPrintable(BoxNames[i]));
            QCOMPARE(form->findChild<QLineEdit *>(BoxNames[i]), box);
            auto *label = form->findChild<QLabel *>(labels[i].first);
            QVERIFY2(label, qPrintable(labels[i].first));
            QCOMPARE(label->text(), labels[i].second);
            // The buddy link is what makes a label's shortcut lead to its box.
            QCOMPARE(label->buddy(), box);
            // One under the other, each with its label to the left on its line.
            QVERIFY(box->y() > previousTop);
            previousTop = box->y();
            QVERIFY(label->geometry().right() < box->x());
            // The label may sit a little off the line: for a box 20 pixels high, the two centres
            // may differ by up to 19.
            QVERIFY(qAbs(label->geometry().center().y() - box->geometry().center().y()) < box->height());
        }
        // Tab walks the fields in their order, then Save and Close.
        QWidget *w = form->box(BoxNames.first());
        for (int i = 1; i < BoxNames.size(); ++i) {
            w = w->nextInFocusChain();
            // The focus chain also holds widgets that Tab does not stop at, such as plain labels,
            // and they are stepped over. The chain is a ring, so the loop ends at the latest on
            // the box it started from.
            while (!(w->focusPolicy() & Qt::TabFocus))
                w = w->nextInFocusChain();
            QCOMPARE(w->objectName(), BoxNames[i]);
        }
        w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus))
            w = w->nextInFocusChain();
        QCOMPARE(w, button(form, "Command10"));
        // The form was opened with show(), so no modal loop is waiting here and the handler can be
        // called directly.
        form->Command11_Click();
    }

    void firstRunOpensEmptyAndSavesElevenEmptyValues()
    {
        AppFixture f;
        personal::PersonalDetails *details = detailsOf(f);
        withEditorShown(f, [](personal::PersonalDetailsForm *form) {
            for (const QString &name : BoxNames)
                QCOMPARE(form->box(name)->text(), QString());
            button(form, "Command10")->click();
        });
        // loadedForm3() only reports an existing editor, while Form3() makes one when there is
        // none. Null here means that Save let the instance go.
        QVERIFY(!details->loadedForm3());
        // The keys are written, not left out.
        QSettings file(f.settingsPath(), QSettings::IniFormat);
        // Read through a separate QSettings object, so the check sees the file itself and not
        // values held in the program's memory.
        file.beginGroup(QStringLiteral("personal"));
        QStringList keys = file.childKeys();
        keys.sort();
        QStringList expected = KeyNames;
        // KeyNames is in field order, where "pdone" comes first; sorted, "pdeight" does. Both
        // lists are sorted so that only their contents count.
        expected.sort();
        // The key list has to be compared before the values, since a missing key would also read
        // as an empty string below.
        QCOMPARE(keys, expected);
        for (const QString &key : KeyNames)
            QCOMPARE(file.value(key).toString(), QString());
    }

    // The number is an index into BoxNames and KeyNames: row 9 types into "Phone" and looks under
    // "pdten". The eleven rows cover each field once.
    void valuesAreKeptExactly_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("blanks at both ends") << 0 << QStringLiteral("  Ann  ");
        QTest::newRow("key-string signs") << 1 << QStringLiteral("+%~^(){}");
        QTest::newRow("plus in an address") << 2 << QStringLiteral("a+b@example.com");
        QTest::newRow("tilde, semicolon and hash") << 3 << QStringLiteral("http://x.test/~u?a=1;b=2#top");
        QTest::newRow("comma as in a list") << 4 << QStringLiteral("1, Main St, rear");
        QTest::newRow("letters outside ASCII") << 5 << QStringLiteral("São Paulo");
        QTest::newRow("quotes and backslash") << 6 << QStringLiteral("\"N\" \\ 'S'");
        QTest::newRow("looks like INI") << 7 << QStringLiteral("[personal]\npdone=x");
        QTest::newRow("other script") << 8 << QStringLiteral("日本");
        QTest::newRow("phone with signs") << 9 << QStringLiteral("+61 (2) 9999 ~ 1234");
        // Far longer than a real fax number, yet under QLineEdit's default limit of 32767
        // characters, so nothing is cut off.
        QTest::newRow("long") << 10 << QString(5000, QLatin1Char('9'));
    }

    void valuesAreKeptExactly()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        AppFixture f;
        personal::PersonalDetails *details = detailsOf(f);
        withEditorShown(f, [&](personal::PersonalDetailsForm *form) {
            form->box(BoxNames[field])->setText(value);
            button(form, "Command10")->click();
        });
        // QLineEdit holds one line: what it made of the text is what is kept.
        QLineEdit reference;
        // The row with a line break cannot be compared with the raw value, so a second line edit
        // shows what such a box makes of it.
        reference.setText(value);
        const QString asTyped = reference.text();
        QCOMPARE(stored(f, KeyNames[field]), asTyped);
        // Save let the first editor go, so Form3() makes a new one here and its box shows what was
        // read back from the store.
        QCOMPARE(details->Form3()->box(BoxNames[field])->text(), asTyped);

        // And from the file, read by a program started later.
        SettingsStore again(f.settingsPath());
        QCOMPARE(again.get(QStringLiteral("personal"), KeyNames[field], QString()), asTyped);
    }

    void closeDropsTheEdits()
    {
        AppFixture f;
        // Only two keys exist at the start, so a write by Close would show up as a new key, such
        // as "pdeleven" below.
        f.writeSettings("[personal]\npdone=Stored\npdsix=Town\n");
        personal::PersonalDetails *details = detailsOf(f);
        withEditorShown(f, [](personal::PersonalDetailsForm *form) {
            QCOMPARE(form->box(QStringLiteral("first"))->text(), QStringLiteral("Stored"));
            form->box(QStringLiteral("first"))->setText(QStringLiteral("Edited"));
            form->box(QStringLiteral("Fax"))->setText(QStringLiteral("new fax"));
            button(form, "Command11")->click();
        });
        QVERIFY(!details->loadedForm3());
        QCOMPARE(stored(f, QStringLiteral("pdone")), QStringLiteral("Stored"));
        // An empty string here would mean that Close had written the fields after all.
        QCOMPARE(stored(f, QStringLiteral("pdeleven")), QStringLiteral("<absent>"));
        // Opening again proves that the edits are gone from the editor too, and not just missing
        // from the store.
        withEditorShown(f, [](personal::PersonalDetailsForm *form) {
            QCOMPARE(form->box(QStringLiteral("first"))->text(), QStringLiteral("Stored"));
            QCOMPARE(form->box(QStringLiteral("city"))->text(), QStringLiteral("Town"));
            QCOMPARE(form->box(QStringLiteral("Fax"))->text(), QString());
            button(form, "Command11")->click();
        });
    }

    void saveThenReopenShowsEveryField()
    {
        AppFixture f;
        detailsOf(f);
        withEditorShown(f, [](personal::PersonalDetailsForm *form) {
            // Every box gets a text of its own, such as "city value", so two fields swapped on
            // saving or loading are noticed.
            for (const QString &name : BoxNames)
                form->box(name)->setText(name + QStringLiteral(" value"));
            button(form, "Command10")->click();
        });
        for (int i = 0; i < KeyNames.size(); ++i)
            QCOMPARE(stored(f, KeyNames[i]), BoxNames[i] + QStringLiteral(" value"));
        withEditorShown(f, [](personal::PersonalDetailsForm *form) {
            for (const QString &name : BoxNames)
                QCOMPARE(form->box(name)->text(), name + QStringLiteral(" value"));
            button(form, "Command11")->click();
        });
    }

    // A way is the object name of the button to click, or one of the two words the test handles
    // itself, "Escape" and "closeEvent". Only Save may write.
    void theModalShowReturnsOnEachWayOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("writes");
        QTest::newRow("Save") << QStringLiteral("Command10") << true;
        QTest::newRow("Close") << QStringLiteral("Command11") << false;
        QTest::newRow("Escape") << QStringLiteral("Escape") << false;
        QTest::newRow("close box") << QStringLiteral("closeEvent") << false;
    }

    void theModalShowReturnsOnEachWayOut()
    {
        QFETCH(QString, way);
        QFETCH(bool, writes);
        AppFixture f;
        personal::PersonalDetails *details = detailsOf(f);
        // Becomes null by itself when the form is deleted, which lets the test follow the object
        // beyond its closing.
        QPointer<personal::PersonalDetailsForm> shown;
        withEditorShown(f, [&](personal::PersonalDetailsForm *form) {
            shown = form;
            QVERIFY(form->isModal());
            form->box(QStringLiteral("zip"))->setText(QStringLiteral("2000"));
            if (way == QLatin1String("Escape"))
                QTest::keyClick(form, Qt::Key_Escape);
            else if (way == QLatin1String("closeEvent"))
                form->close();
            else
                button(form, way.toLatin1().constData())->click();
            // It is gone before anything else would have to close it.
            QVERIFY(!form->isVisible());
        });
        // The form object still exists at this point although loadedForm3() no longer reports it.
        // Its deletion comes later, when events are processed, which is why the check further down
        // has to wait.
        QVERIFY(shown);
        QVERIFY(!details->loadedForm3());
        // "zip" is at index 7, so its key is "pdeight". The file started without it, hence the
        // marker for the three ways that discard.
        QCOMPARE(stored(f, QStringLiteral("pdeight")), writes ? QStringLiteral("2000") : QStringLiteral("<absent>"));
        // The instance is let go; the next use makes a fresh one.
        QTRY_VERIFY(!shown);
        QVERIFY(details->Form3() != nullptr);
    }

    void openingAfterTheMenuMadeTheInstanceShowsTheStore()
    {
        AppFixture f;
        f.writeSettings("[personal]\npdthree=me@example.com\n");
        personal::PersonalDetails *details = detailsOf(f);
        // Switching the Personal menu on creates the editor without showing it.
        f.frame()->menuItem(QStringLiteral("Show"))->trigger();
        personal::PersonalDetailsForm *made = details->loadedForm3();
        QVERIFY(made);
        QVERIFY(!made->isVisible());
        withEditorShown(f, [&](personal::PersonalDetailsForm *form) {
            // The menu item has to show the hidden instance that already exists, not make a second
            // one.
            QCOMPARE(form, made);
            QCOMPARE(form->box(QStringLiteral("email"))->text(), QStringLiteral("me@example.com"));
            button(form, "Command11")->click();
        });
    }

    void eachInstanceIsAListedWindow()
    {
        AppFixture f;
        personal::PersonalDetails *details = detailsOf(f);
        // Counts the entries named Form3 in the program's list of windows.
        const auto count = [&f] {
            int n = 0;
            for (const auto &entry : f.context().windows().entries())
                if (entry.name == QLatin1String("Form3"))
                    ++n;
            return n;
        };
        // Loading the frame alone must not create the editor.
        QCOMPARE(count(), 0);
        personal::PersonalDetailsForm *form = details->Form3();
        // A second call returns the same object, so the count below stays at one.
        QCOMPARE(details->Form3(), form);
        QCOMPARE(count(), 1);
        form->Command11_Click();
        // Polled because the entry goes only after events have run, not at the moment of closing.
        QTRY_COMPARE(count(), 0);
        details->Form3();
        QCOMPARE(count(), 1);
    }

    void anUnusableStoreStillOpensAndCloses()
    {
        AppFixture f;
        // A directory where the settings file should be: nothing can be read or written.
        QVERIFY(QDir().mkpath(f.settingsPath()));
        // The frame is loaded after the directory has been put in place, so startup meets the
        // unusable store as well.
        personal::PersonalDetails *details = detailsOf(f);
        withEditorShown(f, [](personal::PersonalDetailsForm *form) {
            for (const QString &name : BoxNames)
                QCOMPARE(form->box(name)->text(), QString());
            form->box(QStringLiteral("first"))->setText(QStringLiteral("Ann"));
            button(form, "Command10")->click();
            // Save has to close the editor even though nothing could be written; otherwise the
            // user would be stuck in a modal window.
            QVERIFY(!form->isVisible());
        });
        QVERIFY(!details->loadedForm3());
        // The fake message service records what would have been shown. The failed write must not
        // raise a message.
        QVERIFY(f.fakes.messages->shown.isEmpty());
    }
};

PATHLARK_TEST(PersonalEditorTest)

#include "test_personal_details.moc"
