// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The six configurable texts of the category toolbar (section Buts) and the
// dialog conf "Toolbar Captions" that edits them. Saving applies the texts to
// the buttons at once and stores them as the buttons then show them.
#include "shell/form_holder.h"

#include <QHash>
#include <QDialog>
#include <QObject>

#include <functional>
#include <vector>

class FrameHost;
class QGroupBox;
class QLineEdit;
class QPushButton;
class SettingsStore;

namespace settings {
struct Key;
}

namespace sites {

class CategoryToolbar;
class StatusHints;

struct ButtonTextRow {
    int position;              // toolbar position, the separator at 4 counted
    const settings::Key *key;  // section Buts
    const char *box;           // the text box in conf
    const char *label;         // the label beside it
};

// The rows in the order the dialog shows them and the handlers walk them.
const std::vector<ButtonTextRow> &buttonTextRows();

// Reads the six texts with their defaults and puts them on their buttons.
void applyButtonTexts(CategoryToolbar &toolbar, SettingsStore &settings);

// The dialog conf.
class ToolbarCaptionsDialog : public QDialog {
    Q_OBJECT
public:
    ToolbarCaptionsDialog(SettingsStore &settings, CategoryToolbar &toolbar, std::function<void()> discard,
                          QWidget *parent = nullptr);

    QLineEdit *box(const char *name) const;
    QPushButton *saveButton() const { return command2_; }
    QPushButton *closeButton() const { return command1_; }
    QGroupBox *frame4() const { return frame4_; }
    QString hint() const;

    void Form_Load();
    void command2_Click();
    void Command1_Click();
    void Command1_MouseMove();
    void Command2_MouseMove();
    void Frame4_MouseMove();

    // The title bar's close box and Escape close the dialog like "&Close".
    void reject() override;

private:
    // The named controls, as the program and its tests address them.
    QHash<QString, QLineEdit *> boxes_;
    SettingsStore &settings_;
    CategoryToolbar &toolbar_;
    std::function<void()> discard_;
    QGroupBox *frame4_;
    QPushButton *command2_;
    QPushButton *command1_;
    StatusHints *hints_;
};

// Owns the one conf instance and the menu command that opens it.
class ToolbarCaptions : public QObject {
    Q_OBJECT
public:
    ToolbarCaptions(FrameHost &frame, CategoryToolbar &toolbar);

    void applyButtonTexts();
    // Loads conf if needed and shows it modally.
    void ttips_Click();
    // The conf instance, loading it (hidden) if it is not loaded.
    ToolbarCaptionsDialog *conf() { return conf_.get(); }
    ToolbarCaptionsDialog *loadedConf() const { return conf_.loaded(); }

private:
    FrameHost &frame_;
    CategoryToolbar &toolbar_;
    FormHolder<ToolbarCaptionsDialog> conf_;
};

} // namespace sites
