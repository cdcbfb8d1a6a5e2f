// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_start.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString dialogStartPath(const QStringList &folders, const QString &fileName)
{
    QString folder = QDir::homePath();
    for (const QString &candidate : folders) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir()) {
            folder = candidate;
            break;
        }
    }
    return fileName.isEmpty() ? folder : QDir(folder).filePath(fileName);
}

QString dialogStartForLastFile(const QString &lastFile)
{
    if (lastFile.isEmpty())
        return dialogStartPath({});
    // A bare name is resolved against the working directory here.
    const QFileInfo last(lastFile);
    return dialogStartPath({last.absolutePath()}, last.fileName());
}

} // namespace platform
