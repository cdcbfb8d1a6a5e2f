// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace platform {
namespace {

bool isExecutableFile(const QString &path)
{
    if (path.contains(QLatin1Char('/'))) {
        const QFileInfo info(path);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(path).isEmpty();
}

} // namespace

std::optional<ProgramCommand> splitProgramCommand(const QString &commandLine,
                                                  const std::function<bool(const QString &)> &isExecutable)
{
    const QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty())
        return std::nullopt;
    const auto executable = isExecutable ? isExecutable : isExecutableFile;

    // Only an unquoted first word can be the start of a path with blanks. The
    // longest run wins even when a shorter one is a program too: with both
    // "/opt/My" and "/opt/My Dir/prog" executable, "/opt/My Dir/prog doc.txt"
    // means the second one.
    const QString trimmed = commandLine.trimmed();
    if (!trimmed.startsWith(QLatin1Char('"'))) {
        for (qsizetype n = words.size(); n > 1; --n) {
            const QString candidate = words.mid(0, n).join(QLatin1Char(' '));
            if (executable(candidate))
                return ProgramCommand{candidate, words.mid(n)};
        }
    }
    return ProgramCommand{words.first(), words.mid(1)};
}

} // namespace platform
