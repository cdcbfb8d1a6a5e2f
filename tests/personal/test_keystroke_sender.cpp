// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop keystroke sender: every character arrives as itself, into a plain
// line edit at once and into a page field of a real web view, as real keys.
#include "app/main_frame.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "page_typing_support.h"
#include "platform/services.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

using testsupport::evaluate;
using personaltest::fieldValue;
using personaltest::focusField;
using personaltest::setFieldValue;

namespace {

// Both data functions call this, so the line edit and the page field are held to the same texts.
void addTexts()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plus in an address") << QStringLiteral("a+b@example.com");
    QTest::newRow("phone with signs") << QStringLiteral("+61 (2) 9999 ~ 1234");
    QTest::newRow("braces caret percent") << QStringLiteral("{x}^%");
    QTest::newRow("letters outside ASCII") << QStringLiteral("Zoë Ångström");
    QTest::newRow("blanks at both ends") << QStringLiteral("  two  ");
    QTest::newRow("quotes and backslash") << QStringLiteral("\"it's\" \\ done");
    QTest::newRow("brackets and shifted signs") << QStringLiteral("[a]<b>!@#$&*_=|;:,.?/`");
    QTest::newRow("other scripts") << QStringLiteral("日本語 Ελληνικά ß ÿ");
    // Three characters but four QChars: the middle one is a surrogate pair, which must arrive as
    // one character and not as two halves.
    QTest::newRow("beyond the basic plane") << QString::fromUtf8("x\xF0\x9F\x98\x80y");
}

} // namespace

class KeystrokeSenderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        keys_ = std::move(platform::makeDesktopServices().keys);
        QVERIFY(keys_);
    }

    void typesIntoALineEditBeforeReturning_data() { addTexts(); }

    void typesIntoALineEditBeforeReturning()
    {
        QFETCH(QString, text);
        QLineEdit edit;
        edit.show();
        edit.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        edit.setFocus();
        QTRY_VERIFY(edit.hasFocus());
        // The caret is behind this sign after setText, so the comparison also shows that typing
        // inserts and does not replace.
        edit.setText(QStringLiteral("<"));
        keys_->type(text);
        // Compared without waiting on purpose: the text must be in the line edit by the time
        // type() returns.
        QCOMPARE(edit.text(), QStringLiteral("<") + text);
    }

    void controlCharactersDoNotMoveTheFocus()
    {
        QWidget window;
        auto *first = new QLineEdit(&window);
        auto *second = new QLineEdit(&window);
        second->move(0, 40);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        QTRY_VERIFY(first->hasFocus());
        // Sent as a real Tab key, the tab would move the focus to the second edit and the "b"
        // would land there.
        keys_->type(QStringLiteral("a\tb"));
        QVERIFY(first->hasFocus());
        QCOMPARE(second->text(), QString());
    }

    void nothingHasTheFocus()
    {
        // No window of ours is active: the text goes nowhere and nothing breaks.
        QWidget *active = QApplication::activeWindow();
        // Typed text would go into that window, so the test is skipped, not failed.
        if (active)
            QSKIP("another window is active");
        keys_->type(QStringLiteral("lost"));
        keys_->type(QString());
    }

    void typesIntoAPageField_data() { addTexts(); }

    void typesIntoAPageField()
    {
        QFETCH(QString, text);
        // The first row builds the frame and the page; later rows reuse them and only empty the
        // field.
        if (!page_) {
            fixture_ = std::make_unique<testsupport::AppFixture>();
            fixture_->writeSettings(testsupport::quietSettings());
            MainFrame *frame = fixture_->loadFrame();
            QVERIFY(frame);
            page_ = personaltest::openFormPage(*fixture_, frame);
            QVERIFY(page_);
        }
        QVERIFY(setFieldValue(page_, QStringLiteral("one"), QString()));
        QVERIFY(focusField(page_, QStringLiteral("one")));
        keys_->type(text);
        // The page handles keys asynchronously, unlike the line edit, so the value is polled for
        // up to ten seconds.
        QTRY_COMPARE_WITH_TIMEOUT(fieldValue(page_, QStringLiteral("one")), text, 10000);
    }

    void pageScriptsSeeTheCharacterAsTheKey()
    {
        // Qt Test runs slots in their declared order, and this one relies on typesIntoAPageField
        // having opened the page. Run alone, it fails here.
        QVERIFY(page_);
        QVERIFY(setFieldValue(page_, QStringLiteral("one"), QString()));
        QVERIFY(focusField(page_, QStringLiteral("one")));
        // The closing "true" gives the script a boolean result for toBool() to check.
        QVERIFY(evaluate(page_->web()->page(),
                         QStringLiteral("window.keysSeen=[]; document.getElementById('one').onkeydown ="
                                        " function(e){ keysSeen.push(e.key); }; true"))
                    .toBool());
        const QString text = QStringLiteral("a+B(~)ö 1");
        keys_->type(text);
        QTRY_COMPARE_WITH_TIMEOUT(fieldValue(page_, QStringLiteral("one")), text, 10000);
        // A separate key press for Shift would add "Shift" to the list, so equality means one
        // keydown for each character, with "B" and "(" already in their shifted form.
        QCOMPARE(evaluate(page_->web()->page(), QStringLiteral("keysSeen.join('')")).toString(), text);
    }

    void cleanupTestCase()
    {
        fixture_.reset();
        keys_.reset();
    }

private:
    std::unique_ptr<platform::KeystrokeSender> keys_;
    std::unique_ptr<testsupport::AppFixture> fixture_;
    // Not owned. Null means that no page has been opened yet.
    BrowserWindow *page_ = nullptr;
};

PATHLARK_TEST(KeystrokeSenderTest)

#include "test_keystroke_sender.moc"
