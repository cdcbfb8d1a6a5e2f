// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about window frmAboutIt: the about picture with the program's version on
// it and an OK button. One application-wide instance, modal from the Help menu
// and modeless from the tray menu (the frame is hidden then, so there is
// nothing to block).
#include "shell/form_holder.h"

#include <QDialog>

class AppContext;
class QLabel;
class QPushButton;

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int PictureWidth = 353;
    static constexpr int PictureHeight = 316;

    explicit AboutWindow(QWidget *parent = nullptr);

    QLabel *image1() const { return image1_; }
    QLabel *version() const { return version_; }
    QPushButton *command1() const { return command1_; }

    void Command1_Click();

private:
    // Where the picture leaves room for the version: below its tagline.
    static constexpr int VersionLeft = 134;
    static constexpr int VersionTop = 110;

    QLabel *image1_;
    QLabel *version_;
    QPushButton *command1_;
};

class AboutCommands {
public:
    explicit AboutCommands(AppContext &context);
    ~AboutCommands();
    AboutCommands(const AboutCommands &) = delete;
    AboutCommands &operator=(const AboutCommands &) = delete;

    // Help menu: modal, returns once the window is hidden again.
    void About_Click();
    // Tray menu: modeless.
    void Aboutit_Click();
    AboutWindow *window() const { return holder_.loaded(); }

private:
    AppContext &context_;
    FormHolder<AboutWindow> holder_;
};
