// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The personal details as the program uses them: the one editor instance Form3
// that holds them in memory, the Options item that edits them and the Personal
// menu mnuPDs that types them into whatever has the keyboard focus.
#include "shell/form_holder.h"
#include "shell/menu_handlers.h"
#include "personal_details_form.h"

#include <QObject>
#include <QPointer>

class AppContext;
class QMenu;
class QWidget;


namespace personal {
class PersonalDetails : public QObject {
    Q_OBJECT
public:
    // menu is the Personal menu whose visibility the Surfing item switches;
    // dialogParent owns the editor instance.
    PersonalDetails(AppContext &context, QMenu *menu, QWidget *dialogParent, QObject *parent = nullptr);

    // The editor instance, made hidden and loaded from the store when there is none.
    PersonalDetailsForm *Form3();
    // The instance if there is one, without making it.
    PersonalDetailsForm *loadedForm3() const { return form3_.loaded(); }

    // "Modify Personal &Details...": shows the editor modally; returns once it
    // was saved or closed.
    void personal_Click();

    // "Modify Personal &Details...", "Show / Hide ...", and the Personal menu.
    MenuHandlers menuHandlers();

    // "Show / Hide Personal Details &Menu".
    void Show_Click();
    bool menuShown() const;

    // The Personal menu's items: each types one detail.
    void n1_Click() { typeDetail("first"); }
    void n2_Click() { typeDetail("family"); }
    void n3_Click() { typeDetail("email"); }
    void n4_Click() { typeDetail("url"); }
    void n5_Click() { typeDetail("street"); }
    void n6_Click() { typeDetail("city"); }
    void n12_Click() { typeDetail("state"); }
    void n7_Click() { typeDetail("zip"); }
    void n8_Click() { typeDetail("country"); }
    void n9_Click() { typeDetail("Phone"); }
    void n10_Click() { typeDetail("Fax"); }
    // "Hide &Menu".
    void n11_Click();

    // Types the text of one of the editor's boxes, as it stands there, into the
    // widget that has the keyboard focus. The focus is left where it is.
    void typeDetail(const char *boxName);

private:
    AppContext &context_;
    QPointer<QMenu> menu_;
    QPointer<QWidget> dialogParent_;
    FormHolder<PersonalDetailsForm> form3_;
};

} // namespace personal
