// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Form5 "Intranet applications settings.": the command lines of the word
// processor and the spreadsheet that the Intranet menu starts.
#include <QDialog>

class CommonDialog;
class QLineEdit;
class QPushButton;
class SettingsStore;


namespace tools {
class IntranetSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // cd1 is the program's one shared open-file dialog.
    IntranetSettingsDialog(SettingsStore &settings, CommonDialog &cd1, QWidget *parent = nullptr);

    // TZip holds the word processor, TFtp the spreadsheet.
    QLineEdit *tZip() const { return tZip_; }
    QLineEdit *tFtp() const { return tFtp_; }

    void Form_Load();
    // Save: writes both paths as they stand, then unloads the dialog.
    void command2_Click();
    // Close: unloads the dialog without writing.
    void Command1_Click();
    // The "..." buttons: a file chosen in the shared dialog goes into the box.
    void Command3_Click();
    void Command4_Click();

    // Escape and the window's close box leave the way Close does.
    void reject() override;

signals:
    // Save or Close unloaded the dialog; whoever keeps it lets it go.
    void released();

private:
    void browseInto(QLineEdit *box);
    void release();

    SettingsStore &settings_;
    CommonDialog &cd1_;
    QLineEdit *tZip_ = nullptr;
    QLineEdit *tFtp_ = nullptr;
};

} // namespace tools
