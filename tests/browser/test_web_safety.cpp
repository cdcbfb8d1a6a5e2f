// SPDX-License-Identifier: GPL-3.0-or-later
// Downloads, certificate errors, logins and permission requests, against a
// server of the test's own on 127.0.0.1.
#include "app/main_frame.h"
#include "app/status_panel.h"
#include "browser/browser_window.h"
#include "browser/downloads.h"
#include "browser/web_view.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineProfile>

using testsupport::AppFixture;
using testsupport::openBrowserWindow;

namespace {

// Serves a few pages from a local HTTP server and checks how the browser handles downloads,
// certificate errors, permission requests and logins. The routes and the port are set up once in
// initTestCase(), and local() builds its addresses from that port, so nothing can navigate before
// it has run. One test drives DownloadManager directly through callbacks; the others open a
// browser window in a frame whose dialogs are fakes. Those queue an answer before navigating, wait
// for a title, a panel text or a signal, then check what the fake was asked.
const QByteArray DownloadBody = QByteArray(3 * 1024 * 1024, 'd');

// The pointer is kept by the /private handler and written through on each request there, so its
// target must stay valid for as long as the server answers.
void addRoutes(QHttpServer &server, QByteArray *lastAuthorization)
{
    server.route("/", [] {
        return QHttpServerResponse("text/html", "<!doctype html><title>Served</title><p>served page</p>");
    });
    server.route("/report.txt", [] {
        QHttpServerResponse response("application/octet-stream", DownloadBody);
        // "attachment" makes the engine download the body instead of showing it, and the file name
        // given here is the one the tests expect in the suggested path.
        response.addHeader("Content-Disposition", "attachment; filename=\"report.txt\"");
        return response;
    });
    // The title carries the outcome to the test: it starts as "waiting" and becomes the string the
    // permission promise resolves to. Loopback addresses count as trustworthy, so the request
    // works without https.
    server.route("/ask", [] {
        return QHttpServerResponse(
            "text/html", "<!doctype html><title>waiting</title><script>"
                         "Notification.requestPermission().then(p => { document.title = p; });</script>");
    });
    // A request without the header stores an empty value, so the field describes the latest
    // request and not the latest login.
    server.route("/private", [lastAuthorization](const QHttpServerRequest &request) {
        const QByteArray authorization = request.value("Authorization");
        *lastAuthorization = authorization;
        // Basic authentication sends the Base64 form of "user:password". The space inside the
        // password shows that it arrives whole.
        if (authorization == "Basic " + QByteArray("ann:s3cret pass").toBase64())
            return QHttpServerResponse("text/html", "<!doctype html><title>Inside</title>");
        QHttpServerResponse refused("text/html", "<!doctype html><title>Refused</title>",
                                    QHttpServerResponse::StatusCode::Unauthorized);
        // Without this challenge a 401 gives the browser nothing to ask a login for. The realm is
        // the word the login test looks for in the prompt.
        refused.addHeader("WWW-Authenticate", "Basic realm=\"Staff\"");
        return refused;
    });
}

} // namespace

class WebSafetyTest : public QObject {
    Q_OBJECT

private:
    QHttpServer server_;
    quint16 port_ = 0;
    QByteArray lastAuthorization_;

    QUrl local(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path));
    }

private slots:
    void initTestCase()
    {
        addRoutes(server_, &lastAuthorization_);
        // With no port named the system picks a free one, so parallel runs do not collide; 0 means
        // that listening failed.
        port_ = server_.listen(QHostAddress::LocalHost);
        QVERIFY(port_ != 0);
    }

    void downloadAsksWhereAndShowsProgress()
    {
        QTemporaryDir dir;
        QWebEngineProfile profile; // off the record: nothing of the test stays on disk
        QStringList statuses;
        QStringList suggested;
        QStringList failures;
        const QString target = dir.filePath(QStringLiteral("saved here.txt"));
        // Declared after the profile and the lists, so it is destroyed before them, while
        // everything the callbacks refer to still exists.
        QObject owner;
        // The callbacks are, in order, the question where to save, the progress text and the
        // failure text. The first answers with a name unlike the suggested one, so the checks
        // below can tell the two apart.
        new DownloadManager(&profile,
                            DownloadUi{[&](const QString &path) {
                                           suggested << path;
                                           return std::optional<QString>(target);
                                       },
                                       [&](const QString &text) { statuses << text; },
                                       [&](const QString &text) { failures << text; }},
                            &owner);
        // A page must be gone before its profile; being declared later, it is destroyed earlier.
        QWebEnginePage page(&profile);
        page.load(local(QStringLiteral("/report.txt")));
        // "Downloading" does not match this prefix, as the two words part after "Download", so the
        // wait ends only on the finished status.
        QTRY_VERIFY_WITH_TIMEOUT(!statuses.isEmpty() && statuses.last().startsWith(QLatin1String("Downloaded")), 20000);
        QCOMPARE(suggested.size(), 1);
        QVERIFY(suggested.first().endsWith(QLatin1String("/report.txt")));
        // Either name is accepted here, the server's or the chosen one; only the final status must
        // give the full target path.
        QVERIFY(statuses.first().startsWith(QLatin1String("Downloading report.txt")) ||
                statuses.first().startsWith(QLatin1String("Downloading saved here.txt")));
        QCOMPARE(statuses.last(), QStringLiteral("Downloaded %1").arg(target));
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Compares all 3 * 1024 * 1024 = 3145728 bytes, so a file cut short fails even though its
        // status said it was done.
        QCOMPARE(saved.readAll(), DownloadBody);
        QVERIFY(failures.isEmpty());
    }

    void refusedDownloadLeavesNoFile()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        BrowserWindow *w = openBrowserWindow(frame);
        // No save answer is queued yet, which the fake treats as the user cancelling.
        QVERIFY(w->web()->Navigate(local(QStringLiteral("/report.txt")).toString()));
        QTRY_COMPARE_WITH_TIMEOUT(f.fakes.files->suggestedSavePaths.size(), 1, 20000); // asked, and cancelled
        const QString refused = f.fakes.files->suggestedSavePaths.first();

        // Through the frame, the answer decides where it goes and the panel tells.
        const QString target = f.tempPath(QStringLiteral("report.txt"));
        // If both paths were the same, the check at the end would find the file that the second
        // download rightly wrote.
        QVERIFY(target != refused);
        f.fakes.files->saveAnswers.push_back(target);
        QVERIFY(w->web()->Navigate(local(QStringLiteral("/report.txt")).toString()));
        QTRY_COMPARE_WITH_TIMEOUT(frame->panel1()->text(), QStringLiteral("Downloaded %1").arg(target), 20000);
        QCOMPARE(QFileInfo(target).size(), DownloadBody.size());
        // The refused one would have been written by the time the second,
        // later download is.
        QVERIFY(!QFile::exists(refused));
    }

    // The save dialog opens in the Downloads folder (home when there is none),
    // never the working directory; then where the user last saved one.
    void nextDownloadStartsWhereTheLastWent()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        BrowserWindow *w = openBrowserWindow(frame);
        const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        const QString first = QFileInfo(downloads).isDir() ? downloads : QDir::homePath();
        QDir chosenFolder(f.tempPath(QStringLiteral("kept here")));
        // mkpath(".") creates the folder itself, which must exist before a download can be saved
        // into it.
        QVERIFY(chosenFolder.mkpath(QStringLiteral(".")));
        // The name differs from the server's, so the second suggestion shows that the folder is
        // remembered while the file name still comes from the server.
        const QString target = chosenFolder.filePath(QStringLiteral("renamed.txt"));
        f.fakes.files->saveAnswers.push_back(target);
        QVERIFY(w->web()->Navigate(local(QStringLiteral("/report.txt")).toString()));
        QTRY_COMPARE_WITH_TIMEOUT(frame->panel1()->text(), QStringLiteral("Downloaded %1").arg(target), 20000);
        // Comparing the whole list also proves that there was just one question so far.
        QCOMPARE(f.fakes.files->suggestedSavePaths,
                 QStringList{QDir(first).filePath(QStringLiteral("report.txt"))});
        QCOMPARE(f.fakes.files->saveTitles, QStringList{QStringLiteral("Save Download As")});

        QVERIFY(w->web()->Navigate(local(QStringLiteral("/report.txt")).toString())); // asked, and cancelled
        QTRY_COMPARE_WITH_TIMEOUT(f.fakes.files->suggestedSavePaths.size(), 2, 20000);
        QCOMPARE(f.fakes.files->suggestedSavePaths.last(), chosenFolder.filePath(QStringLiteral("report.txt")));
    }

    void certificateErrorIsRefusedUnlessAccepted()
    {
        QTemporaryDir dir;
        const QString key = dir.filePath(QStringLiteral("key.pem"));
        const QString cert = dir.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        // Makes a self-signed certificate, which no authority vouches for, so the engine reports
        // an error. The openssl program must be on the path; -nodes leaves the key without a
        // passphrase, so it can be read below.
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-days", "1",
                       "-keyout", key, "-out", cert});
        QVERIFY(openssl.waitForFinished(30000));
        QCOMPARE(openssl.exitCode(), 0);
        QFile certFile(cert), keyFile(key);
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        QHttpServer secure;
        secure.route("/", [] { return QHttpServerResponse("text/html", "<!doctype html><title>Secure</title>"); });
        // Has to come before listen(), so that the port speaks TLS from its first connection.
        secure.sslSetup(QSslCertificate(certFile.readAll()), QSslKey(keyFile.readAll(), QSsl::Rsa));
        const quint16 port = secure.listen(QHostAddress::LocalHost);
        QVERIFY(port != 0);
        const QString address = QStringLiteral("https://127.0.0.1:%1/").arg(port);

        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        BrowserWindow *w = openBrowserWindow(frame);
        f.fakes.messages->answers.push_back(platform::MessageAnswer::No);
        // The spy is connected before navigating, so a quick failure cannot slip past it.
        QSignalSpy refused(w->web()->page(), &QWebEnginePage::loadFinished);
        QVERIFY(w->web()->Navigate(address));
        QVERIFY(refused.wait(20000));
        QCOMPARE(refused.first().first().toBool(), false);
        QCOMPARE(f.fakes.messages->shown.size(), 1);
        // Refers into the fake's list, so it is used only before the next navigation, which may
        // add to that list.
        const platform::MessageRequest &question = f.fakes.messages->shown.first();
        QVERIFY(question.text.contains(QStringLiteral("127.0.0.1")));
        QCOMPARE(question.buttons, platform::MessageButtons::YesNo);
        QCOMPARE(question.defaultButton, 1);
        QVERIFY(w->web()->title() != QLatin1String("Secure"));

        f.fakes.messages->answers.push_back(platform::MessageAnswer::Yes);
        QSignalSpy accepted(w->web()->page(), &QWebEnginePage::loadFinished);
        // The query makes this a different address from the one refused, while the server's "/"
        // route still matches it.
        QVERIFY(w->web()->Navigate(address + QStringLiteral("?again")));
        QTRY_COMPARE_WITH_TIMEOUT(w->web()->title(), QStringLiteral("Secure"), 20000);
    }

    void permissionIsAskedAndRefusedByDefault_data()
    {
        // The results are the words the Notification API itself uses, as the page copies them into
        // its title.
        QTest::addColumn<bool>("allow");
        QTest::addColumn<QString>("result");
        QTest::newRow("refused") << false << QStringLiteral("denied");
        QTest::newRow("allowed") << true << QStringLiteral("granted");
    }

    void permissionIsAskedAndRefusedByDefault()
    {
        QFETCH(bool, allow);
        QFETCH(QString, result);
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();
        BrowserWindow *w = openBrowserWindow(frame);
        // Queued before navigating, because the page's script asks as soon as it runs.
        f.fakes.messages->answers.push_back(allow ? platform::MessageAnswer::Yes : platform::MessageAnswer::No);
        QVERIFY(w->web()->Navigate(local(QStringLiteral("/ask")).toString()));
        QTRY_COMPARE_WITH_TIMEOUT(w->web()->title(), result, 20000);
        QCOMPARE(f.fakes.messages->shown.size(), 1);
        QVERIFY(f.fakes.messages->shown.first().text.contains(QStringLiteral("notifications")));
        QCOMPARE(f.fakes.messages->shown.first().defaultButton, 1);
    }

    void loginIsAskedAndNeverStored()
    {
        AppFixture f;
        f.writeSettings(testsupport::quietSettings());
        MainFrame *frame = f.loadFrame();

        // Cancelled: the site's refusal is shown, nothing else happens.
        BrowserWindow *first = openBrowserWindow(frame);
        // With no credentials queued the prompt counts as cancelled, and the body of the 401
        // answer is shown.
        QVERIFY(first->web()->Navigate(local(QStringLiteral("/private")).toString()));
        QTRY_COMPARE_WITH_TIMEOUT(first->web()->title(), QStringLiteral("Refused"), 20000);
        QCOMPARE(f.fakes.logins->texts.size(), 1);
        QVERIFY(f.fakes.logins->texts.first().contains(QStringLiteral("Staff")));

        BrowserWindow *second = openBrowserWindow(frame);
        f.fakes.logins->answers.push_back(platform::Credentials{QStringLiteral("ann"), QStringLiteral("s3cret pass")});
        QVERIFY(second->web()->Navigate(local(QStringLiteral("/private?again")).toString()));
        QTRY_COMPARE_WITH_TIMEOUT(second->web()->title(), QStringLiteral("Inside"), 20000);
        // One prompt for each window: the cancelled one left nothing behind that could answer the
        // second.
        QCOMPARE(f.fakes.logins->texts.size(), 2);
        QCOMPARE(lastAuthorization_, "Basic " + QByteArray("ann:s3cret pass").toBase64());
        QFile settings(f.settingsPath());
        // No settings file at all is fine too, since then nothing was written.
        if (settings.open(QIODevice::ReadOnly))
            QVERIFY(!settings.readAll().contains("s3cret"));
    }
};

PATHLARK_TEST(WebSafetyTest)
#include "test_web_safety.moc"
