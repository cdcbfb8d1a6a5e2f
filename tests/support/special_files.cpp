// SPDX-License-Identifier: GPL-3.0-or-later
#include "special_files.h"

#include <QFile>
#include <QLocalServer>

#include <sys/stat.h>

namespace testsupport {

// Puts an unusual file at path, so that a test can see how a reader copes with it.
bool makeSpecialFile(const QString &kind, const QString &path, QLocalServer &socketServer)
{
    if (kind == QLatin1String("FIFO"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == QLatin1String("socket")) {
        socketServer.setSocketOptions(QLocalServer::UserAccessOption);
        return socketServer.listen(path);
    }
    // The target need not exist, but the link fails when path is already taken.
    return QFile::link(kind, path);
}

} // namespace testsupport
