// SPDX-License-Identifier: GPL-3.0-or-later
#include "loopback_only.h"

#include <QHostAddress>

namespace testsupport {

// Decides whether a request may go out, and builds the settings text of a quiet start. The listed
// schemes pass without a look at the host; with other schemes the host must be localhost or a
// loopback address.
bool LoopbackOnly::isLocal(const QUrl &url)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("file") || scheme == QLatin1String("qrc") || scheme == QLatin1String("data")
        || scheme == QLatin1String("about") || scheme == QLatin1String("blob"))
        return true;
    const QHostAddress host(url.host());
    // A host name does not parse as an address and leaves host null, so it is refused without a
    // lookup.
    return url.host() == QLatin1String("localhost") || (!host.isNull() && host.isLoopback());
}

void LoopbackOnly::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (isLocal(info.requestUrl()))
        return;
    blocked.append(info.requestUrl());
    info.block(true);
}

QByteArray quietSettings(const QByteArray &more)
{
    return QByteArray("[Startup]\nc1=0\nc2=0\nc3=0\nc4=0\nc5=0\nc6=0\nc99=0\nShow%20Tips%20at%20Startup=0\n") + more;
}

} // namespace testsupport
