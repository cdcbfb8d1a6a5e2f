// SPDX-License-Identifier: GPL-3.0-or-later
#include "personal_details_form.h"

#include "shell/settings_store.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace personal {


// One row per detail: the box's object name, the label's object name, the label's text and the
// settings key. The row index ties everything together: row 2, "email", is boxes_[2] and is stored
// under pdthree. Reordering rows moves the fields and their tab order but leaves each with its own
// key. The box names are also looked up by PersonalDetails::typeDetail, so renaming one here
// without its menu item makes that item type nothing.
const std::array<PersonalDetailsForm::Detail, 11> &PersonalDetailsForm::details()
{
    // Built once on first use and kept until the program ends, so callers may hold the reference.
    static const std::array<Detail, 11> list = {{
        {"first", "name", "First Name:", settings::personal::pdone},
        {"family", "name2", "Family Name:", settings::personal::pdtwo},
        {"email", "Label4", "Email Address:", settings::personal::pdthree},
        {"url", "Label10", "URL:", settings::personal::pdfour},
        {"street", "Label5", "Street Address:", settings::personal::pdfive},
        {"city", "Label6", "City / Suburb:", settings::personal::pdsix},
        {"state", "Label7", "State:", settings::personal::pdseven},
        {"zip", "Label9", "Zip / Post Code:", settings::personal::pdeight},
        {"country", "Label8", "Country:", settings::personal::pdnine},
        {"Phone", "Label3", "Phone:", settings::personal::pdten},
        {"Fax", "Label2", "Fax:", settings::personal::pdeleven},
    }};
    return list;
}

const char *const PersonalDetailsForm::HelpText =
    "Use this form to quickly fill out registration forms on Web sites that ask you to provide your "
    "details. Simply enter your details here once. When you are surfing select the 'Personal Details "
    "Toolbar' option from the \"Surfing\" menu and use the 'Personal' menu to send your details. This "
    "saves you valuable time online.";

// Builds the widgets with empty boxes; Form_Load must run afterwards to bring in the stored
// values.
PersonalDetailsForm::PersonalDetailsForm(SettingsStore &settings, QWidget *parent)
    : QDialog(parent), settings_(settings)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("My Personal Details"));
    setModal(true);

    auto *column = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Personal Details"), this);
    heading->setObjectName(QStringLiteral("Label11"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.5);
    heading->setFont(headingFont);
    column->addWidget(heading);

    auto *help = new QLabel(QString::fromUtf8(HelpText), this);
    help->setObjectName(QStringLiteral("Label1"));
    help->setTextFormat(Qt::PlainText);
    help->setWordWrap(true);
    column->addWidget(help);

    auto *grid = new QGridLayout;
    int row = 0;
    for (const Detail &detail : details()) {
        auto *label = new QLabel(QString::fromUtf8(detail.labelText), this);
        label->setObjectName(QString::fromLatin1(detail.label));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(detail.box));
        label->setBuddy(edit);
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(edit, row, 1);
        // The grid row doubles as the index into boxes_, so the table must not have more rows than
        // that array has places.
        boxes_[static_cast<size_t>(row)] = edit;
        ++row;
    }
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    command10_ = new QPushButton(QStringLiteral("&Save"), this);
    command10_->setObjectName(QStringLiteral("Command10"));
    command11_ = new QPushButton(QStringLiteral("&Close"), this);
    command11_->setObjectName(QStringLiteral("Command11"));
    // Enter in a field must not save by accident: only the buttons act.
    command10_->setAutoDefault(false);
    command11_->setAutoDefault(false);
    buttons->addWidget(command10_);
    buttons->addWidget(command11_);
    column->addLayout(buttons);

    // The fields are visited in their order, one under the other, then the buttons.
    QWidget *previous = boxes_.front();
    for (size_t i = 1; i < boxes_.size(); ++i) {
        setTabOrder(previous, boxes_[i]);
        previous = boxes_[i];
    }
    setTabOrder(previous, command10_);
    setTabOrder(command10_, command11_);
    // The dialog is not shown yet; Qt remembers the choice and gives this box the focus once the
    // window becomes active.
    boxes_.front()->setFocus();

    connect(command10_, &QPushButton::clicked, this, &PersonalDetailsForm::Command10_Click);
    connect(command11_, &QPushButton::clicked, this, &PersonalDetailsForm::Command11_Click);

    resize(480, sizeHint().height());
}

// The match is case-sensitive: "Phone" finds its box, "phone" gives null. Callers test for null
// before using the result.
QLineEdit *PersonalDetailsForm::box(const QString &name) const
{
    for (QLineEdit *edit : boxes_)
        if (edit->objectName() == name)
            return edit;
    return nullptr;
}

void PersonalDetailsForm::Form_Load()
{
    // Read them all first, then fill the boxes, each read and each box on its own.
    std::array<QString, 11> values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = settings_.get(details()[i].key);
    // Replaces whatever the boxes hold, including text that was typed but not saved.
    for (size_t i = 0; i < values.size(); ++i)
        boxes_[i]->setText(values[i]);
}

void PersonalDetailsForm::Command10_Click()
{
    // Exactly as typed: blanks, signs and empty fields are kept; a failed
    // write (told by the store's saveFailed) does not keep the dialog open.
    for (size_t i = 0; i < boxes_.size(); ++i)
        (void)settings_.save(details()[i].key, boxes_[i]->text());
    // Saving ends the same way as closing, so the listener drops this instance and the next use
    // reads the new values from the store.
    release();
}

// Nothing is written, so edits made since loading are lost with the instance.
void PersonalDetailsForm::Command11_Click()
{
    release();
}

// QDialog calls this for Escape and when the visible window is closed from its title bar. Routing
// both through the Close handler makes sure released() is emitted, without which the holder would
// keep an instance with abandoned edits.
void PersonalDetailsForm::reject()
{
    Command11_Click();
}

// Common end of Save and Close. Neither calls accept(), so exec() returns the same result for both
// and cannot tell them apart.
void PersonalDetailsForm::release()
{
    // The dialog is still used after this signal, so a receiver must not delete it on the spot;
    // deletion has to wait until hide() has returned.
    emit released();
    // Hiding also ends a modal show that is waiting on this dialog.
    hide();
}

} // namespace personal
