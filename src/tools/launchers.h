// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Intranet menu: its settings dialog Form5 and the four commands that start
// the user's word processor, spreadsheet, FTP and unzip programs.
#include "shell/form_holder.h"
#include "shell/menu_handlers.h"
#include "shell/settings_keys.h"
#include "intranet_settings_dialog.h"

#include <QObject>
#include <QPointer>

#include <functional>

class AppContext;
class QWidget;


namespace tools {
class ProgramLaunchers : public QObject {
    Q_OBJECT
public:
    using StatusText = std::function<void(const QString &)>;

    // statusText writes the first panel of the main frame's status bar;
    // dialogParent owns Form5.
    ProgramLaunchers(AppContext &context, StatusText statusText, QWidget *dialogParent,
                     QObject *parent = nullptr);

    static const char *const FtpHint;
    static const char *const ZipHint;

    // Form5, made and loaded from the store when there is none.
    IntranetSettingsDialog *Form5();
    IntranetSettingsDialog *loadedForm5() const { return form5_.loaded(); }

    // "&Options": shows Form5 modally; returns once it was saved or closed.
    void IntraOpt_Click();
    void Word_Click();
    void Spread_Click();
    void mnFTP_Click();
    void mnZip_Click();
    MenuHandlers menuHandlers();

private:
    // Starts the program a key names, if it names one; a program that cannot
    // start is passed over without a word.
    void startProgramOf(const settings::Key &key);
    // Puts a hint in the frame's status bar, where the frame gave a way to.
    void showHint(const char *hint);

    AppContext &context_;
    StatusText statusText_;
    QPointer<QWidget> dialogParent_;
    FormHolder<IntranetSettingsDialog> form5_;
};

} // namespace tools
