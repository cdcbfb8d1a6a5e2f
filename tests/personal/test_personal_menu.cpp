// SPDX-License-Identifier: GPL-3.0-or-later
// The Personal menu: switching it on and off, and typing the stored details as
// keystrokes into a real field of a real page, or into the address box.
#include "shell/app_context.h"
#include "app/main_frame.h"
#include "browser/address_box.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "page_typing_support.h"
#include "app/subsystems.h"
#include "personal/personal_details.h"
#include "tools/launchers.h"
#include "personal/personal_details.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using personaltest::fieldValue;
using personaltest::focusField;
using personaltest::setFieldValue;
using testsupport::AppFixture;

namespace {

// Checks a menu whose items type stored personal details as keystrokes, driving a real main frame
// and triggering the items by name. One table pairs each item with its settings key and value; the
// typing tests store it before the frame is loaded and later compare against it. The first suite
// builds a fresh fixture in each test. The second shares one frame and one form page, so the
// fields are emptied before each test, and a test that alters a detail puts the old value back at
// its end.
struct StoredDetail {
    const char *item;
    const char *key;
    QString value;
};

// Details that a key-string syntax would have taken for keys, letters outside
// ASCII, blanks at both ends, and plain ones.
const std::vector<StoredDetail> &storedDetails()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid. The rows follow the menu's order, which puts n12 between n6 and n7.
    static const std::vector<StoredDetail> list = {
        {"n1", "pdone", QStringLiteral("Zoë Ångström")},
        {"n2", "pdtwo", QStringLiteral("O'Brien-Łukasiewicz")},
        {"n3", "pdthree", QStringLiteral("a+b@example.com")},
        {"n4", "pdfour", QStringLiteral("http://example.com/~zoe/?a=1&b=50%")},
        {"n5", "pdfive", QStringLiteral("  12 Main St (rear)  ")},
        {"n6", "pdsix", QStringLiteral("Sydney")},
        {"n12", "pdseven", QStringLiteral("N.S.W.")},
        {"n7", "pdeight", QStringLiteral("{x}^%")},
        {"n8", "pdnine", QStringLiteral("日本 \"Ünïcode\" \\ ;#=")},
        {"n9", "pdten", QStringLiteral("+61 (2) 9999 ~ 1234")},
        {"n10", "pdeleven", QStringLiteral("+61 2 8888 0000\t")},
    };
    return list;
}

// Has to run before loadFrame(), as in both callers, so that the frame starts with the details in
// the store. A QVERIFY that fails in a helper like this one leaves only the helper: the test is
// marked as failed but its next line still runs.
void storeAllDetails(AppFixture &f)
{
    f.writeSettings(testsupport::quietSettings());
    for (const StoredDetail &d : storedDetails())
        QVERIFY(f.context().settings().save(QStringLiteral("personal"), QString::fromLatin1(d.key), d.value));
}

QString storedValue(const char *item)
{
    for (const StoredDetail &d : storedDetails())
        if (QLatin1String(d.item) == QLatin1String(item))
            return d.value;
    return QString();
}

// Triggers the action directly, without opening its menu, so an item can be chosen here even while
// the whole menu is hidden. trigger() runs directly connected slots before it returns, so an item
// that opens a modal dialog holds the caller here until the dialog closes.
void choose(MainFrame *frame, const char *item)
{
    QAction *action = frame->menuItem(QString::fromLatin1(item));
    QVERIFY2(action, item);
    action->trigger();
}

QMenu *personalMenu(MainFrame *frame)
{
    return frame->menu(QStringLiteral("mnuPDs"));
}

} // namespace

class PersonalMenuTest : public QObject {
    Q_OBJECT

private slots:
    void menuStartsHiddenAndTheSurfingItemTogglesIt()
    {
        AppFixture f;
        MainFrame *frame = f.loadFrame();
        QMenu *menu = personalMenu(frame);
        QVERIFY(menu);
        // menuAction() is the menu's entry in the bar. QMenu::isVisible() would tell instead
        // whether the menu is popped open, which it is not in either state.
        QVERIFY(!menu->menuAction()->isVisible());
        // It is the first menu of the bar, ahead of "&File".
        QCOMPARE(frame->menuBar()->actions().first(), menu->menuAction());

        choose(frame, "Show");
        QVERIFY(menu->menuAction()->isVisible());
        choose(frame, "Show");
        QVERIFY(!menu->menuAction()->isVisible());

        // "Hide &Menu" hides it; when hidden it stays hidden.
        choose(frame, "Show");
        choose(frame, "n11");
        QVERIFY(!menu->menuAction()->isVisible());
        choose(frame, "n11");
        QVERIFY(!menu->menuAction()->isVisible());
        // And the toggle goes on from there.
        choose(frame, "Show");
        QVERIFY(menu->menuAction()->isVisible());
    }

    void menuItemsInTheirOrder()
    {
        AppFixture f;
        MainFrame *frame = f.loadFrame();
        QStringList names;
        QStringList captions;
        // A separator would add an empty name and caption to the lists, so the comparisons below
        // also fix that there is none.
        for (QAction *a : personalMenu(frame)->actions()) {
            names << a->objectName();
            captions << a->text();
        }
        QCOMPARE(names, (QStringList{"n1", "n2", "n3", "n4", "n5", "n6", "n12", "n7", "n8", "n9", "n10", "n11"}));
        QCOMPARE(captions, (QStringList{"&First Name", "&Surname", "&Email Address", "&URL", "Street &Address", "&City",
                                        "S&tate", "&Zip / Postcode", "Countr&y", "&Phone", "&Fax", "Hide &Menu"}));
        const QList<QAction *> surfing = frame->menu(QStringLiteral("surfing"))->actions();
        // Positions count from 0 and separators count too, so this is the third entry; anything
        // inserted ahead of it breaks the check.
        QCOMPARE(surfing.at(2)->objectName(), QStringLiteral("Show"));
        QCOMPARE(surfing.at(2)->text(), QStringLiteral("Show / Hide Personal Details &Menu"));
    }

    void switchingOnRefreshesTheEditorFromTheStore()
    {
        AppFixture f;
        MainFrame *frame = f.loadFrame();
        personal::PersonalDetails *details = (&f.subsystems().personal());
        QVERIFY(details);

        // No editor yet: switching on makes one, hidden, filled from the store.
        QVERIFY(f.context().settings().save(QStringLiteral("personal"), QStringLiteral("pdsix"), QStringLiteral("Perth")));
        QVERIFY(!details->loadedForm3());
        choose(frame, "Show");
        personal::PersonalDetailsForm *form = details->loadedForm3();
        QVERIFY(form);
        QVERIFY(!form->isVisible());
        QCOMPARE(form->box(QStringLiteral("city"))->text(), QStringLiteral("Perth"));

        // An unsaved change in memory is replaced by the stored value when switched on again...
        form->box(QStringLiteral("city"))->setText(QStringLiteral("unsaved"));
        // Saved while the editor is loaded: "first" was empty when the editor was filled, so it
        // can only become "Ann" through a new read of the store. That tells the two switches below
        // apart.
        QVERIFY(f.context().settings().save(QStringLiteral("personal"), QStringLiteral("pdone"), QStringLiteral("Ann")));
        choose(frame, "Show"); // off: nothing is read
        QCOMPARE(form->box(QStringLiteral("city"))->text(), QStringLiteral("unsaved"));
        QCOMPARE(form->box(QStringLiteral("first"))->text(), QString());
        choose(frame, "Show"); // on: the same instance is refreshed
        QCOMPARE(details->loadedForm3(), form);
        QCOMPARE(form->box(QStringLiteral("city"))->text(), QStringLiteral("Perth"));
        QCOMPARE(form->box(QStringLiteral("first"))->text(), QStringLiteral("Ann"));
        QVERIFY(!form->isVisible());
    }

    void typingWithNothingStoredSendsNothing()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        frame->show();
        // hasFocus() is true only for a widget in the active window, so the frame has to be shown
        // and active before the focus can be checked.
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QLineEdit *address = frame->addressBox()->lineEdit();
        address->setFocus();
        QTRY_VERIFY(address->hasFocus());
        // Marker text: a stray character or a stray deletion would both change it, while an empty
        // field could not show a deletion.
        address->setText(QStringLiteral("as it was"));
        for (const StoredDetail &d : storedDetails())
            choose(frame, d.item);
        QCOMPARE(address->text(), QStringLiteral("as it was"));
        // Reading a detail made the editor, hidden; it was never shown.
        QVERIFY(f.subsystems().personal().loadedForm3());
        QVERIFY(!f.subsystems().personal().loadedForm3()->isVisible());
    }

    void typesIntoTheAddressBoxWhenItHasTheFocus()
    {
        AppFixture f;
        storeAllDetails(f);
        MainFrame *frame = f.loadFrame();
        frame->show();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QLineEdit *address = frame->addressBox()->lineEdit();
        address->clear();
        address->setFocus();
        QTRY_VERIFY(address->hasFocus());
        choose(frame, "n3");
        choose(frame, "n9");
        // Key events to a line edit are handled before the sender returns.
        QCOMPARE(address->text(), storedValue("n3") + storedValue("n9"));
        QVERIFY(address->hasFocus());
    }
};

// One frame and one page for every row: the page field is emptied and focused
// before each item is chosen.
class PersonalTypingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        fixture_ = std::make_unique<AppFixture>();
        storeAllDetails(*fixture_);
        frame_ = fixture_->loadFrame();
        QVERIFY(frame_);
        window_ = personaltest::openFormPage(*fixture_, frame_);
        QVERIFY(window_);
    }

    void cleanupTestCase()
    {
        fixture_.reset();
    }

    void init()
    {
        // QtTest calls init() before each test function and again before each data row, so a row
        // does not start with the text typed by the row before it.
        QVERIFY(setFieldValue(window_, QStringLiteral("one"), QString()));
        QVERIFY(setFieldValue(window_, QStringLiteral("two"), QString()));
        QVERIFY(focusField(window_, QStringLiteral("one")));
    }

    void typesEachDetailAsWritten_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("expected");
        for (const StoredDetail &d : storedDetails())
            QTest::newRow(d.item) << QString::fromLatin1(d.item) << d.value;
    }

    void typesEachDetailAsWritten()
    {
        QFETCH(QString, item);
        QFETCH(QString, expected);
        // The temporary byte array lives until the whole statement ends, so the pointer stays good
        // for the length of the call.
        choose(frame_, item.toLatin1().constData());
        // A page may take its keys after choose() has returned, unlike the line edit of the
        // address box, so the field is polled for up to 10 seconds. Row n10 ends in a tab, which
        // has to arrive as a character: sent as a plain Tab key it would normally move the focus
        // on and be absent from the text.
        QTRY_COMPARE_WITH_TIMEOUT(fieldValue(window_, QStringLiteral("one")), expected, 10000);
        // The focus stays in the field; the other field got nothing.
        QCOMPARE(fieldValue(window_, QStringLiteral("two")), QString());
    }

    void twoItemsInARowJoinWithoutABlank()
    {
        choose(frame_, "n1");
        // Chosen without waiting for the first text to arrive, so this also checks that the two
        // keep their order: "Zoë ÅngströmO'Brien-Łukasiewicz".
        choose(frame_, "n2");
        QTRY_COMPARE_WITH_TIMEOUT(fieldValue(window_, QStringLiteral("one")), storedValue("n1") + storedValue("n2"),
                                  10000);
    }

    void typedAtTheCaretNextToWhatTheFieldHolds()
    {
        QVERIFY(setFieldValue(window_, QStringLiteral("one"), QStringLiteral("Name: ")));
        choose(frame_, "n6");
        QTRY_COMPARE_WITH_TIMEOUT(fieldValue(window_, QStringLiteral("one")), QStringLiteral("Name: Sydney"), 10000);
    }

    void theFieldWithTheFocusGetsIt()
    {
        QVERIFY(focusField(window_, QStringLiteral("two")));
        choose(frame_, "n12");
        QTRY_COMPARE_WITH_TIMEOUT(fieldValue(window_, QStringLiteral("two")), storedValue("n12"), 10000);
        QCOMPARE(fieldValue(window_, QStringLiteral("one")), QString());
    }

    void anEmptyDetailSendsNothing()
    {
        QVERIFY(setFieldValue(window_, QStringLiteral("one"), QStringLiteral("kept")));
        personal::PersonalDetailsForm *form = fixture_->subsystems().personal().Form3();
        const QString stored = form->box(QStringLiteral("Fax"))->text();
        // Only the editor's box is emptied; the settings still hold the fax number. The item types
        // what the box holds, so this is enough to make the detail empty.
        form->box(QStringLiteral("Fax"))->clear();
        choose(frame_, "n10");
        // Whatever the empty detail had sent would arrive ahead of the next one.
        choose(frame_, "n6");
        QTRY_COMPARE_WITH_TIMEOUT(fieldValue(window_, QStringLiteral("one")), QStringLiteral("keptSydney"), 10000);
        form->box(QStringLiteral("Fax"))->setText(stored);
    }

    void aSavedDetailIsTypedAtOnce()
    {
        personal::PersonalDetails *details = (&fixture_->subsystems().personal());
        // The editor is shown modally; act inside its loop and save.
        QTimer::singleShot(0, frame_, [details] {
            // Runs inside the dialog's event loop. The timer has to be set before choose(), which
            // does not return until the dialog closes; with a delay of 0 it fires once an event
            // loop runs.
            personal::PersonalDetailsForm *form = details->loadedForm3();
            if (!form || !form->isVisible())
                return;
            form->box(QStringLiteral("first"))->setText(QStringLiteral("Renée+"));
            // This click has to both save and close: the checks after the dialog look for the new
            // value in the store and for an editor that is gone or hidden.
            form->findChild<QPushButton *>(QStringLiteral("Command10"))->click();
        });
        choose(frame_, "personal");
        QVERIFY(!details->loadedForm3() || !details->loadedForm3()->isVisible());
        QCOMPARE(fixture_->context().settings().get(QStringLiteral("personal"), QStringLiteral("pdone"), QString()),
                 QStringLiteral("Renée+"));

        // The modal dialog took the focus; back to the field, as the user would click.
        QVERIFY(focusField(window_, QStringLiteral("one")));
        choose(frame_, "n1");
        QTRY_COMPARE_WITH_TIMEOUT(fieldValue(window_, QStringLiteral("one")), QStringLiteral("Renée+"), 10000);

        // The store and the editor's box both have to go back, since the items type from the box
        // and the store refills it when the menu is switched on.
        QVERIFY(fixture_->context().settings().save(QStringLiteral("personal"), QStringLiteral("pdone"), storedValue("n1")));
        fixture_->subsystems().personal().Form3()->box(QStringLiteral("first"))->setText(storedValue("n1"));
    }

private:
    // Owns the fixture for the whole suite. The two pointers below are borrowed, set in
    // initTestCase(), and not to be used once the fixture is reset.
    std::unique_ptr<AppFixture> fixture_;
    MainFrame *frame_ = nullptr;
    BrowserWindow *window_ = nullptr;
};

PATHLARK_TEST(PersonalMenuTest)
PATHLARK_TEST(PersonalTypingTest)

#include "test_personal_menu.moc"
