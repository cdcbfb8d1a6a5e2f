// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file in which the program keeps the browser windows a run has open, so
// that the next start can bring them back: each window's address, the
// category slot it fills, its place in the frame's inner area and whether it
// is maximised, which one is active, and whether the run that wrote it ended
// cleanly. What a page holds (its history, its forms) is not kept.
//
// The file comes from outside the program as far as a read is concerned: a
// user can edit it, a crash can cut it short, anyone may leave anything under
// its name. A read refuses all of that with a message and never takes more
// than MaxSessionFileBytes.
#include "status.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QUrl>

namespace platform {

inline constexpr qint64 MaxSessionFileBytes = 1024 * 1024;
// Each window restored is a page engine of its own: a file under the bound
// could still ask for ten thousand of them, which would leave the program
// unusable. Past this many the rest are left out.
inline constexpr qsizetype MostSessionWindows = 100;

struct SessionWindow {
    QUrl address;
    QString slot; // empty: a window of no category slot
    QRect geometry; // in the frame's inner area
    bool maximized = false;
    bool active = false;

    friend bool operator==(const SessionWindow &, const SessionWindow &) = default;
};

struct SessionRecord {
    QList<SessionWindow> windows; // in the order they were opened
    // A run that went by Exit, Quit or the frame's close box; a file that
    // says nothing of it belongs to a run that did not end.
    bool endedCleanly = false;

    friend bool operator==(const SessionRecord &, const SessionRecord &) = default;
};

// The addresses a session may open again: pages of the web and of the
// user's files. A script address, a data address or a browser-internal
// page in the file is not reopened, whoever wrote it there.
bool restorableAddress(const QUrl &address);

QByteArray sessionToBytes(const SessionRecord &session);
// A file's contents: a failure when they are no session file at all.
// Windows whose address may not be opened again, or whose entry is
// damaged, are left out, and the rest kept, up to MostSessionWindows; at
// most one stays active.
Result<SessionRecord> sessionFromBytes(const QByteArray &bytes);

// The file under path; a missing file is an empty session that ended
// cleanly (the first start, or a file the user removed).
Result<SessionRecord> readSessionFile(const QString &path);
// Written whole or not at all: into a file beside it, flushed to the disk,
// then renamed over the old one, so a crash mid-write leaves the last
// session intact.
Status writeSessionFile(const QString &path, const SessionRecord &session);

} // namespace platform
