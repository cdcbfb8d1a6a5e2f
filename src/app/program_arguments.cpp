// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_arguments.h"

#include "browser/web_view.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

// Turns command-line words into page addresses. The parser separates options from words, then
// commandLineAddress decides for each word between a local file and an address, and an invalid
// QUrl from it marks a word to drop. Relative paths follow the directory passed in, not the
// process's own.
QList<QUrl> readProgramArguments(const QStringList &arguments, const QString &workingDirectory)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Pathlark, a desktop internet manager: every page in a browser window inside one main "
                       "window.\nEach address or file given opens in a browser window of its own; when Pathlark "
                       "is already running, that copy opens them and this one ends at once."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("URL|FILE"),
                                 QStringLiteral("Web addresses (a scheme-less one as the address box reads it) "
                                                "or local files to open."),
                                 QStringLiteral("[URL|FILE]..."));
    // Takes the first entry for the program's name and skips it, so the list must begin with one.
    parser.process(arguments);

    QList<QUrl> addresses;
    for (const QString &word : parser.positionalArguments()) {
        const QUrl address = commandLineAddress(word, workingDirectory);
        if (address.isValid())
            addresses.append(address);
        else
            std::fprintf(stderr, "pathlark: \"%s\" names no page; it is left out.\n", qPrintable(word));
    }
    return addresses;
}

QUrl commandLineAddress(const QString &word, const QString &workingDirectory)
{
    // Only this test trims; other words keep their outer spaces, which may belong to a file name.
    if (word.trimmed().isEmpty())
        return {};
    const QFileInfo file(QDir(workingDirectory), word);
    const bool writtenAsPath = word.startsWith(u'/') || word.startsWith(QLatin1String("./"))
        || word.startsWith(QLatin1String("../")) || word == u"." || word == u"..";
    // From /home/u, "../a.html" gives /home/a.html even where nothing exists, while "notes" is a
    // file only if /home/u/notes exists.
    if (writtenAsPath || file.exists())
        return QUrl::fromLocalFile(QDir::cleanPath(file.absoluteFilePath()));
    return addressUrl(word);
}
