// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Startup Options dialog Form2: the seven start-up pages (an address and
// an on/off box each) and the paths of the unzip and FTP programs, all kept in
// section Startup. What it saves takes effect at the next start-up.
#include "sites/default_pages.h"

#include <QHash>
#include <QDialog>

#include <functional>
#include <optional>
#include <span>

class CommonDialog;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class SettingsStore;

namespace sites {

class StatusHints;

struct StartupEntry {
    const char *label;
    const char *box;              // the address box
    const char *check;            // the on/off box
    const char *slot;             // the category window it opens in
    const char *caption;          // the window's caption once the page is set out for
    std::optional<StartupPage> defaultPage; // nothing: the intranet picture beside the program
};

// The entries in the dialog's order, top to bottom. Which keys hold a box is
// told by the load and save tables beside the dialog; their names do not
// follow the rows (row 2, Business, is c3 / sthree).
std::span<const StartupEntry> startupEntries();

class StartupOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // defaultPage: the page an entry opens while its address box is empty,
    // which the empty box shows greyed in its place.
    StartupOptionsDialog(SettingsStore &settings, CommonDialog &cd1, std::function<void()> discard,
                         const std::function<QString(const StartupEntry &)> &defaultPage, QWidget *parent = nullptr);

    QLineEdit *box(const char *name) const;
    QCheckBox *check(const char *name) const;
    QPushButton *button(const char *name) const;
    QGroupBox *frame4() const { return frame4_; }
    QGroupBox *fZip() const { return fZip_; }
    QString hint() const;

    void Form_Load();
    void command2_Click();
    void Command1_Click();
    void Command3_Click();
    void Command4_Click();
    void Command1_MouseMove();
    void Command2_MouseMove();
    void Frame4_MouseMove();
    void FZip_MouseMove();

    // The close box and Escape close the dialog like "&Close".
    void reject() override;

private:
    // The named controls, as the program and its tests address them.
    QHash<QString, QLineEdit *> boxes_;
    QHash<QString, QCheckBox *> checks_;
    QHash<QString, QPushButton *> buttons_;
    void browse(const char *pathBox);

    SettingsStore &settings_;
    CommonDialog &cd1_;
    std::function<void()> discard_;
    QString chosenHere_; // the file last chosen through this instance's browse buttons
    QGroupBox *frame4_;
    QGroupBox *fZip_;
    StatusHints *hints_;
};

} // namespace sites
