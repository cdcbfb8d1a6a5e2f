// The keys every browser answers to, on a real page in a real browser window.
#include "app/main_frame.h"
#include "browser/address_box.h"
#include "browser/browser_window.h"
#include "browser/find_bar.h"
#include "browser/web_view.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"

#include <QLineEdit>
#include <QTest>

using testsupport::AppFixture;
using testsupport::loadAndWait;

class KeyboardTest : public QObject {
    Q_OBJECT

private:
    struct Open {
        AppFixture fixture;
        MainFrame *frame = nullptr;
        BrowserWindow *window = nullptr;
        QWidget *page = nullptr; // where the page's keystrokes arrive
    };

    static bool open(Open &o, const QString &body)
    {
        o.fixture.writeSettings(testsupport::quietSettings());
        o.frame = o.fixture.loadFrame();
        o.frame->show();
        if (!QTest::qWaitForWindowActive(o.frame))
            return false;
        o.window = testsupport::openBrowserWindow(o.frame);
        o.window->maximize();
        if (!loadAndWait(o.window->web(), o.fixture.writePage(QStringLiteral("keys.html"), QStringLiteral("Keys"), body)))
            return false;
        o.window->web()->setFocus();
        o.page = o.window->web()->focusProxy() ? o.window->web()->focusProxy() : o.window->web();
        return true;
    }

private slots:
    void findInPage()
    {
        Open o;
        QVERIFY(open(o, QStringLiteral("<p>needle one</p><p>hay</p><p>needle two</p><p>Needle three</p>")));
        QTest::keyClick(o.page, Qt::Key_F, Qt::ControlModifier);
        FindBar *bar = o.window->findBar();
        QTRY_VERIFY(bar->isVisible());
        QTRY_VERIFY(bar->field()->hasFocus());
        QTest::keyClicks(bar->field(), QStringLiteral("needle"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->resultText(), QStringLiteral("1 of 3"), 10000);
        QTest::keyClick(bar->field(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(bar->resultText(), QStringLiteral("2 of 3"), 10000);
        QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(bar->resultText(), QStringLiteral("1 of 3"), 10000);
        bar->field()->setText(QStringLiteral("absent"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->resultText(), QStringLiteral("Not found"), 10000);
        QTest::keyClick(bar->field(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
    }

    void zoomSteps()
    {
        Open o;
        QVERIFY(open(o, QStringLiteral("<p>zoom me</p>")));
        QCOMPARE(o.window->web()->zoomFactor(), 1.0);
        QTest::keyClick(o.page, Qt::Key_Plus, Qt::ControlModifier);
        QTRY_COMPARE(o.window->web()->zoomFactor(), 1.1);
        QTest::keyClick(o.page, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(o.page, Qt::Key_Minus, Qt::ControlModifier);
        QTRY_COMPARE(o.window->web()->zoomFactor(), 0.9);
        QTest::keyClick(o.page, Qt::Key_0, Qt::ControlModifier);
        QTRY_COMPARE(o.window->web()->zoomFactor(), 1.0);
        // At the ends of the scale a further step changes nothing.
        for (int i = 0; i < 20; ++i)
            o.window->zoomOut();
        QCOMPARE(o.window->web()->zoomFactor(), 0.25);
    }

    void ctrlLGoesToTheAddressBox()
    {
        Open o;
        QVERIFY(open(o, QStringLiteral("<p>page</p>")));
        QTest::keyClick(o.page, Qt::Key_L, Qt::ControlModifier);
        QTRY_VERIFY(o.frame->addressBox()->lineEdit()->hasFocus());
        QCOMPARE(o.frame->addressBox()->lineEdit()->selectedText(), o.frame->addressBox()->currentText());
    }

    void altLeftGoesBackSilently()
    {
        Open o;
        QVERIFY(open(o, QStringLiteral("<p>first</p>")));
        const QUrl first = o.window->web()->url();
        QVERIFY(loadAndWait(o.window->web(), o.fixture.writePage(QStringLiteral("second.html"), QStringLiteral("Second"))));
        o.window->web()->setFocus();
        QTest::keyClick(o.page, Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(o.window->web()->url(), first, 10000);
        QTest::keyClick(o.page, Qt::Key_Left, Qt::AltModifier); // no page back there: no message
        QCOMPARE(o.fixture.fakes.messages->shown.size(), 0);
    }
};

PATHLARK_TEST(KeyboardTest)
#include "test_keyboard.moc"
