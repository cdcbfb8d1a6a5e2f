// SPDX-License-Identifier: GPL-3.0-or-later
#include "personal_details.h"

#include "shell/app_context.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

namespace personal {


PersonalDetails::PersonalDetails(AppContext &context, QMenu *menu, QWidget *dialogParent, QObject *parent)
    : QObject(parent),
      context_(context),
      menu_(menu),
      dialogParent_(dialogParent),
      form3_([this]() -> PersonalDetailsForm * {
          auto *form = new PersonalDetailsForm(context_.settings(), dialogParent_);
          context_.windows().add(QStringLiteral("Form3"), form);
          // Save and Close end the instance: the next use makes a fresh one
          // that reads the store again.
          connect(form, &PersonalDetailsForm::released, this, [this] { form3_.discard(); });
          form->Form_Load();
          return form;
      })
{
}

PersonalDetailsForm *PersonalDetails::Form3()
{
    return form3_.get();
}

void PersonalDetails::personal_Click()
{
    Form3()->exec();
}

bool PersonalDetails::menuShown() const
{
    return menu_ && menu_->menuAction()->isVisible();
}

void PersonalDetails::Show_Click()
{
    if (!menu_)
        return;
    if (menu_->menuAction()->isVisible()) {
        menu_->menuAction()->setVisible(false);
        return;
    }
    menu_->menuAction()->setVisible(true);

    // Switching the menu on brings the in-memory copy up to date with the store,
    // without showing the editor. The first assignment makes the instance if
    // there is none, and that instance reads the same values itself.
    const auto &details = PersonalDetailsForm::details();
    std::array<QString, 11> values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = context_.settings().get(details[i].key);
    for (size_t i = 0; i < values.size(); ++i)
        if (QLineEdit *box = Form3()->box(QString::fromLatin1(details[i].box)))
            box->setText(values[i]);
}

void PersonalDetails::n11_Click()
{
    if (menu_)
        menu_->menuAction()->setVisible(false);
}

void PersonalDetails::typeDetail(const char *boxName)
{
    QString text;
    if (QLineEdit *box = Form3()->box(QString::fromLatin1(boxName)))
        text = box->text();
    // An empty detail leaves the field as it was.
    if (text.isEmpty())
        return;
    if (platform::KeystrokeSender *keys = context_.services().keys.get())
        keys->type(text);
}

MenuHandlers PersonalDetails::menuHandlers()
{
    return {
        {QStringLiteral("personal"), [this] { personal_Click(); }},
        {QStringLiteral("Show"), [this] { Show_Click(); }},
        {QStringLiteral("n1"), [this] { n1_Click(); }},
        {QStringLiteral("n2"), [this] { n2_Click(); }},
        {QStringLiteral("n3"), [this] { n3_Click(); }},
        {QStringLiteral("n4"), [this] { n4_Click(); }},
        {QStringLiteral("n5"), [this] { n5_Click(); }},
        {QStringLiteral("n6"), [this] { n6_Click(); }},
        {QStringLiteral("n12"), [this] { n12_Click(); }},
        {QStringLiteral("n7"), [this] { n7_Click(); }},
        {QStringLiteral("n8"), [this] { n8_Click(); }},
        {QStringLiteral("n9"), [this] { n9_Click(); }},
        {QStringLiteral("n10"), [this] { n10_Click(); }},
        {QStringLiteral("n11"), [this] { n11_Click(); }},
    };
}

} // namespace personal
