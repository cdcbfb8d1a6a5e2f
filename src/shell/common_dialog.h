// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one open-file dialog CD1 that Open Local File, the Startup Options form and
// the Intranet settings share: each use starts on the file name last chosen
// through any of them (in the home folder before the first choice, or once that
// file's folder is gone), and a cancelled dialog keeps that name.
#include <QString>

class QPushButton;
class QWidget;
namespace platform {
class FileDialogs;
}

class CommonDialog {
public:
    explicit CommonDialog(platform::FileDialogs &dialogs) : dialogs_(dialogs) {}

    // Shows the dialog; true when the user chose a file.
    bool ShowOpen(QWidget *parent);
    QString FileName() const { return fileName_; }
    void setFileName(const QString &fileName) { fileName_ = fileName; }

private:
    platform::FileDialogs &dialogs_;
    QString fileName_;
};

// A "..." button that opens CD1 for the path box beside it. Every such button
// looks the same (text only, as wide as its dots need) and, its caption saying
// nothing, carries `purpose` as its tooltip and accessible name.
QPushButton *makeBrowseButton(const char *objectName, const QString &purpose, QWidget *parent);
