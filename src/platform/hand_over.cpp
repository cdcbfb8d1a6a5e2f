// SPDX-License-Identifier: GPL-3.0-or-later
#include "hand_over.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcPlatform, "pathlark.platform")

namespace platform {

using namespace handover;

namespace {

constexpr qsizetype MagicBytes = sizeof Magic - 1;
// How long starting to listen waits for a copy already at the socket.
constexpr int ProbeTimeoutMs = 1000;

// Whether the process at the other end of a connected local socket is this
// user's. The socket's user-only permissions keep others out already; this
// also keeps a copy from writing to a socket another user put in its way.
bool sameUser(qintptr descriptor)
{
#ifdef SO_PEERCRED
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && size == sizeof peer && peer.uid == ::geteuid();
#else
    Q_UNUSED(descriptor)
    return true;
#endif
}

quint32 announcedLength(const QByteArray &message)
{
    return qFromBigEndian<quint32>(message.constData() + MagicBytes);
}

// Whether the bytes that arrived so far are a whole message, could still
// become one, or never will (decodeAddresses then tells why).
enum class Progress { Partial, Whole, Bad };

Progress progressOf(const QByteArray &bytes)
{
    const qsizetype start = std::min(bytes.size(), MagicBytes);
    if (QByteArrayView(bytes).first(start) != QByteArrayView(Magic).first(start))
        return Progress::Bad;
    if (bytes.size() < HeaderBytes)
        return Progress::Partial;
    const quint32 length = announcedLength(bytes);
    if (length > MaxPayloadBytes || bytes.size() > HeaderBytes + length)
        return Progress::Bad;
    return bytes.size() == HeaderBytes + length ? Progress::Whole : Progress::Partial;
}

enum class Listener { Nobody, Ours, Stranger };

Listener listenerAt(const QString &path)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(ProbeTimeoutMs))
        // One too busy to take the connection in time is there all the same.
        return socket.error() == QLocalSocket::SocketTimeoutError ? Listener::Ours : Listener::Nobody;
    const bool ours = sameUser(socket.socketDescriptor());
    socket.abort();
    return ours ? Listener::Ours : Listener::Stranger;
}

// What one sender's connection has delivered so far.
struct Sender {
    QByteArray message;
    bool done = false; // answered, or cut off
};

} // namespace

QString handOverSocketPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/pathlark-%1.socket").arg(::geteuid());
}

QByteArray encodeAddresses(const QList<QUrl> &addresses)
{
    QByteArray payload;
    for (const QUrl &address : addresses) {
        if (!payload.isEmpty())
            payload += '\n';
        payload += address.toEncoded(QUrl::FullyEncoded);
    }
    QByteArray message(Magic, MagicBytes);
    message.resize(HeaderBytes);
    qToBigEndian(static_cast<quint32>(payload.size()), message.data() + MagicBytes);
    return message + payload;
}

Result<QList<QUrl>> decodeAddresses(const QByteArray &message)
{
    if (message.size() < HeaderBytes || !message.startsWith(Magic))
        return Status::failure(QStringLiteral("The message does not start as a hand-over message does."));
    const quint32 length = announcedLength(message);
    if (length > MaxPayloadBytes)
        return Status::failure(
            QStringLiteral("The message announces %1 bytes, more than the %2 allowed.").arg(length).arg(MaxPayloadBytes));
    if (message.size() - HeaderBytes != length)
        return Status::failure(QStringLiteral("The message announces %1 bytes but holds %2.")
                                   .arg(length)
                                   .arg(message.size() - HeaderBytes));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(QByteArrayView(message).sliced(HeaderBytes));
    if (utf8.hasError())
        return Status::failure(QStringLiteral("The message is not UTF-8 text."));
    if (text.isEmpty())
        return Status::failure(QStringLiteral("The message holds no address."));
    QList<QUrl> addresses;
    for (const QString &line : text.split(u'\n')) {
        const QUrl address(line, QUrl::StrictMode);
        if (line.isEmpty() || !address.isValid() || address.isRelative())
            return Status::failure(QStringLiteral("The message holds '%1', which is no address.").arg(line.left(80)));
        addresses.append(address);
    }
    return addresses;
}

HandOverResult handOverAddresses(const QString &socketPath, const QList<QUrl> &addresses, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    const auto left = [&] { return std::max(0, timeoutMs - static_cast<int>(clock.elapsed())); };
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) {
        if (socket.error() == QLocalSocket::SocketTimeoutError)
            return {HandOver::Failed, QStringLiteral("The running copy did not take the connection in time.")};
        return {HandOver::NoCopyRunning, {}};
    }
    if (!sameUser(socket.socketDescriptor())) {
        socket.abort();
        return {HandOver::NoCopyRunning,
                QStringLiteral("The socket %1 is another user's; nothing was sent to it.").arg(socketPath)};
    }
    socket.write(encodeAddresses(addresses));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(left()))
            return {HandOver::Failed, QStringLiteral("The running copy did not take the addresses: %1")
                                          .arg(socket.errorString())};
    }
    if (!socket.waitForReadyRead(left()))
        return {HandOver::Failed, QStringLiteral("The running copy did not answer.")};
    char reply = 0;
    if (!socket.getChar(&reply) || reply != Accepted)
        return {HandOver::Failed, QStringLiteral("The running copy refused the addresses.")};
    return {HandOver::Delivered, {}};
}

AddressReceiver::AddressReceiver(QObject *parent) : QObject(parent)
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &AddressReceiver::takeConnections);
}

AddressReceiver::~AddressReceiver()
{
    // The senders still connected go with the server, after this object's
    // own members: none of their handlers may run then.
    for (QLocalSocket *socket : server_.findChildren<QLocalSocket *>())
        socket->disconnect();
}

Status AddressReceiver::listen(const QString &socketPath)
{
    switch (listenerAt(socketPath)) {
    case Listener::Ours:
        return Status::failure(QStringLiteral("Another copy receives addresses at %1.").arg(socketPath));
    case Listener::Stranger:
        qCWarning(lcPlatform).noquote() << "hand-over: replacing a socket of another user at" << socketPath;
        break;
    case Listener::Nobody:
        break;
    }
    // Left by a copy that ended without taking it away (killed, or crashed).
    const QFileInfo left(socketPath);
    if (left.exists() || left.isSymLink())
        QLocalServer::removeServer(socketPath);
    if (!server_.listen(socketPath))
        return Status::failure(QStringLiteral("Cannot listen at %1: %2").arg(socketPath, server_.errorString()));
    return Status::success();
}

void AddressReceiver::takeConnections()
{
    while (QLocalSocket *socket = server_.nextPendingConnection()) {
        if (senders_ >= MaxSenders) {
            qCWarning(lcPlatform).noquote()
                << QStringLiteral("hand-over: turned a sender away; %1 are being served").arg(MaxSenders);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (!sameUser(socket->socketDescriptor())) {
            qCWarning(lcPlatform) << "hand-over: turned away a sender of another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++senders_;
        connect(socket, &QObject::destroyed, this, [this] { --senders_; });
        socket->setReadBufferSize(HeaderBytes + MaxPayloadBytes + 1);
        auto sender = std::make_shared<Sender>();
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);

        const auto answer = [socket, sender, deadline](char reply) {
            sender->done = true;
            deadline->stop();
            socket->write(&reply, 1);
            socket->disconnectFromServer();
        };
        const auto read = [this, socket, sender, answer] {
            if (sender->done) {
                socket->readAll();
                return;
            }
            sender->message += socket->read(HeaderBytes + MaxPayloadBytes + 1 - sender->message.size());
            if (progressOf(sender->message) == Progress::Partial)
                return;
            const Result<QList<QUrl>> addresses = decodeAddresses(sender->message);
            if (!addresses) {
                qCWarning(lcPlatform).noquote() << "hand-over: refused a message:" << addresses.message();
                answer(Refused);
                return;
            }
            answer(Accepted);
            // Opened once this handler is done with the connection: opening
            // windows may run events (a question, a page) of its own.
            QMetaObject::invokeMethod(
                this, [this, list = *addresses] { emit addressesReceived(list); }, Qt::QueuedConnection);
        };
        connect(deadline, &QTimer::timeout, socket, [socket, sender] {
            sender->done = true;
            qCWarning(lcPlatform).noquote()
                << QStringLiteral("hand-over: cut off a sender that sent no whole message in %1 ms (%2 bytes)")
                       .arg(ReceiveTimeoutMs)
                       .arg(sender->message.size());
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, socket, read);
        connect(socket, &QLocalSocket::disconnected, socket, [socket, sender] {
            if (!sender->done && !sender->message.isEmpty())
                qCWarning(lcPlatform).noquote()
                    << QStringLiteral("hand-over: a sender left before its message was whole (%1 bytes)")
                           .arg(sender->message.size());
            // One that sent nothing was a copy looking whether this one runs.
            socket->deleteLater();
        });
        deadline->start(ReceiveTimeoutMs);
        if (socket->bytesAvailable() > 0)
            read();
    }
}

} // namespace platform
