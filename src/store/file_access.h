// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether this program may write a file or folder. The superuser passes every
// access() check, yet a store or folder without any write bit was made
// read-only on purpose (an installed copy, a user's chmod): the program treats
// it as read-only for everyone, so running as root behaves like running as
// the user.
#include <QString>

#include <optional>

#include <sys/types.h>

namespace db {

bool isWritableForUs(const QString &path);

// Whether a store's name leads to a regular file. SQLite opens without
// O_NONBLOCK, so a FIFO in a store's place would hold the program for good,
// and a device would feed it bytes that never end.
bool isRegularStoreFile(const QString &path);

// Which file a path names: a store renamed over, or removed and made again,
// is another file, even where its name and size are the same.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity &other) const { return device == other.device && inode == other.inode; }
};
std::optional<FileIdentity> identityOf(const QString &path);

} // namespace db
