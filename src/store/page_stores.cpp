// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/page_stores.h"

#include "store/database.h"
#include "store/file_access.h"
#include "store/index_upkeep.h"
#include "store/like_pattern.h"
#include "store/record_set.h"
#include "store/search_index.h"
#include "store/split_scan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

#include <optional>

namespace db {

// --- Location ---------------------------------------------------------------

bool isStoreDirectoryWritable(const QString &applicationDirectory)
{
    return isWritableForUs(applicationDirectory);
}

QString userStoreDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString chooseStorePath(const QString &applicationDirectory, const QString &fileName, bool applicationDirectoryWritable,
                        const QString &userDirectory)
{
    const QString &folder = applicationDirectoryWritable ? applicationDirectory : userDirectory;
    return QDir(folder).filePath(fileName);
}

namespace {

// Copies the installed empty store into the user's folder. The copy is made
// under a temporary name and linked into place, so a second copy of the
// program starting at the same moment sees either no store or a whole one.
Status copyInstalledStore(const QString &installed, const QString &target)
{
    const QString temporary = QStringLiteral("%1.new-%2-%3")
                                  .arg(target)
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QString shown = QDir::toNativeSeparators(target);
    if (!QFile::copy(installed, temporary))
        return Status::failure(QStringLiteral("The store '%1' could not be copied from '%2'.")
                                   .arg(shown, QDir::toNativeSeparators(installed)));
    // The installed copy may be read-only; the user's copy is the user's to write.
    QFile::setPermissions(temporary, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                         | QFileDevice::ReadOther);
    const bool placed = ::link(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) == 0
        || (!QFileInfo::exists(target) && QFile::rename(temporary, target));
    QFile::remove(temporary);
    if (!placed && !QFileInfo::exists(target))
        return Status::failure(QStringLiteral("The store '%1' could not be put in place.").arg(shown));
    return Status::success();
}

} // namespace

Result<QString> locateStore(const QString &applicationDirectory, const QString &fileName,
                            bool applicationDirectoryWritable, const QString &userDirectory)
{
    if (applicationDirectoryWritable)
        return chooseStorePath(applicationDirectory, fileName, true, userDirectory);
    if (userDirectory.isEmpty())
        return Status::failure(QStringLiteral("There is no folder for this user's stores."));

    const QString target = chooseStorePath(applicationDirectory, fileName, false, userDirectory);
    if (QFileInfo::exists(target))
        return target;
    if (!QDir().mkpath(userDirectory))
        return Status::failure(QStringLiteral("The folder '%1' for this user's stores could not be made.")
                                   .arg(QDir::toNativeSeparators(userDirectory)));
    const QString installed = QDir(applicationDirectory).filePath(fileName);
    if (QFileInfo(installed).isFile()) {
        if (Status s = copyInstalledStore(installed, target); !s)
            return s;
        return target;
    }
    const std::optional<StoreKind> kind = storeKindForFileName(fileName);
    if (!kind)
        return Status::failure(QStringLiteral("'%1' is not the name of a page store.").arg(fileName));
    if (Status s = createStore(target, *kind); !s && !QFileInfo::exists(target))
        return s;
    return target;
}

Result<QString> locateStore(const QString &applicationDirectory, const QString &fileName)
{
    return locateStore(applicationDirectory, fileName, isStoreDirectoryWritable(applicationDirectory),
                       userStoreDirectory());
}

// --- Adding -----------------------------------------------------------------

namespace {

// The columns of the stores, in a set that holds no row: adding through it
// checks and writes the new row exactly as the editors' sets do, without
// reading the rows already there.
constexpr const char *kBookmarkAddStatement = "select [Title],[URL] from [tURL] where 0";
constexpr const char *kCaptureAddStatement = "select [Title],[URL],[Text] from [tURL] where 0";

Status addRow(const QString &storePath, const char *statement, const QString &title, const QString &url,
              const QString *text, const QString &what)
{
    auto failed = [&what](const Status &s) {
        return Status::failure(QStringLiteral("The %1 was not added: %2").arg(what, s.message()));
    };
    Database database;
    if (Status s = openStore(database, storePath); !s)
        return failed(s);
    Result<RecordSet> records = database.openRecordset(QString::fromLatin1(statement));
    if (!records)
        return failed(records.status());
    if (Status s = records->addNew(); !s)
        return failed(s);
    if (Status s = records->setValue(QStringLiteral("Title"), title); !s)
        return failed(s);
    if (Status s = records->setValue(QStringLiteral("url"), url); !s)
        return failed(s);
    if (text) {
        if (Status s = records->setValue(QStringLiteral("Text"), *text); !s)
            return failed(s);
    }
    if (Status s = records->update(); !s)
        return failed(s);
    records->close();
    database.close();
    return Status::success();
}

} // namespace

Status addBookmark(const QString &storePath, const QString &title, const QString &url)
{
    return addRow(storePath, kBookmarkAddStatement, title, url, nullptr, QStringLiteral("bookmark"));
}

Status addCapture(const QString &storePath, const QString &title, const QString &url, const QString &text)
{
    return addRow(storePath, kCaptureAddStatement, title, url, &text, QStringLiteral("page text"));
}

// --- Searching --------------------------------------------------------------

QString searchPattern(const QString &text)
{
    return QLatin1Char('*') + text + QLatin1Char('*');
}

namespace {

// A word in a great many rows narrows little, and going through the index
// for each of them costs more than reading every row. The index's
// candidates for query, as a JSON array of row ids for the search statement,
// when there are fewer than kIndexCandidateLimit (the index stops after that
// many); nothing when there are more. The ids are kept rather than counted:
// asking the index the same question again would double its work.
constexpr int kIndexCandidateLimit = 2000;

std::optional<QString> fewCandidates(Database &database, const QString &query)
{
    QString ids = QStringLiteral("[");
    int count = 0;
    const Status s = database.forEachRow(
        QStringLiteral("select rowid from tURL_search where tURL_search match ? limit ?"), {query, kIndexCandidateLimit},
        [&ids, &count](const QVariantList &row) {
            if (count++ > 0)
                ids += QLatin1Char(',');
            ids += QString::number(row.value(0).toLongLong());
            return true;
        });
    if (!s || count >= kIndexCandidateLimit)
        return std::nullopt;
    return ids + QLatin1Char(']');
}

} // namespace

Status prepareStoreForSearches(const QString &storePath, StoreKind searched)
{
    Result<Database *> kept = keptConnection(storePath, openStore);
    if (!kept)
        return kept.status();
    if (openStoreKind(**kept) == searched)
        (void)searchIndexTrusted(**kept, searched);
    return Status::success();
}

Status searchStore(const QString &storePath, StoreKind searched, const QString &text, const TextSink &sink)
{
    Result<Database *> kept = keptConnection(storePath, openStore);
    if (!kept)
        return kept.status();
    Database &database = **kept;
    const QString pattern = searchPattern(text);
    // As bytes: a lone surrogate must stay a character that matches nothing.
    const QByteArray patternBytes = patternToUtf8(pattern);
    const bool titles = searched == StoreKind::Bookmarks;
    // The index covers the column this search reads only in a store of the
    // kind it was made for, and is used only once it has been checked.
    std::optional<QString> query;
    if (openStoreKind(database) == searched && searchIndexTrusted(database, searched))
        query = searchIndexQuery(LikePattern(pattern));
    // The index is asked first, and a search it narrows reads only the rows
    // it names: no scan starts, and the rest of the store is never read.
    // For a common word it says no within its first kIndexCandidateLimit
    // rows, which it finds at the start of its lists.
    if (const std::optional<QString> candidates = query ? fewCandidates(database, *query) : std::nullopt)
        return database.appendTexts(
            QString::fromLatin1(titles ? kIndexedTitleSearchStatement : kIndexedTextSearchStatement),
            {*candidates, patternBytes}, sink);
    // Any other search reads every row: a large store in parts, side by side.
    const int parts = scanPartsFor(QFileInfo(storePath).size(), QThread::idealThreadCount());
    SplitScan scan(database, QString::fromLatin1(titles ? kTitleSearchStatement : kTextSearchStatement),
                   {patternBytes}, parts);
    return scan.finish(sink);
}

namespace {

Status collect(const QString &storePath, StoreKind searched, const QString &text, QStringList &found)
{
    return searchStore(storePath, searched, text, appendingTo(found));
}

Result<QStringList> collect(const QString &storePath, StoreKind searched, const QString &text)
{
    QStringList urls;
    if (Status s = collect(storePath, searched, text, urls); !s)
        return s;
    return urls;
}

} // namespace

Status searchTitles(const QString &storePath, const QString &text, QStringList &found)
{
    return collect(storePath, StoreKind::Bookmarks, text, found);
}

Status searchTexts(const QString &storePath, const QString &text, QStringList &found)
{
    return collect(storePath, StoreKind::Captures, text, found);
}

Result<QStringList> searchTitles(const QString &storePath, const QString &text)
{
    return collect(storePath, StoreKind::Bookmarks, text);
}

Result<QStringList> searchTexts(const QString &storePath, const QString &text)
{
    return collect(storePath, StoreKind::Captures, text);
}

} // namespace db
