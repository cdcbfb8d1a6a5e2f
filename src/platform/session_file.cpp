// SPDX-License-Identifier: GPL-3.0-or-later
#include "session_file.h"

#include "bounded_file.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <unistd.h>

namespace platform {
namespace {

// Turns the record of open browser windows into indented JSON and back, and reads and writes it on
// disk. A read passes from readSessionFile to sessionFromBytes and then to windowFrom for each
// entry. Trouble with the file as a whole comes back as a failure with a message, while a bad
// entry costs only that window. The key names are spelled out separately in sessionToBytes and in
// the reading functions, so a change on one side needs its match on the other.
constexpr int FormatVersion = 1;

// Each text completes the sentence "... was not read: ..." built in readSessionFile. The switch
// has no default, so a compiler can warn about an enumerator without a case; the last return
// covers a value outside the enumeration.
QString problemText(FileProblem problem)
{
    switch (problem) {
    case FileProblem::Missing: return QStringLiteral("it is missing");
    case FileProblem::NotRegular: return QStringLiteral("it is not a regular file");
    case FileProblem::TooLarge:
        return QStringLiteral("it is larger than %1 bytes, more than any session of windows takes")
            .arg(MaxSessionFileBytes);
    case FileProblem::Changed: return QStringLiteral("it changed while it was read");
    case FileProblem::Unreadable: return QStringLiteral("it cannot be read");
    }
    return QStringLiteral("it cannot be read");
}

// A whole number of a window's geometry; JSON numbers are doubles, and a
// value past what a screen can hold is damage, not a place.
std::optional<int> coordinate(const QJsonValue &value)
{
    constexpr double Limit = 1 << 20;
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is tested first because casting a double that does not fit an int is undefined,
    // and in this negated form NaN fails too. With the limit at 1048576, 1048575 passes and
    // 1048576 does not; 12.5 is refused because the cast gives 12.
    if (!(number > -Limit && number < Limit) || number != static_cast<int>(number))
        return std::nullopt;
    return static_cast<int>(number);
}

// Gives nothing as soon as one required part is missing or malformed, which sessionFromBytes takes
// as a window to skip.
std::optional<SessionWindow> windowFrom(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject entry = value.toObject();
    SessionWindow window;
    // A missing or non-string address becomes an empty string and so an invalid QUrl, which
    // restorableAddress refuses.
    window.address = QUrl(entry.value(QLatin1String("address")).toString(), QUrl::StrictMode);
    if (!restorableAddress(window.address))
        return std::nullopt;
    // An absent slot is normal, since sessionToBytes leaves out an empty one; a slot of another
    // type marks the entry as damaged.
    const QJsonValue slot = entry.value(QLatin1String("slot"));
    if (!slot.isUndefined() && !slot.isString())
        return std::nullopt;
    window.slot = slot.toString();
    const auto x = coordinate(entry.value(QLatin1String("x")));
    const auto y = coordinate(entry.value(QLatin1String("y")));
    const auto width = coordinate(entry.value(QLatin1String("width")));
    const auto height = coordinate(entry.value(QLatin1String("height")));
    // A negative x or y is allowed, but a window must be at least 1 by 1.
    if (!x || !y || !width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    window.geometry = QRect(*x, *y, *width, *height);
    // An absent or non-boolean flag reads as false, so damage here does not lose the window.
    window.maximized = entry.value(QLatin1String("maximized")).toBool();
    window.active = entry.value(QLatin1String("active")).toBool();
    return window;
}

} // namespace

bool restorableAddress(const QUrl &address)
{
    if (!address.isValid() || address.isRelative())
        return false;
    // QUrl holds the scheme in lower case, so these exact comparisons also match an address typed
    // in capitals.
    const QString scheme = address.scheme();
    // A file address usually has no host, so its path is what must be present; the web schemes
    // need a host instead.
    if (scheme == QLatin1String("file"))
        return !address.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"))
        && !address.host().isEmpty();
}

QByteArray sessionToBytes(const SessionRecord &session)
{
    QJsonArray windows;
    for (const SessionWindow &window : session.windows) {
        QJsonObject entry{
            {QLatin1String("address"), window.address.toString(QUrl::FullyEncoded)},
            {QLatin1String("x"), window.geometry.x()},
            {QLatin1String("y"), window.geometry.y()},
            {QLatin1String("width"), window.geometry.width()},
            {QLatin1String("height"), window.geometry.height()},
        };
        // The optional keys are written only when they differ from what windowFrom assumes in
        // their absence.
        if (!window.slot.isEmpty())
            entry.insert(QLatin1String("slot"), window.slot);
        if (window.maximized)
            entry.insert(QLatin1String("maximized"), true);
        if (window.active)
            entry.insert(QLatin1String("active"), true);
        windows.append(entry);
    }
    const QJsonObject root{
        {QLatin1String("version"), FormatVersion},
        {QLatin1String("endedCleanly"), session.endedCleanly},
        {QLatin1String("windows"), windows},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Result<SessionRecord> sessionFromBytes(const QByteArray &bytes)
{
    if (bytes.trimmed().isEmpty())
        return Status::failure(QStringLiteral("the file is empty"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return Status::failure(
            QStringLiteral("it is damaged at byte %1: %2").arg(error.offset).arg(error.errorString()));
    if (!document.isObject())
        return Status::failure(QStringLiteral("it holds no session"));
    const QJsonObject root = document.object();
    // A version that is missing or not a whole number becomes -1, which never matches
    // FormatVersion.
    if (root.value(QLatin1String("version")).toInt(-1) != FormatVersion)
        return Status::failure(QStringLiteral("it is of a format this version does not know"));
    const QJsonValue windows = root.value(QLatin1String("windows"));
    if (!windows.isArray())
        return Status::failure(QStringLiteral("it lists no windows"));
    SessionRecord session;
    session.endedCleanly = root.value(QLatin1String("endedCleanly")).toBool();
    bool activeSeen = false;
    for (const QJsonValue &value : windows.toArray()) {
        // Counts the windows kept, not the entries read: with 3 damaged entries among the first
        // 103, the other 100 are all restored.
        if (session.windows.size() == MostSessionWindows)
            break;
        std::optional<SessionWindow> window = windowFrom(value);
        if (!window)
            continue;
        // Two windows cannot both be in front: the first that says so is.
        window->active = window->active && !activeSeen;
        activeSeen = activeSeen || window->active;
        session.windows.append(*window);
    }
    return session;
}

Result<SessionRecord> readSessionFile(const QString &path)
{
    const FileContents contents = readRegularFile(path, MaxSessionFileBytes);
    // Must come before the general check below, which would report a first start as a failure. The
    // flag is set by hand because a new SessionRecord counts as not ended cleanly.
    if (contents.problem == FileProblem::Missing) {
        SessionRecord none;
        none.endedCleanly = true;
        return none;
    }
    if (contents.problem)
        return Status::failure(QStringLiteral("%1 was not read: %2")
                                   .arg(QDir::toNativeSeparators(path), problemText(*contents.problem)));
    // sessionFromBytes sees only bytes, so the path is added to its message here.
    Result<SessionRecord> session = sessionFromBytes(contents.bytes);
    if (!session)
        return Status::failure(
            QStringLiteral("%1 was not read: %2").arg(QDir::toNativeSeparators(path), session.message()));
    return session;
}

Status writeSessionFile(const QString &path, const SessionRecord &session)
{
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return Status::failure(QStringLiteral("%1 could not be made").arg(QDir::toNativeSeparators(folder)));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(
            QStringLiteral("%1 could not be written: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray bytes = sessionToBytes(session);
    // On the disk before the rename makes it the session: after a power cut
    // the name holds either the old file or the whole new one.
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        // Copied before cancelWriting, which sets an error text of its own. Cancelling drops the
        // temporary file and leaves the one under path as it was.
        const QString reason = file.errorString();
        file.cancelWriting();
        return Status::failure(
            QStringLiteral("%1 could not be written: %2").arg(QDir::toNativeSeparators(path), reason));
    }
    if (!file.commit())
        return Status::failure(
            QStringLiteral("%1 could not be written: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return Status::success();
}

} // namespace platform
