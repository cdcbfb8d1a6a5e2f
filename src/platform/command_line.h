// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {

struct ProgramCommand {
    QString program;
    QStringList arguments;
};

// Splits a stored command line into a program and its arguments the way a
// user who typed it expects: quoted parts stay whole; where an unquoted
// program path holds blanks ("/opt/My Editor/edit file.txt"), the longest
// leading run of words that names an executable file is the program.
// Nothing for an empty line.
std::optional<ProgramCommand> splitProgramCommand(
    const QString &commandLine,
    const std::function<bool(const QString &)> &isExecutable = {});

} // namespace platform
