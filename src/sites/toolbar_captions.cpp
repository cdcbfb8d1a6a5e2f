// SPDX-License-Identifier: GPL-3.0-or-later
#include "sites/toolbar_captions.h"

#include "shell/app_context.h"
#include "shell/frame_host.h"
#include "shell/settings_keys.h"
#include "shell/settings_store.h"
#include "sites/category_toolbar.h"
#include "sites/sites_logging.h"
#include "sites/status_hints.h"
#include "platform/guarded.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace sites {

namespace {

constexpr char kFrame4Hint[] =
    "Enter the text you would like displayed on each of the buttons on the main toolbar.";

} // namespace

// The table is built on the first call and shared from then on, so the reference stays good.
// Position, key and box name differ from the separator on: the button at position 5 reads key
// tsfour and is edited in box site4.
const std::vector<ButtonTextRow> &buttonTextRows()
{
    static const std::vector<ButtonTextRow> rows{
        {1, &settings::buts::tsone, "SITE1", "Auto Business"},
        {2, &settings::buts::tstwo, "SITE2", "Auto News"},
        {3, &settings::buts::tsthree, "SITE3", "Auto Tools"},
        {5, &settings::buts::tsfour, "site4", "Auto Search"},
        {6, &settings::buts::tsfive, "site5", "Newsgroups"},
        {7, &settings::buts::tscool, "SiTe6", "Auto Techo"},
    };
    return rows;
}

// Reads the store and writes only to the toolbar, so it can run without the dialog.
void applyButtonTexts(CategoryToolbar &toolbar, SettingsStore &settings)
{
    for (const ButtonTextRow &row : buttonTextRows())
        toolbar.setButtonText(row.position, settings.get(*row.key));
}

// Builds the controls but leaves the text boxes empty; Form_Load fills them. The discard callback
// is kept for Command1_Click.
ToolbarCaptionsDialog::ToolbarCaptionsDialog(SettingsStore &settings, CategoryToolbar &toolbar,
                                             std::function<void()> discard, QWidget *parent)
    : QDialog(parent), settings_(settings), toolbar_(toolbar), discard_(std::move(discard))
{
    setObjectName(QStringLiteral("conf"));
    setWindowTitle(QStringLiteral("Toolbar Captions"));
    setModal(true);

    auto *column = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Toolbar Tooltips"), this);
    QFont headingFont(QStringLiteral("Arial"));
    headingFont.setBold(true);
    heading->setFont(headingFont);
    column->addWidget(heading);

    frame4_ = new QGroupBox(QStringLiteral("Tooltip text"), this);
    frame4_->setObjectName(QStringLiteral("Frame4"));
    auto *grid = new QGridLayout(frame4_);
    // Grid rows are counted apart from the toolbar positions, which skip 4: the button at position
    // 5 sits on grid row 3, with no gap above it.
    int line = 0;
    for (const ButtonTextRow &row : buttonTextRows()) {
        auto *label = new QLabel(QString::fromLatin1(row.label), frame4_);
        auto *box = new QLineEdit(frame4_);
        box->setObjectName(QString::fromLatin1(row.box));
        boxes_.insert(box->objectName(), box);
        box->setFixedWidth(140);
        label->setBuddy(box);
        grid->addWidget(label, line, 0);
        grid->addWidget(box, line, 1);
        ++line;
    }
    column->addWidget(frame4_);

    auto *buttons = new QHBoxLayout;
    command2_ = new QPushButton(QStringLiteral("&Save"), this);
    command2_->setObjectName(QStringLiteral("Command2"));
    command1_ = new QPushButton(QStringLiteral("&Close"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    // With Close out of the running, Save is the dialog's default button, so Enter in a text box
    // saves.
    command1_->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(command2_);
    buttons->addWidget(command1_);
    column->addLayout(buttons);

    // The label takes its height from these three texts. A hint added to a handler below belongs
    // in this list too, or it may not fit.
    hints_ = new StatusHints(this, {QString::fromLatin1(kCloseHint), QString::fromLatin1(kSaveHint),
                                    QString::fromLatin1(kFrame4Hint)});
    column->addWidget(hints_->statusBar());
    // The layout sets the dialog's size, and the user cannot change it.
    column->setSizeConstraint(QLayout::SetFixedSize);

    connect(command2_, &QPushButton::clicked, this, &ToolbarCaptionsDialog::command2_Click);
    connect(command1_, &QPushButton::clicked, this, &ToolbarCaptionsDialog::Command1_Click);
    hints_->watch(command1_, [this] { Command1_MouseMove(); });
    hints_->watch(command2_, [this] { Command2_MouseMove(); });
    hints_->watch(frame4_, [this] { Frame4_MouseMove(); });
}

// The lookup is case-sensitive ("SiTe6", not "SITE6") and gives null for an unknown name.
// Form_Load and command2_Click use the result unchecked, so they pass names straight from the
// table.
QLineEdit *ToolbarCaptionsDialog::box(const char *name) const
{
    return boxes_.value(QString::fromLatin1(name));
}

QString ToolbarCaptionsDialog::hint() const
{
    return hints_->text();
}

// Fills the boxes from the store, not from the buttons. It replaces whatever was typed.
void ToolbarCaptionsDialog::Form_Load()
{
    for (const ButtonTextRow &row : buttonTextRows())
        box(row.box)->setText(settings_.get(*row.key));
}

// Works in two passes: box site4 goes to the button at position 5, then that button's text is read
// back and stored under tsfour. A failed save does not keep the dialog open.
void ToolbarCaptionsDialog::command2_Click()
{
    for (const ButtonTextRow &row : buttonTextRows())
        toolbar_.setButtonText(row.position, box(row.box)->text());
    // What is stored is what the button took, so the two never disagree. A
    // save that fails is told by the store's saveFailed; the buttons keep
    // their new texts.
    for (const ButtonTextRow &row : buttonTextRows())
        (void)settings_.save(*row.key, toolbar_.buttonText(row.position));
    // Saved, it leaves as Close does.
    Command1_Click();
}

// Hiding ends the exec() that ttips_Click waits in. No result is set, so exec() returns the same
// after Save as after Close.
void ToolbarCaptionsDialog::Command1_Click()
{
    // The owner's way of letting this instance go: whatever it does, the
    // dialog still leaves the screen.
    guarded(lcSites, "discard the Toolbar Captions dialog", discard_);
    // This still uses the dialog after discard_ has run, so the callback must not delete it on the
    // spot.
    hide();
}

void ToolbarCaptionsDialog::Command1_MouseMove()
{
    hints_->show(QString::fromLatin1(kCloseHint));
}

void ToolbarCaptionsDialog::Command2_MouseMove()
{
    hints_->show(QString::fromLatin1(kSaveHint));
}

void ToolbarCaptionsDialog::Frame4_MouseMove()
{
    hints_->show(QString::fromLatin1(kFrame4Hint));
}

void ToolbarCaptionsDialog::reject()
{
    // The instance is let go first; the base call then emits rejected and finished, which a plain
    // hide() does not.
    Command1_Click();
    QDialog::reject();
}

// The lambda only runs when the holder has to make a dialog. The dialog's discard callback leads
// back to the same holder.
ToolbarCaptions::ToolbarCaptions(FrameHost &frame, CategoryToolbar &toolbar)
    : QObject(frame.frameWindow()), frame_(frame), toolbar_(toolbar), conf_([this] {
          auto *dialog = new ToolbarCaptionsDialog(frame_.context().settings(), toolbar_,
                                                   [this] { conf_.discard(); }, frame_.frameWindow());
          // The window is listed under the object name "conf", which the dialog's constructor has
          // already set.
          frame_.context().windows().add(dialog->objectName(), dialog);
          dialog->Form_Load();
          return dialog;
      })
{
    setObjectName(QStringLiteral("toolbarCaptions"));
}

void ToolbarCaptions::applyButtonTexts()
{
    // The sites:: prefix is needed: inside the class the member of the same name hides the free
    // function.
    sites::applyButtonTexts(toolbar_, frame_.context().settings());
}

void ToolbarCaptions::ttips_Click()
{
    conf_.get()->exec();
}

} // namespace sites
