// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lets file:, qrc:, data:, about: and loopback requests through and blocks the
// rest, noting what it blocked: the catalogue, the default start-up pages and
// the ICQ site are real sites, and no test may reach beyond 127.0.0.1.
#include <QList>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

namespace testsupport {

class LoopbackOnly : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
    static bool isLocal(const QUrl &url);
    QList<QUrl> blocked;
};

// Settings with every start-up page switched off and no tip window: a start-up
// that opens nothing but the frame. More INI text can follow in its sections.
QByteArray quietSettings(const QByteArray &more = QByteArray());

} // namespace testsupport
