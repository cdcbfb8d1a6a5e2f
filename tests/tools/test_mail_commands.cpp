// SPDX-License-Identifier: GPL-3.0-or-later
// Mail commands: the four menu items hand the blank-message link or the
// support link to the desktop, from the frame's menus and from the tray menu
// while the frame is hidden, and a desktop that cannot open them shows nothing.
#include "app/main_frame.h"
#include "build_config.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"

#include <QAction>
#include <QTest>

using testsupport::AppFixture;

class MailCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // The support link reaches the mail program as a message to one mailbox:
    // the blank after the colon is the link's own, the address the build's.
    void supportLinkAddressesOneMailbox()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        frame->menuItem(QStringLiteral("EmailUs"))->trigger();
        QCOMPARE(f.fakes.links->opened.size(), 1);
        const QUrl link = f.fakes.links->opened.first();
        QVERIFY(link.isValid());
        const QString to = link.path(QUrl::FullyDecoded);
        QVERIFY2(to.startsWith(QLatin1Char(' ')), qPrintable(to));
        const QStringList parts = to.trimmed().split(QLatin1Char('@'));
        QCOMPARE(parts.size(), 2);
        QVERIFY2(!parts[0].isEmpty() && parts[1].contains(QLatin1Char('.')), qPrintable(to));
        QVERIFY2(!to.trimmed().contains(QLatin1Char(' ')), qPrintable(to));
    }

    void menuItemsHandTheirLink_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("inTray");
        QTest::addColumn<QString>("link");
        // What the desktop hands the mail program: the blank travels encoded.
        QTest::addColumn<QByteArray>("sent");
        const QString blank = QStringLiteral("mailto:@");
        const QString support = QStringLiteral("mailto: ") + QStringLiteral(PATHLARK_SUPPORT_ADDRESS);
        const QByteArray supportSent = QByteArray("mailto:%20") + PATHLARK_SUPPORT_ADDRESS;
        QTest::newRow("Mail menu Send Mail") << "RunMail" << false << blank << QByteArray("mailto:@");
        QTest::newRow("tray Send Mail") << "sendMail" << true << blank << QByteArray("mailto:@");
        QTest::newRow("Help menu Email Quillfern") << "EmailUs" << false << support << supportSent;
        QTest::newRow("tray Send us feedback") << "Feedback" << true << support << supportSent;
    }

    void menuItemsHandTheirLink()
    {
        QFETCH(QString, item);
        QFETCH(bool, inTray);
        QFETCH(QString, link);
        QFETCH(QByteArray, sent);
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
        QCOMPARE(opened.toEncoded(), sent);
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
