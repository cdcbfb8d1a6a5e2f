// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a file dialog opens. Given nothing, or a folder that no longer exists,
// Qt's dialogs open in the process's working directory, which for a program
// started from the desktop is its own install folder; nobody keeps files there.
#include <QString>
#include <QStringList>

namespace platform {

// The first of `folders` that is an existing folder, else the user's home
// folder; with `fileName` (when given) joined on, so the dialog offers it.
QString dialogStartPath(const QStringList &folders, const QString &fileName = {});

// The start for a dialog that remembers the last file chosen in it: that file,
// preselected, while its folder exists; else the home folder.
QString dialogStartForLastFile(const QString &lastFile);

} // namespace platform
