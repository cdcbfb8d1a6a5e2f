// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a hostile user can put under a file name the program reads: a FIFO, a
// socket, or a link to a device or any other path.
#include <QString>

class QLocalServer;

namespace testsupport {

// Makes path a FIFO ("FIFO"), a listening socket ("socket", kept open by
// socketServer) or a symbolic link to the path kind names ("/dev/zero").
bool makeSpecialFile(const QString &kind, const QString &path, QLocalServer &socketServer);

} // namespace testsupport
