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

} // namespace

SettingsStore::SettingsStore(const QString &filePath) : filePath_(filePath), readProblem_(problemReading(filePath))
{
    if (readProblem_.isEmpty())
        settings_ = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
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
    const QFileInfo info(filePath_);
    return !info.exists() || (info.isFile() && info.size() <= LargestSettingsFile);
}

QString SettingsStore::get(const QString &section, const QString &key, const QString &defaultValue) const
{
    if (!settings_)
        return defaultValue;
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
    if (!settings_ || !stillFitToRead())
        return false;
    const QString path = keyPath(section, key);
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
    return settings_->status() == QSettings::NoError;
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
