// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_store.h"

#include "platform/bounded_file.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>

namespace {

Q_LOGGING_CATEGORY(lcSettings, "pathlark.settings")

// The program writes a few kilobytes: button texts, addresses, paths,
// personal details. Far past that, the file is none of ours.
constexpr qint64 LargestSettingsFile = 4 * 1024 * 1024;

QString keyPath(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

QString problemText(platform::FileProblem problem)
{
    switch (problem) {
    case platform::FileProblem::NotRegular: return QStringLiteral("is not a file (a folder, device, FIFO or socket)");
    case platform::FileProblem::TooLarge:
        return QStringLiteral("is larger than any settings file (over %1 MB)").arg(LargestSettingsFile >> 20);
    case platform::FileProblem::Changed: return QStringLiteral("kept changing while it was read");
    case platform::FileProblem::Unreadable: return QStringLiteral("could not be read");
    case platform::FileProblem::Missing: break;
    }
    return QString();
}

// Read once through the bounded reader before Qt's INI reader opens the
// file: that one blocks for good on a FIFO's open and takes in a device or
// a file of gigabytes whole. A file that is missing is a first run.
QString problemReading(const QString &path)
{
    std::optional<platform::FileProblem> problem;
    // A save of another copy of the program replaces the file as it is
    // read; the next read finds it whole.
    for (int attempt = 0; attempt < 2; ++attempt) {
        problem = platform::readRegularFile(path, LargestSettingsFile).problem;
        if (problem != platform::FileProblem::Changed)
            break;
    }
    if (!problem || *problem == platform::FileProblem::Missing)
        return QString();
    return QStringLiteral("The settings file %1 %2. Pathlark starts with its default settings and leaves that file as "
                          "it is: what you change now is not saved.")
        .arg(QDir::toNativeSeparators(path), problemText(*problem));
}

std::unique_ptr<QSettings> openSettingsFile(const QString &filePath)
{
    return std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

// QSettings says only that the file could not be written; which part of the
// path is at fault is what a person putting it right needs.
QString whyNotWritten(const QSettings &settings)
{
    const QFileInfo file(settings.fileName());
    if (file.isDir())
        return QStringLiteral("that is a folder");
    if (file.exists() && !file.isWritable())
        return QStringLiteral("the file is read-only");
    // The nearest part of the folder path that exists: a file in the way, or a
    // folder that cannot take the missing ones.
    QString folder = file.absolutePath();
    while (!QFileInfo::exists(folder) && QFileInfo(folder).absolutePath() != folder)
        folder = QFileInfo(folder).absolutePath();
    const QFileInfo nearest(folder);
    if (!nearest.isDir())
        return QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(folder));
    if (!nearest.isWritable())
        return QStringLiteral("the folder %1 is read-only").arg(QDir::toNativeSeparators(folder));
    return QStringLiteral("the file could not be written");
}

} // namespace

SettingsStore::SettingsStore(const QString &filePath) : filePath_(filePath), readProblem_(problemReading(filePath))
{
    if (readProblem_.isEmpty())
        settings_ = openSettingsFile(filePath);
    else
        qCWarning(lcSettings).noquote() << readProblem_;
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
        + QLatin1String(settings::Application) + QStringLiteral(".ini");
}

bool SettingsStore::stillFitToRead() const
{
    // A save reads the file again first when it changed on disk: a FIFO or a
    // huge file put under the name since the start would hold it there.
    // A folder put there holds nothing up: the save fails and says so.
    const QFileInfo info(filePath_);
    return !info.exists() || info.isDir() || (info.isFile() && info.size() <= LargestSettingsFile);
}

QString SettingsStore::get(const QString &section, const QString &key, const QString &defaultValue) const
{
    if (!settings_)
        return unread_.value(keyPath(section, key), defaultValue);
    const QVariant value = settings_->value(keyPath(section, key));
    if (!value.isValid())
        return defaultValue;
    // A hand-edited "a, b" comes back from the INI reader as a list; it is one text to us.
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

QString SettingsStore::get(const settings::Key &key) const
{
    return get(QLatin1String(key.section), QLatin1String(key.name), QString::fromUtf8(key.defaultValue));
}

bool SettingsStore::save(const QString &section, const QString &key, const QString &value)
{
    const QString path = keyPath(section, key);
    // A file that was not read at the start is left alone; the user was told
    // then that nothing changed now is saved. The value holds for the run.
    if (!settings_) {
        unread_.insert(path, value);
        return false;
    }
    if (!stillFitToRead()) {
        emit saveFailed(QStringLiteral("%1 was not saved to %2: it is no longer a settings file (a folder, device, "
                                       "FIFO, socket or a file of over %3 MB lies under its name)")
                            .arg(path, QDir::toNativeSeparators(filePath_))
                            .arg(LargestSettingsFile >> 20));
        return false;
    }
    // QSettings keeps the first error it met for good, even once the file can
    // be written again. After one the file is opened afresh: Qt shares a
    // file's unwritten values among every QSettings open on it, so the new one
    // holds them still, and the sync below writes them with this value.
    if (settings_->status() != QSettings::NoError)
        settings_ = openSettingsFile(filePath_);
    // Forms save what they show on every load (the tip window its check box,
    // each start): a value the file already holds is left alone rather than
    // the whole file rewritten and flushed to the disk again. The file is
    // read again first if another program changed it meanwhile.
    settings_->sync();
    const QVariant stored = settings_->value(path);
    if (settings_->status() == QSettings::NoError && stored.userType() == QMetaType::QString && stored.toString() == value)
        return true;
    settings_->setValue(path, value);
    settings_->sync();
    // A damaged file read gives a FormatError, and the file is then written
    // anew in good form; the error kept hides whether that write was made,
    // which only asking whether the file can be written tells.
    const QSettings::Status status = settings_->status();
    if (status == QSettings::NoError || (status == QSettings::FormatError && settings_->isWritable()))
        return true;
    emit saveFailed(QStringLiteral("%1 was not saved to %2: %3")
                        .arg(path, QDir::toNativeSeparators(filePath_), whyNotWritten(*settings_)));
    return false;
}

bool SettingsStore::save(const settings::Key &key, const QString &value)
{
    return save(QLatin1String(key.section), QLatin1String(key.name), value);
}

QString SettingsStore::filePath() const
{
    return settings_ ? settings_->fileName() : filePath_;
}

namespace settings {

std::optional<double> numberValue(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> wholeNumberValue(const QString &text)
{
    const auto number = numberValue(text);
    if (!number)
        return std::nullopt;
    const double rounded = std::nearbyint(*number); // the default rounding mode rounds halves to even
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(rounded);
}

} // namespace settings
