#include "settings_store.h"

#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>

namespace {

QString keyPath(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

} // namespace

SettingsStore::SettingsStore(const QString &filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
        + QLatin1String(settings::Application) + QStringLiteral(".ini");
}

QString SettingsStore::get(const QString &section, const QString &key, const QString &defaultValue) const
{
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
    return settings_->fileName();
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
