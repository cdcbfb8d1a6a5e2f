// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/file_access.h"

#include "platform/bounded_file.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace db {

// Answers questions about a path from what the file system reports, keeping no state; stat()
// follows symbolic links, and a path it cannot examine counts as not writable and has no identity.
bool isWritableForUs(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        return false;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    // A folder needs search permission too: without it no file inside can be created or opened.
    const int wanted = S_ISDIR(info.st_mode) ? (W_OK | X_OK) : W_OK;
    return ::access(native.constData(), wanted) == 0;
}

bool isRegularStoreFile(const QString &path)
{
    return !platform::regularFileProblem(path);
}

std::optional<FileIdentity> identityOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

} // namespace db
