// Mail commands: the four menu items hand the blank-message link or the
// support link to the desktop, from the frame's menus and from the tray menu
// while the frame is hidden, and a desktop that cannot open them shows nothing.
#include "app/main_frame.h"
#include "build_config.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"
#include "tools/mail_commands.h"

#include <QAction>
#include <QTest>

using testsupport::AppFixture;

class MailCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void linksAreFixed()
    {
        QCOMPARE(mail::BlankMessageLink, QStringLiteral("mailto:@"));
        QCOMPARE(mail::BlankMessageLink.size(), 8);
        QCOMPARE(mail::supportMessageLink(), QStringLiteral("mailto: ") + QStringLiteral(PATHLARK_SUPPORT_ADDRESS));
        // The build's placeholder sits on an example domain.
        QVERIFY(QStringLiteral(PATHLARK_SUPPORT_ADDRESS).contains(QLatin1Char('@')));
    }

    void menuItemsHandTheirLink_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("inTray");
        QTest::addColumn<QString>("link");
        const QString blank = QStringLiteral("mailto:@");
        const QString support = QStringLiteral("mailto: ") + QStringLiteral(PATHLARK_SUPPORT_ADDRESS);
        QTest::newRow("Mail menu Send Mail") << "RunMail" << false << blank;
        QTest::newRow("tray Send Mail") << "sendMail" << true << blank;
        QTest::newRow("Help menu Email Quillfern") << "EmailUs" << false << support;
        QTest::newRow("tray Send us feedback") << "Feedback" << true << support;
    }

    void menuItemsHandTheirLink()
    {
        QFETCH(QString, item);
        QFETCH(bool, inTray);
        QFETCH(QString, link);
        AppFixture f;
        f.writeSettings("[Startup]\nShow%20Tips%20at%20Startup=0\n");
        MainFrame *frame = f.loadFrame();
        if (!inTray)
            frame->menuItem(QStringLiteral("RestoreM"))->trigger();
        QCOMPARE(frame->isVisible(), !inTray);

        frame->menuItem(item)->trigger();
        QCOMPARE(f.fakes.links->opened.size(), 1);
        const QUrl opened = f.fakes.links->opened.first();
        QCOMPARE(opened.scheme(), QStringLiteral("mailto"));
        QCOMPARE(opened.toString(QUrl::FullyDecoded), link);
        // The command leaves the frame where it was.
        QCOMPARE(frame->isVisible(), !inTray);
        QVERIFY(f.fakes.messages->shown.isEmpty());
    }

    void withoutAMailProgramNothingHappens()
    {
        AppFixture f;
        f.writeSettings("[Startup]\nShow%20Tips%20at%20Startup=0\n");
        f.fakes.links->result = false;
        MainFrame *frame = f.loadFrame();
        for (const char *item : {"RunMail", "sendMail", "EmailUs", "Feedback"})
            frame->menuItem(QString::fromLatin1(item))->trigger();
        QCOMPARE(f.fakes.links->opened.size(), 4);
        QVERIFY(f.fakes.messages->shown.isEmpty());
        QCOMPARE(f.fakes.beeper->beeps, 0);
    }
};

PATHLARK_TEST(MailCommandsTest)

#include "test_mail_commands.moc"
