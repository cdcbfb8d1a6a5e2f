// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's command line: `pathlark [OPTION]... [URL|FILE]...`, with
// --help, --version and Qt's own options (which QApplication takes first).
#include <QList>
#include <QStringList>
#include <QUrl>

// The addresses the command line names, in its order. --help and --version
// print their text and end the process; so does an option the program does
// not know, with a message and status 1. A word that names no page is
// reported and left out, and the rest are opened all the same.
QList<QUrl> readProgramArguments(const QStringList &arguments, const QString &workingDirectory);

// The page one word of the command line names. A file or folder that exists
// (absolute, or relative to the caller's working directory) is that file, and
// so is a word written as a path ("/", "./" or "../" first) where nothing is
// yet; any other word is read as the address box reads it. Invalid when blank.
QUrl commandLineAddress(const QString &word, const QString &workingDirectory);
