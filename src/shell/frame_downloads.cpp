// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/frame_downloads.h"

#include "browser/downloads.h"
#include "shell/app_context.h"
#include "shell/frame_host.h"

// The three callbacks hold the frame by reference, so it must outlive their last call. The manager
// is not returned; it is handed the owner instead. Services are looked up at each call, not
// captured here. The save dialog's answer goes straight back to the manager that asked.
void manageDownloadsInFrame(QWebEngineProfile *profile, FrameHost &frame, QObject *owner)
{
    new DownloadManager(
        profile,
        DownloadUi{[&frame](const QString &suggested) {
                       return frame.context().services().files->saveFile(
                           frame.frameWindow(), QObject::tr("Save Download As"), suggested);
                   },
                   [&frame](const QString &text) { frame.setStatusText(text); },
                   [&frame](const QString &text) {
                       platform::MessageRequest request;
                       request.text = text;
                       request.icon = platform::MessageIcon::Exclamation;
                       frame.context().services().messages->show(frame.frameWindow(), request);
                   }},
        owner);
}
