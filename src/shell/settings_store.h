#pragma once
#include "settings_keys.h"

#include <QString>

#include <memory>
#include <optional>

class QSettings;

// The per-user settings store: string values addressed by section and key, kept
// in one INI file. Every save reaches the disk before it returns; saving the
// value the file holds already writes nothing.
class SettingsStore {
public:
    explicit SettingsStore(const QString &filePath);
    ~SettingsStore();

    // The default location: ~/.config/plKRT4.ini.
    static QString defaultFilePath();

    QString get(const QString &section, const QString &key, const QString &defaultValue) const;
    QString get(const settings::Key &key) const;
    bool save(const QString &section, const QString &key, const QString &value);
    bool save(const settings::Key &key, const QString &value);

    QString filePath() const;

private:
    std::unique_ptr<QSettings> settings_;
};

namespace settings {

// A stored text read as a number the way the program's checks read it: blanks
// around it are ignored ("01" and " 1 " are 1); anything else that is not a
// decimal number ("abc", "", "1x") is no number at all.
std::optional<double> numberValue(const QString &text);

// The same text rounded to a whole number, halves to the even neighbour ("2.5"
// is 2); nothing for a text that is not a number or does not fit 32 bits.
std::optional<int> wholeNumberValue(const QString &text);

} // namespace settings
