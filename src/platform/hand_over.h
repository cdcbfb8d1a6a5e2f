// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Addresses handed from a new copy of the program to the one already running,
// over a local socket of the user's own. A link clicked in another program
// starts `pathlark URL`; when a copy runs, that start gives it the address and
// ends, and the running copy opens it.
//
// A message is "PLK1", the length of what follows as a 32-bit big-endian
// number, and the addresses, fully encoded (ASCII), one per line. The
// receiver answers one byte: Accepted or Refused.
#include "status.h"

#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QUrl>

namespace platform {
namespace handover {

inline constexpr char Magic[] = "PLK1";
inline constexpr qsizetype HeaderBytes = 8; // the magic and the length
// Far more than any command line holds, and a bound on what a stray or
// hostile writer can make the receiver keep.
inline constexpr qsizetype MaxPayloadBytes = 256 * 1024;
// A sender has this long to deliver its message whole; then it is cut off,
// so that one that stalls never holds the receiver.
inline constexpr int ReceiveTimeoutMs = 2000;
// Senders served at once; a further one is turned away until one is done.
inline constexpr int MaxSenders = 8;
inline constexpr char Accepted = 'A';
inline constexpr char Refused = 'R';

} // namespace handover

// The socket the running copy listens on: in the user's runtime directory
// (private to the user), and named after the user as well, for a system
// without one, where the temporary directory stands in.
QString handOverSocketPath();

QByteArray encodeAddresses(const QList<QUrl> &addresses);
// The addresses of one whole message, or why it is none: a wrong start, a
// length other than the bytes that follow, more than the bound, text that is
// not UTF-8, an empty or relative address, or no address at all.
Result<QList<QUrl>> decodeAddresses(const QByteArray &message);

enum class HandOver {
    Delivered,     // the running copy took the addresses
    NoCopyRunning, // nobody of this user listens at the socket (or none is there)
    Failed,        // a copy is there but did not take them: see the message
};

struct HandOverResult {
    HandOver outcome;
    QString message; // why, when not delivered
};

// Gives the addresses to the copy listening at the path and waits, at most
// timeoutMs, for its answer. Blocking: it runs at the start of a process,
// before its event loop. A socket whose listener is another user is never
// written to.
HandOverResult handOverAddresses(const QString &socketPath, const QList<QUrl> &addresses, int timeoutMs = 5000);

// The running copy's end: takes messages from copies of the same user and
// reports the addresses of each well-formed one. Whatever else arrives is
// logged and dropped; no sender can hold it past the receive timeout or make
// it keep more than the bound.
class AddressReceiver : public QObject {
    Q_OBJECT
public:
    explicit AddressReceiver(QObject *parent = nullptr);
    ~AddressReceiver() override;

    // Listens at the path. A socket there that nobody answers on (left by a
    // copy that was killed) is replaced; one a copy of this user answers on
    // is left to it, and a failure says so.
    Status listen(const QString &socketPath);
    bool isListening() const { return server_.isListening(); }
    QString socketPath() const { return server_.fullServerName(); }

signals:
    void addressesReceived(const QList<QUrl> &addresses);

private:
    void takeConnections();

    QLocalServer server_;
    int senders_ = 0;
};

} // namespace platform
