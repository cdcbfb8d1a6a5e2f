// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Form3 "My Personal Details": the eleven details the Personal menu types into
// web forms, one line each, loaded from and saved to the settings store.
#include "shell/settings_keys.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class SettingsStore;


namespace personal {
class PersonalDetailsForm : public QDialog {
    Q_OBJECT
public:
    // One detail: its text box, the label beside it and the key it is kept under.
    struct Detail {
        const char *box;
        const char *label;
        const char *labelText;
        settings::Key key;
    };
    // The details in their fixed order, which is also the tab order.
    static const std::array<Detail, 11> &details();

    static const char *const HelpText;

    PersonalDetailsForm(SettingsStore &settings, QWidget *parent = nullptr);

    // The text box of a detail by its name ("first" .. "Fax"); null for another name.
    QLineEdit *box(const QString &name) const;

    // Fills the boxes from the store; runs when the instance is made.
    void Form_Load();
    // Save: writes every box to its key, then ends the instance.
    void Command10_Click();
    // Close: ends the instance without writing; edits are dropped.
    void Command11_Click();

    // Escape and the window's close box leave the way Close does.
    void reject() override;

signals:
    // Save or Close ended this instance; whoever keeps it lets it go.
    void released();

private:
    void release();

    SettingsStore &settings_;
    std::array<QLineEdit *, 11> boxes_{};
    QPushButton *command10_ = nullptr;
    QPushButton *command11_ = nullptr;
};

} // namespace personal
