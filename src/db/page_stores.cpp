/*
 * Decides which file on disk holds a page store, adds single rows to such a store and reads URLs
 * back out of it by pattern. A caller first gets a path from locateStore, which may create the
 * user's copy on the way, and then hands that path to the add and search functions. Both adds go
 * through addRow, and the four searches end in search, differing only in the statement and in how
 * results are delivered. No state is kept between calls: each add or search works on its own local
 * Database, and failures travel back as Status or Result values.
 */
#include "db/page_stores.h"

#include "db/database.h"
#include "db/file_access.h"
#include "db/record_set.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <unistd.h>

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
    // Both branches are parameters that outlive the reference, so no string is copied here.
    const QString &folder = applicationDirectoryWritable ? applicationDirectory : userDirectory;
    return QDir(folder).filePath(fileName);
}

namespace {

// Copies the installed empty store into the user's folder. The copy is made
// under a temporary name and linked into place, so a second copy of the
// program starting at the same moment sees either no store or a whole one.
Status copyInstalledStore(const QString &installed, const QString &target)
{
    // The temporary name sits in the target's own folder, so the link or rename below stays within
    // one file system. Process id 4711 and random value 255 give "url.mdb.new-4711-000000ff".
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
    // link() refuses to replace an existing target, so a store that another process has just
    // placed is never overwritten. The rename serves file systems without hard links, and is tried
    // only while the target is still absent.
    const bool placed = ::link(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) == 0
        || (!QFileInfo::exists(target) && QFile::rename(temporary, target));
    // After a successful link this drops the second name and the data stays under the target;
    // after a rename there is nothing left to remove.
    QFile::remove(temporary);
    // Losing the race counts as success: if the target exists by now, someone else's store is
    // used.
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
    // An empty user folder matters only on this path; a writable program folder has already
    // returned above.
    if (userDirectory.isEmpty())
        return Status::failure(QStringLiteral("There is no folder for this user's stores."));

    const QString target = chooseStorePath(applicationDirectory, fileName, false, userDirectory);
    // An existing user store is returned untouched, so the installed copy never replaces the
    // user's rows.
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
    // With no installed store to copy, the file name alone decides which kind of store is created.
    const std::optional<StoreKind> kind = storeKindForFileName(fileName);
    if (!kind)
        return Status::failure(QStringLiteral("'%1' is not the name of a page store.").arg(fileName));
    // A failed creation is ignored when the target exists afterwards, since another process may
    // have made it in the meantime.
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

// Opens the store, starts a new row, fills its fields and saves it with update(); the first step
// that fails ends the add. The statement must select each field set here, so a non-null text needs
// one that includes [Text].
Status addRow(const QString &storePath, const char *statement, const QString &title, const QString &url,
              const QString *text, const QString &what)
{
    // Puts the kind of item in front of the cause, as in "The bookmark was not added: ..."
    // followed by the message of the failed step.
    auto failed = [&what](const Status &s) {
        return Status::failure(QStringLiteral("The %1 was not added: %2").arg(what, s.message()));
    };
    Database database;
    if (Status s = database.open(storePath); !s)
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
    // The pointer separates "no Text column" from "empty text": a bookmark passes null and skips
    // the field, while a capture of an empty page still sets it.
    if (text) {
        if (Status s = records->setValue(QStringLiteral("Text"), *text); !s)
            return failed(s);
    }
    if (Status s = records->update(); !s)
        return failed(s);
    // The record set is closed before the database it came from.
    records->close();
    database.close();
    return Status::success();
}

} // namespace

Status addBookmark(const QString &storePath, const QString &title, const QString &url)
{
    return addRow(storePath, kBookmarkStatement, title, url, nullptr, QStringLiteral("bookmark"));
}

Status addCapture(const QString &storePath, const QString &title, const QString &url, const QString &text)
{
    return addRow(storePath, kCaptureStatement, title, url, &text, QStringLiteral("page text"));
}

// --- Searching --------------------------------------------------------------

QString searchPattern(const QString &text)
{
    // "cat" becomes "*cat*", and an empty text becomes "**".
    return QLatin1Char('*') + text + QLatin1Char('*');
}

namespace {

// Runs one pattern statement and passes the URL of each matching row to onUrl during the walk, so
// rows delivered before a failure have already reached the caller.
Status search(const QString &storePath, const char *statement, const QString &text,
              const std::function<void(const QString &)> &onUrl)
{
    Database database;
    if (Status s = database.open(storePath); !s)
        return s;
    QStringList names;
    int urlColumn = -1;
    // The column names arrive through the last argument, and the row callback reads them by
    // reference, so they have to be filled before the first row is handed over.
    const Status s = database.forEachRow(
        QString::fromLatin1(statement), {searchPattern(text)},
        [&](const QVariantList &row) {
            // The statements select every column, so the URL's position is looked up by name on
            // the first row and reused for later ones. With columns ID, Title, URL it becomes 2.
            if (urlColumn < 0) {
                for (int i = 0; i < names.size() && urlColumn < 0; ++i) {
                    if (names.at(i).compare(QLatin1String("URL"), Qt::CaseInsensitive) == 0)
                        urlColumn = i;
                }
                // Without a URL column the callback gives up at the first row; the check after the
                // walk supplies the error message.
                if (urlColumn < 0)
                    return false;
            }
            // An empty onUrl is allowed: the rows are still walked, but nothing is reported.
            if (onUrl)
                onUrl(row.at(urlColumn).toString());
            return true;
        },
        &names);
    database.close();
    if (!s)
        return s;
    // This also catches a missing column when no row matched and the callback never ran. Empty
    // names prove nothing about the table, so they are not treated as an error.
    if (!names.isEmpty() && !names.contains(QStringLiteral("URL"), Qt::CaseInsensitive))
        return Status::failure(QStringLiteral("The table tURL has no column URL."));
    return Status::success();
}

// Gathers the URLs into a list. Unlike the callback form, a failure part way returns only the
// status, and the URLs found so far are dropped.
Result<QStringList> collect(const QString &storePath, const char *statement, const QString &text)
{
    QStringList urls;
    if (Status s = search(storePath, statement, text, [&urls](const QString &url) { urls.append(url); }); !s)
        return s;
    return urls;
}

} // namespace

Status searchTitles(const QString &storePath, const QString &text, const std::function<void(const QString &)> &onUrl)
{
    return search(storePath, kTitleSearchStatement, text, onUrl);
}

Status searchTexts(const QString &storePath, const QString &text, const std::function<void(const QString &)> &onUrl)
{
    return search(storePath, kTextSearchStatement, text, onUrl);
}

Result<QStringList> searchTitles(const QString &storePath, const QString &text)
{
    return collect(storePath, kTitleSearchStatement, text);
}

Result<QStringList> searchTexts(const QString &storePath, const QString &text)
{
    return collect(storePath, kTextSearchStatement, text);
}

} // namespace db
