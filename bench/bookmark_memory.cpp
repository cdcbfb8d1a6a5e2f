// SPDX-License-Identifier: GPL-3.0-or-later
// One bookmark import as a whole process, for its peak memory: the file read
// as the import dialog reads a source, then put into an empty bookmark store
// as its Import button does. bench/bookmark_memory.py writes the files and
// runs this once per file.
//
//   bookmark_memory html|json FILE
//
// Prints one line: the process's peak resident size before the import began
// (its base), once the file was read, and at the end, in KiB, then the
// bookmarks read and added.
#include "store/bookmark_import.h"
#include "store/store_schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/resource.h>

namespace {

long peakKib()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int fail(const QString &what)
{
    std::fprintf(stderr, "bookmark_memory: %s\n", qPrintable(what));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || (args[1] != u"html" && args[1] != u"json"))
        return fail(QStringLiteral("usage: bookmark_memory html|json FILE"));
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("url.mdb"));
    if (!dir.isValid() || !db::createStore(store, db::StoreKind::Bookmarks))
        return fail(QStringLiteral("no store could be made"));

    const long base = peakKib();
    const db::BookmarkSource source{args[1] == u"html" ? db::BookmarkFormat::Html : db::BookmarkFormat::ChromiumJson,
                                    QString(), QString(), args[2]};
    const db::Result<db::BookmarkList> read = db::readBookmarkSource(source);
    if (!read)
        return fail(read.message());
    const long afterReading = peakKib();
    const db::Result<db::ImportCounts> counts = db::importBookmarks(store, *read);
    if (!counts)
        return fail(counts.message());
    std::printf("base_kib=%ld reading_kib=%ld peak_kib=%ld read=%lld added=%d\n", base, afterReading, peakKib(),
                qlonglong(read->size()), counts->added);
    return 0;
}
