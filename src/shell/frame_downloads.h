// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Downloads of a web profile, reported in the main frame: the save dialog over
// the frame, progress on its status line, a failure in a message box. The
// browser windows' profile and the Navigator object's both use it.
class FrameHost;
class QObject;
class QWebEngineProfile;

void manageDownloadsInFrame(QWebEngineProfile *profile, FrameHost &frame, QObject *owner);
