// SPDX-License-Identifier: GPL-3.0-or-later
#include "intranet_settings_dialog.h"

#include "shell/common_dialog.h"
#include "shell/settings_store.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tools {

// Builds a modal form with two path boxes and carries their text to and from the settings store.
// The constructor leaves both boxes empty, so Form_Load has to run before the dialog is shown, or
// Save would write empty text over the stored paths. A browse button changes only its box; the
// choice reaches the store through Save. Save, Close and Escape all end in release(), which tells
// the holder and hides the dialog.
IntranetSettingsDialog::IntranetSettingsDialog(SettingsStore &settings, CommonDialog &cd1, QWidget *parent)
    : QDialog(parent), settings_(settings), cd1_(cd1)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Intranet applications settings."));
    setModal(true);

    auto *column = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Intranet Applications"), this);
    heading->setObjectName(QStringLiteral("Label8"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    // Scaled from the inherited font, so a 10-point default gives a 15-point heading.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.5);
    heading->setFont(headingFont);
    column->addWidget(heading);

    auto *paths = new QGroupBox(QStringLiteral("Intranet Applications - File Paths"), this);
    paths->setObjectName(QStringLiteral("FZip"));
    auto *grid = new QGridLayout(paths);
    auto *label1 = new QLabel(QStringLiteral("Word Processor"), paths);
    label1->setObjectName(QStringLiteral("Label1"));
    tZip_ = new QLineEdit(paths);
    tZip_->setObjectName(QStringLiteral("TZip"));
    label1->setBuddy(tZip_);
    QPushButton *command3 = makeBrowseButton("Command3", QStringLiteral("Choose the word processor program"), paths);
    auto *label2 = new QLabel(QStringLiteral("Spreadsheet"), paths);
    label2->setObjectName(QStringLiteral("Label2"));
    tFtp_ = new QLineEdit(paths);
    tFtp_->setObjectName(QStringLiteral("TFtp"));
    label2->setBuddy(tFtp_);
    QPushButton *command4 = makeBrowseButton("Command4", QStringLiteral("Choose the spreadsheet program"), paths);
    grid->addWidget(label1, 0, 0, 1, 2);
    grid->addWidget(tZip_, 1, 0);
    grid->addWidget(command3, 1, 1);
    grid->addWidget(label2, 2, 0, 1, 2);
    grid->addWidget(tFtp_, 3, 0);
    grid->addWidget(command4, 3, 1);
    // Only the box column takes extra width when the dialog is widened; the browse buttons keep
    // theirs.
    grid->setColumnStretch(0, 1);
    column->addWidget(paths);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *command2 = new QPushButton(QStringLiteral("&Save"), this);
    command2->setObjectName(QStringLiteral("Command2"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a path box
    // could then press Save.
    command2->setAutoDefault(false);
    auto *command1 = new QPushButton(QStringLiteral("&Close"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    command1->setAutoDefault(false);
    buttons->addWidget(command2);
    buttons->addWidget(command1);
    column->addLayout(buttons);

    // Each call starts from the widget the previous one ended with, so these must stay in this
    // order to form one chain.
    setTabOrder(tZip_, command3);
    setTabOrder(command3, tFtp_);
    setTabOrder(tFtp_, command4);
    setTabOrder(command4, command2);
    setTabOrder(command2, command1);

    connect(command2, &QPushButton::clicked, this, &IntranetSettingsDialog::command2_Click);
    connect(command1, &QPushButton::clicked, this, &IntranetSettingsDialog::Command1_Click);
    connect(command3, &QPushButton::clicked, this, &IntranetSettingsDialog::Command3_Click);
    connect(command4, &QPushButton::clicked, this, &IntranetSettingsDialog::Command4_Click);

    resize(460, sizeHint().height());
}

void IntranetSettingsDialog::Form_Load()
{
    const QString word = settings_.get(settings::startup::word);
    const QString excel = settings_.get(settings::startup::excel);
    tZip_->setText(word);
    tFtp_->setText(excel);
}

void IntranetSettingsDialog::command2_Click()
{
    // Both texts are stored as typed, with no trimming or check that a program exists; an emptied
    // box is saved as empty text.
    const QString word = tZip_->text();
    const QString excel = tFtp_->text();
    // A failed write is told by the store's saveFailed; Save closes the dialog all the same.
    (void)settings_.save(settings::startup::word, word);
    (void)settings_.save(settings::startup::excel, excel);
    release();
}

void IntranetSettingsDialog::Command1_Click()
{
    release();
}

void IntranetSettingsDialog::Command3_Click()
{
    browseInto(tZip_);
}

void IntranetSettingsDialog::Command4_Click()
{
    browseInto(tFtp_);
}

void IntranetSettingsDialog::browseInto(QLineEdit *box)
{
    // Cancel leaves the box as it was: a user who backs out of the dialog does
    // not expect the path typed there to change.
    if (cd1_.ShowOpen(this))
        box->setText(cd1_.FileName());
}

// QDialog's own reject() would hide the dialog without emitting released(), and the holder would
// keep the old form.
void IntranetSettingsDialog::reject()
{
    Command1_Click();
}

void IntranetSettingsDialog::release()
{
    // Directly connected handlers run before hide(), which still uses this object, so they must
    // not delete it on the spot. Hiding ends the loop of exec(), and IntraOpt_Click returns.
    emit released();
    hide();
}

} // namespace tools
