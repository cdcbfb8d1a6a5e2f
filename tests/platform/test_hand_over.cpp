// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-over of addresses to the running copy: the message, and a real
// receiver on a real local socket taking good messages, refusing bad ones,
// cutting off stalled and surplus senders, replacing a stale socket, leaving
// a live one alone and never talking to another user's.
#include "platform/hand_over.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using platform::AddressReceiver;
using platform::HandOver;
using platform::HandOverResult;
namespace handover = platform::handover;

namespace {

// Builds the start of a message alone, so that a test can announce a length that differs from what
// it sends after it. header(3) ends in the bytes 00 00 00 03.
QByteArray header(quint32 length)
{
    QByteArray bytes(handover::Magic);
    // The added bytes are undefined after resize, so the next line has to fill all of them: the
    // length goes in behind the four bytes of the magic, high byte first.
    bytes.resize(handover::HeaderBytes);
    qToBigEndian(length, bytes.data() + 4);
    return bytes;
}

// A well-formed message around a payload that need not be good itself. The length counts bytes,
// not letters, so a letter beyond ASCII adds more than one.
QByteArray message(const QByteArray &payload)
{
    return header(static_cast<quint32>(payload.size())) + payload;
}

// The sending copy blocks while it waits for the answer, as it does at its
// start; the receiver needs this thread's event loop meanwhile.
HandOverResult handOverFromAnotherThread(const QString &path, const QList<QUrl> &addresses)
{
    // Written by the sending thread and read here only after the join, so it needs no lock of its
    // own.
    std::optional<HandOverResult> result;
    // Set last in the thread and polled by this one meanwhile, hence atomic.
    std::atomic<bool> done = false;
    std::thread sender([&] {
        result = platform::handOverAddresses(path, addresses);
        done = true;
    });
    (void)testsupport::waitUntil([&] { return done.load(); }, 20000);
    // Joined even if the wait above ran out: the thread writes to locals of this function, and
    // destroying a thread that was not joined would end the program.
    sender.join();
    // Holds a value by now, since the join returns only once the thread has stored one.
    return *result;
}

// Writes bytes as a sender and returns the receiver's answer: its byte, or
// nothing when it closed the connection without one.
QByteArray sendRaw(const QString &path, const QByteArray &bytes)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    // A text of its own, because an empty answer already means that the receiver closed the
    // connection without a word.
    if (!socket.waitForConnected(2000))
        return QByteArrayLiteral("(no connection)");
    socket.write(bytes);
    (void)testsupport::waitUntil(
        [&] { return socket.bytesAvailable() > 0 || socket.state() == QLocalSocket::UnconnectedState; }, 10000);
    // Empty when the connection ended without an answer; a test that expects to be turned away
    // compares with just that.
    return socket.readAll();
}

// What a copy killed with SIGKILL leaves: a socket file nobody listens on.
bool makeStaleSocket(const QString &path)
{
    // The path has to be free, as bind fails on a name that exists; init() sees to that before
    // each test.
    const QByteArray name = QFile::encodeName(path);
    // Zeroed throughout, so the name copied in below is followed by its ending null byte.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // With >= one byte is kept for the ending null. On Linux sun_path has 108 bytes, so a name of
    // 107 still fits and one of 108 is refused.
    if (static_cast<size_t>(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind creates the socket file. Without a listen after it, a connection to that file is
    // refused.
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    // Closing the descriptor does not remove the file, which is how it goes stale.
    if (fd >= 0)
        ::close(fd);
    return bound;
}

// Two addresses, so that their order counts as well, the second with a blank and a letter beyond
// ASCII.
const QList<QUrl> Pages{QUrl(QStringLiteral("http://127.0.0.1:8000/a.html")),
                        QUrl(QStringLiteral("file:///tmp/a b/ä.html"))};

} // namespace

// Qt Test runs each private slot as a test, once for each row of its _data twin, with init() ahead
// of every run. The first tests only encode and decode; the later ones put a receiver on path()
// and talk to it through handOverFromAnotherThread() or sendRaw(). Spies and expected warnings are
// set up before the bytes that cause them are sent.
class HandOverTest : public QObject {
    Q_OBJECT

private:
    // One folder for the whole test object, so all tests share a single socket path and must not
    // find each other's file there.
    QTemporaryDir dir_;
    QString path() const { return dir_.filePath(QStringLiteral("pathlark.socket")); }

    // Call this before sending: the warning has to be expected by the time it is logged, and the
    // test fails if it never comes. The reason is put into the pattern as it is, so it is read as
    // a regular expression, and nothing ties it to the end of the line.
    void expectRefusal(const QString &why)
    {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^hand-over: refused a message: ") + why));
    }

private slots:
    // Clears away a socket file left by the run before. That there may be none is no error, so the
    // result is not looked at.
    void init() { QFile::remove(path()); }

    void messageCarriesAddressesWhole_data()
    {
        QTest::addColumn<QList<QUrl>>("addresses");
        QTest::newRow("one") << QList<QUrl>{QUrl(QStringLiteral("https://example.org/"))};
        QTest::newRow("file with blank and letter beyond ASCII") << Pages;
        // The payload holds one address to a line, so the %0A has to stay encoded on the way; as a
        // real line end it would cut the address in two.
        QTest::newRow("line end and non-ASCII host inside an address")
            << QList<QUrl>{QUrl(QStringLiteral("http://bücher.example/?q=a%0Ab")),
                           QUrl(QStringLiteral("https://example.org/#x"))};
    }
    void messageCarriesAddressesWhole()
    {
        QFETCH(QList<QUrl>, addresses);
        const QByteArray encoded = platform::encodeAddresses(addresses);
        const auto decoded = platform::decodeAddresses(encoded);
        QVERIFY2(decoded.ok(), qPrintable(decoded.message()));
        QCOMPARE(*decoded, addresses);
    }

    // The second column is a regular expression matched anywhere in the message, so it names only
    // the part that tells one refusal from another.
    void malformedMessagesSayWhy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        QTest::newRow("nothing") << QByteArray() << "does not start";
        // The size is given because the text holds null bytes; without it the array would end
        // after PLK1.
        QTest::newRow("short of a header") << QByteArray("PLK1\0\0", 6) << "does not start";
        // mid(4) drops the right start and keeps the length 00 00 00 03, so the first letter is
        // the only thing wrong.
        QTest::newRow("another start") << (QByteArray("XLK1") + header(3).mid(4) + "a:b") << "does not start";
        QTest::newRow("shorter than announced") << header(10) + "a:b" << "announces 10 bytes but holds 3";
        // The line end counts too: a, colon, b and the line end make 4 bytes against the 3
        // announced.
        QTest::newRow("longer than announced") << header(3) + "a:b\n" << "announces 3 bytes but holds 4";
        // Nothing follows the header, yet the bound is what gets named, not a payload of 0 bytes:
        // the bound is checked before the sizes are compared.
        QTest::newRow("more than the bound") << header(handover::MaxPayloadBytes + 1) << "more than the";
        QTest::newRow("not UTF-8") << message("http://a/\xff\xfe") << "not UTF-8";
        // C0 AF spells the slash in two bytes where UTF-8 allows only the one-byte form, so a
        // strict decoder has to refuse it.
        QTest::newRow("overlong UTF-8") << message("http://a/\xc0\xaf") << "not UTF-8";
        QTest::newRow("no address") << message("") << "no address";
        QTest::newRow("blank line") << message("https://a/\n\nhttps://b/") << "holds '', which";
        QTest::newRow("relative") << message("just words") << "holds 'just words'";
        // The bracket is never closed, so this is no valid address. In the expected text it is
        // escaped, or it would open a character class.
        QTest::newRow("invalid") << message("http://[::1/") << "holds 'http://\\[::1/'";
    }
    void malformedMessagesSayWhy()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        const auto decoded = platform::decodeAddresses(bytes);
        QVERIFY(!decoded.ok());
        QVERIFY2(decoded.message().contains(QRegularExpression(why)), qPrintable(decoded.message()));
    }

    void runningCopyTakesTheAddresses()
    {
        AddressReceiver receiver;
        QVERIFY(receiver.listen(path()).ok());
        // Only this user may even open the socket.
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path()).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        // The mask picks the rights of group and others: mode 0700 leaves 0, while 0755 would
        // leave 055 and fail.
        QCOMPARE(info.st_mode & 077, 0u);

        // Made before the sending, since a spy counts only the signals that come after it.
        QSignalSpy received(&receiver, &AddressReceiver::addressesReceived);
        const HandOverResult result = handOverFromAnotherThread(path(), Pages);
        QCOMPARE(result.outcome, HandOver::Delivered);
        // The sender has its answer already, but the signal may still be on its way, so this waits
        // for it.
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 5000);
        QCOMPARE(received.first().first().value<QList<QUrl>>(), Pages);
    }

    void nobodyListeningLetsTheNewCopyRun()
    {
        // No file at all here, and a file without a listener below; the sender must come to the
        // same outcome. Both calls can run on this thread, as no receiver needs its event loop.
        QCOMPARE(platform::handOverAddresses(path(), Pages).outcome, HandOver::NoCopyRunning);
        QVERIFY(makeStaleSocket(path()));
        QCOMPARE(platform::handOverAddresses(path(), Pages).outcome, HandOver::NoCopyRunning);
    }

    void malformedMessageIsRefusedAndLogged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        QTest::newRow("garbage") << QByteArrayLiteral("GET / HTTP/1.0\r\n\r\n") << "The message does not start";
        QTest::newRow("not UTF-8") << message("http://a/\xff") << "The message is not UTF-8";
        // Announced are 3 bytes, but a, colon, b, c are 4.
        QTest::newRow("bad length") << header(3) + "a:bc" << "The message announces 3 bytes but holds 4";
        // Refused from its header, before a byte of the rest is kept.
        QTest::newRow("announces a huge one") << header(0xffffffffu) + QByteArray(64 * 1024, 'x')
                                              << "The message announces 4294967295 bytes";
        // One byte past the bound of 262144, and this time really sent: with its header the
        // message comes to 262153 bytes.
        QTest::newRow("sends a huge one") << header(handover::MaxPayloadBytes + 1)
                + QByteArray(handover::MaxPayloadBytes + 1, 'x')
                                          << "The message announces 262145 bytes";
    }
    void malformedMessageIsRefusedAndLogged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        AddressReceiver receiver;
        QVERIFY(receiver.listen(path()).ok());
        QSignalSpy received(&receiver, &AddressReceiver::addressesReceived);
        expectRefusal(why);
        QCOMPARE(sendRaw(path(), bytes), QByteArray(1, handover::Refused));
        // The next copy is served as if nothing had happened.
        QCOMPARE(handOverFromAnotherThread(path(), Pages).outcome, HandOver::Delivered);
        // Exactly one signal, the good copy's: had the refused message been passed on as well,
        // there would be two.
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 5000);
        QCOMPARE(received.first().first().value<QList<QUrl>>(), Pages);
    }

    void stalledSenderNeitherBlocksNorStays()
    {
        AddressReceiver receiver;
        QVERIFY(receiver.listen(path()).ok());
        QSignalSpy received(&receiver, &AddressReceiver::addressesReceived);
        QLocalSocket stalled;
        stalled.connectToServer(path());
        QVERIFY(stalled.waitForConnected(2000));
        // 8 bytes of header and 8 of address make the 16 bytes in the warning below. The other 92
        // never come, so the receiver cannot finish this message.
        stalled.write(header(100) + "http://a");
        QVERIFY(stalled.waitForBytesWritten(2000));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cut off a sender that sent no whole "
                                                                             "message in 2000 ms \\(16 bytes\\)")));
        // Another copy is served while the first one stalls.
        QCOMPARE(handOverFromAnotherThread(path(), Pages).outcome, HandOver::Delivered);
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 5000);
        // The limit of 2000 ms plus 3000 to spare, so a slow machine does not fail the test.
        QVERIFY(testsupport::waitUntil([&] { return stalled.state() == QLocalSocket::UnconnectedState; },
                                       handover::ReceiveTimeoutMs + 3000));
        // Still one after the cut-off: the half message was dropped and not handed on.
        QCOMPARE(received.size(), 1);
    }

    void sendersBeyondTheBoundAreTurnedAway()
    {
        AddressReceiver receiver;
        QVERIFY(receiver.listen(path()).ok());
        // Held by pointer because a QLocalSocket can be neither copied nor moved, which a growing
        // vector would need.
        std::vector<std::unique_ptr<QLocalSocket>> stalled;
        for (int i = 0; i < handover::MaxSenders; ++i) {
            stalled.push_back(std::make_unique<QLocalSocket>());
            stalled.back()->connectToServer(path());
            QVERIFY(stalled.back()->waitForConnected(2000));
            // Half a header, which can be neither taken nor refused, so each of these keeps its
            // place until the time limit.
            stalled.back()->write("PLK1");
        }
        // The receiver takes connections in the order they came.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("turned a sender away")));
        // The message is a good one, so only the number of senders can be the reason for the empty
        // answer.
        QCOMPARE(sendRaw(path(), platform::encodeAddresses(Pages)), QByteArray());
        // Once the stalled ones are cut off, a copy gets through again.
        for (int i = 0; i < handover::MaxSenders; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cut off a sender")));
        QVERIFY(testsupport::waitUntil(
            [&] {
                return std::all_of(stalled.begin(), stalled.end(), [](const auto &socket) {
                    return socket->state() == QLocalSocket::UnconnectedState;
                });
            },
            handover::ReceiveTimeoutMs + 3000));
        QSignalSpy received(&receiver, &AddressReceiver::addressesReceived);
        QCOMPARE(handOverFromAnotherThread(path(), Pages).outcome, HandOver::Delivered);
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 5000);
    }

    void staleSocketIsReplaced()
    {
        QVERIFY(makeStaleSocket(path()));
        AddressReceiver receiver;
        // The same leftover file that a sender takes for no running copy must not keep a new
        // receiver from listening.
        const platform::Status listening = receiver.listen(path());
        QVERIFY2(listening.ok(), qPrintable(listening.message()));
        QSignalSpy received(&receiver, &AddressReceiver::addressesReceived);
        QCOMPARE(handOverFromAnotherThread(path(), Pages).outcome, HandOver::Delivered);
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 5000);
    }

    void liveCopyKeepsItsSocket()
    {
        AddressReceiver first;
        QVERIFY(first.listen(path()).ok());
        AddressReceiver second;
        const platform::Status listening = second.listen(path());
        QVERIFY(!listening.ok());
        QVERIFY(listening.message().contains(QStringLiteral("Another copy")));
        // The refused receiver must not be left half set up; the hand-over below then shows that
        // the path still leads to the first.
        QVERIFY(!second.isListening());
        QSignalSpy received(&first, &AddressReceiver::addressesReceived);
        QCOMPARE(handOverFromAnotherThread(path(), Pages).outcome, HandOver::Delivered);
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 5000);
    }

    void anotherUsersSocketIsNeverWrittenTo()
    {
        // Only root can start a process that changes to another user, and the check needs a
        // listener with a different owner.
        if (::geteuid() != 0)
            QSKIP("needs root to listen as another user");
        // A listener of user 65534 in a folder anyone may enter, noting
        // every byte it is sent.
        QTemporaryDir shared;
        // QTemporaryDir makes its folder for the owner alone, so the other user could not create a
        // socket in it without this.
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 0777) == 0);
        const QString socket = shared.filePath(QStringLiteral("s"));
        QProcess stranger;
        // Errors from Python go to the test's own error output, where they can be read and do not
        // mix with the lines compared below.
        stranger.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The group is given up before the user, since after setuid the right to change it is
        // gone. The line saying listening comes after the chmod, so the socket is open to everyone
        // when the test goes on.
        stranger.start(QStringLiteral("python3"),
                       {QStringLiteral("-c"),
                        QStringLiteral("import os, socket, sys\n"
                                       "os.setgid(65534); os.setuid(65534)\n"
                                       "s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen()\n"
                                       "os.chmod(sys.argv[1], 0o777)\n"
                                       "print('listening', flush=True)\n"
                                       "c, _ = s.accept(); c.settimeout(3)\n"
                                       "try: got = c.recv(100)\n"
                                       "except OSError: got = b''\n"
                                       "print('got', len(got), flush=True)\n"),
                        socket});
        QVERIFY(stranger.waitForReadyRead(10000));
        QCOMPARE(stranger.readLine().trimmed(), QByteArray("listening"));
        const HandOverResult result = platform::handOverAddresses(socket, Pages);
        // The same outcome as with nobody there, so only the message tells that the socket belongs
        // to someone else.
        QCOMPARE(result.outcome, HandOver::NoCopyRunning);
        QVERIFY2(result.message.contains(QStringLiteral("another user's")), qPrintable(result.message));
        QVERIFY(stranger.waitForFinished(10000));
        // The script prints this only after accept, so a connection was made and then carried no
        // byte, whether it was closed or ran into the 3 seconds.
        QCOMPARE(stranger.readAll().trimmed(), QByteArray("got 0"));
    }
};

PATHLARK_TEST(HandOverTest)

#include "test_hand_over.moc"
