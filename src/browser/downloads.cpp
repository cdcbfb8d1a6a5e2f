// SPDX-License-Identifier: GPL-3.0-or-later
#include "downloads.h"

#include "platform/dialog_start.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

// Takes each download the profile announces from the question to its end. requested either cancels
// it or sets its folder and name, joins its signals and accepts it; progressed and finished then
// turn the request's own numbers and state into text for the callbacks in ui_. These are called
// without a check, so all three must be set.
DownloadManager::DownloadManager(QWebEngineProfile *profile, DownloadUi ui, QObject *parent)
    : QObject(parent), ui_(std::move(ui))
{
    connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadManager::requested);
}

void DownloadManager::requested(QWebEngineDownloadRequest *download)
{
    // The folder the last download went to, else the Downloads folder, else home.
    const QString start = platform::dialogStartPath(
        {lastFolder_, QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)},
        download->downloadFileName());
    const auto chosen = ui_.askSavePath(start);
    // No value and an empty path both count as a refusal, and lastFolder_ keeps the folder it had.
    if (!chosen || chosen->isEmpty()) {
        download->cancel();
        return;
    }
    const QFileInfo target(*chosen);
    lastFolder_ = target.absolutePath();
    // Folder and name go in before accept, because the engine takes them only while the request
    // still waits for its answer.
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this, [this, download] { progressed(download); });
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, download] { finished(download); });
    download->accept();
}

void DownloadManager::progressed(QWebEngineDownloadRequest *download)
{
    const QLocale locale;
    const qint64 total = download->totalBytes();
    const QString received = locale.formattedDataSize(download->receivedBytes());
    // The total is -1 while the server has not told the size; then only the received amount is
    // shown.
    ui_.showStatus(total > 0 ? tr("Downloading %1: %2 of %3")
                                   .arg(download->downloadFileName(), received, locale.formattedDataSize(total))
                             : tr("Downloading %1: %2").arg(download->downloadFileName(), received));
}

void DownloadManager::finished(QWebEngineDownloadRequest *download)
{
    const QString path = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
    switch (download->state()) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        ui_.showStatus(tr("Downloaded %1").arg(path));
        break;
    case QWebEngineDownloadRequest::DownloadCancelled:
        ui_.showStatus(tr("Download of %1 cancelled").arg(download->downloadFileName()));
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        ui_.showStatus(tr("Download of %1 failed").arg(download->downloadFileName()));
        // A failure is told twice, briefly in the status and here with path and reason; a
        // cancelled download gets the status text alone.
        ui_.showFailure(tr("The download of %1 failed: %2").arg(path, download->interruptReasonString()));
        break;
    default:
        break;
    }
}
