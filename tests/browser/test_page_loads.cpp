// SPDX-License-Identifier: GPL-3.0-or-later
// Every load of a browser window ends: fifty windows opened at once on pages
// served on 127.0.0.1 (some on a port nobody listens on) each report their
// page or their error, and a local "page" that is a FIFO or a device ends
// with a page saying it could not be read instead of a load that never ends.
#include "app/main_frame.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "support/app_fixture.h"
#include "support/special_files.h"
#include "support/test_registry.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QLocalServer>
#include <QTcpServer>
#include <QTest>

#include <optional>
#include <vector>

using testsupport::AppFixture;

class PageLoadsTest : public QObject {
    Q_OBJECT

private slots:
    void fiftyWindowsAtOnceEachEndTheirLoad()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        QHttpServer server;
        server.route(QStringLiteral("/page/<arg>"), [](int n) {
            return QHttpServerResponse(
                "text/html", QStringLiteral("<!doctype html><title>Page %1</title><p>page %1").arg(n).toUtf8());
        });
        const quint16 port = server.listen(QHostAddress::LocalHost);
        QVERIFY(port != 0);
        // A port that was just free: nothing answers there.
        quint16 deadPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            deadPort = probe.serverPort();
        }

        constexpr int Windows = 50;
        std::vector<std::optional<bool>> outcome(Windows);
        std::vector<BrowserWindow *> windows;
        for (int i = 0; i < Windows; ++i) {
            BrowserWindow *window = testsupport::openBrowserWindow(frame);
            windows.push_back(window);
            connect(window->web()->page(), &QWebEnginePage::loadFinished, this, [&outcome, i](bool ok) {
                if (!outcome[i])
                    outcome[i] = ok;
            });
            const bool served = i % 10 != 9;
            QVERIFY(window->web()->Navigate(
                QStringLiteral("http://127.0.0.1:%1/page/%2").arg(served ? port : deadPort).arg(i)));
        }
        const auto ended = [&] {
            for (const auto &o : outcome)
                if (!o)
                    return false;
            return true;
        };
        QVERIFY(testsupport::waitUntil(ended, 120000));
        for (int i = 0; i < Windows; ++i) {
            const bool served = i % 10 != 9;
            QCOMPARE(*outcome[i], served);
            if (served)
                QCOMPARE(windows[i]->web()->LocationName(), QStringLiteral("Page %1").arg(i));
        }
    }

    void localPageThatIsNoFileEndsItsLoad_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "FIFO";
        QTest::newRow("link to /dev/zero") << "/dev/zero";
        QTest::newRow("socket") << "socket";
    }

    void localPageThatIsNoFileEndsItsLoad()
    {
        QFETCH(QString, kind);
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        const QString path = f.tempPath(QStringLiteral("page.html"));
        QLocalServer socketServer;
        QVERIFY(testsupport::makeSpecialFile(kind, path, socketServer));

        BrowserWindow *window = testsupport::openBrowserWindow(frame);
        std::optional<bool> finished;
        connect(window->web()->page(), &QWebEnginePage::loadFinished, this, [&finished](bool ok) { finished = ok; });
        QVERIFY(window->web()->Navigate(path));
        QVERIFY(testsupport::waitUntil(
            [&] { return finished == true; }, 30000));
        const QString text = testsupport::evaluate(window->web()->page(), QStringLiteral("document.body.innerText"))
                                 .toString();
        QCOMPARE(text, QStringLiteral("The file %1 could not be read.").arg(path));
        // The window goes on: a real page loads in it afterwards.
        QVERIFY(testsupport::loadAndWait(window->web(), f.writePage(QStringLiteral("ok.html"), QStringLiteral("OK"))));
        QCOMPARE(window->web()->LocationName(), QStringLiteral("OK"));
    }
};

PATHLARK_TEST(PageLoadsTest)

#include "test_page_loads.moc"
