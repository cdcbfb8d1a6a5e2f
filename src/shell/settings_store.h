// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "settings_keys.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

// The per-user settings store: string values addressed by section and key, kept
// in one INI file. Every save reaches the disk before it returns; saving the
// value the file holds already writes nothing.
//
// The file is read the way the program reads every file of its own: a FIFO,
// a device or a socket under the name, a file past the size any settings file
// has, or one that cannot be read, is not read at all. The store then answers
// every read with its default, or with what was saved since, and writes
// nothing, so that whatever the user keeps under that name stays exactly as
// it was.
class SettingsStore : public QObject {
    Q_OBJECT
public:
    explicit SettingsStore(const QString &filePath);
    ~SettingsStore() override;

    // The default location: ~/.config/plKRT4.ini.
    static QString defaultFilePath();

    QString get(const QString &section, const QString &key, const QString &defaultValue) const;
    QString get(const settings::Key &key) const;
    // False when the value did not reach the file. It is kept all the same:
    // get() returns it for the rest of the run, and the next save that
    // reaches the file writes it too. Every such failure is also announced
    // by saveFailed (but for a file not read at the start, which the user
    // was told of then), so a caller that goes on with its next step has
    // nothing more to tell.
    [[nodiscard]] bool save(const QString &section, const QString &key, const QString &value);
    [[nodiscard]] bool save(const settings::Key &key, const QString &value);

    QString filePath() const;
    // Why the file was not read, in words for the user; empty when it was
    // read, or when there was none yet.
    QString readProblem() const { return readProblem_; }

signals:
    // A save that did not reach the file: the key and why, in words for the log.
    void saveFailed(const QString &reason);

private:
    bool stillFitToRead() const;

    QString filePath_;
    QString readProblem_;
    std::unique_ptr<QSettings> settings_; // none when the file was not read
    QHash<QString, QString> unread_;       // what was saved meanwhile, kept for the run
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
