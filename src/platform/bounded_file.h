// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a file the program looks for beside itself (the tips, a store, a
// page of its own) without trusting what sits under the name. A link to
// /dev/zero reports size 0 and never ends; a FIFO blocks open() until a
// writer comes; a file that someone appends to while it is read has no size
// that holds. Each of these is refused the same way an unreadable file is,
// and no read ever takes more than the size the file had when it was opened.
#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

enum class FileProblem {
    Missing,       // nothing under the name (or a dangling link)
    NotRegular,    // a directory, device, FIFO or socket
    TooLarge,      // larger than the reader allows
    Changed,       // grew, shrank or was swapped while it was read
    Unreadable,    // no permission, or the system failed to read it
};

// Nothing when the name leads (through any links) to a regular file; found
// without opening it, so a device or FIFO is never touched.
std::optional<FileProblem> regularFileProblem(const QString &path);

struct FileContents {
    QByteArray bytes;
    std::optional<FileProblem> problem; // bytes are empty when set
};

// The whole of a regular file of at most maxBytes bytes: checked before it is
// opened, opened without blocking, checked again on the open descriptor, and
// read with a bound of the size it had then.
FileContents readRegularFile(const QString &path, qint64 maxBytes);

} // namespace platform
