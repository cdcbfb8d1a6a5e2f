// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Downloads of the browser windows' profile: every one asks where to save it
// (in the folder the last one went to, at first the user's Downloads folder),
// reports its progress in the status bar and says clearly when it failed.
// Nothing is saved or opened unasked.
#include <QObject>

#include <functional>
#include <optional>

class QWebEngineDownloadRequest;
class QWebEngineProfile;

struct DownloadUi {
    std::function<std::optional<QString>(const QString &suggestedPath)> askSavePath;
    std::function<void(const QString &)> showStatus;
    std::function<void(const QString &)> showFailure;
};

class DownloadManager : public QObject {
    Q_OBJECT
public:
    DownloadManager(QWebEngineProfile *profile, DownloadUi ui, QObject *parent);

private:
    void requested(QWebEngineDownloadRequest *download);
    void progressed(QWebEngineDownloadRequest *download);
    void finished(QWebEngineDownloadRequest *download);

    DownloadUi ui_;
    QString lastFolder_; // where the user last saved a download; empty until then
};
