// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QPointer>
#include <QWidget>

#include <functional>

// One application-wide instance of a form: the first touch creates it (hidden,
// its load handling run by the factory), discarding it lets the next touch
// create a fresh one. A form that closes itself with WA_DeleteOnClose is
// discarded by that too. The holder owns the form: a form still loaded goes
// with it, whatever parent the form's window was given.
template <class Form>
class FormHolder {
public:
    using Factory = std::function<Form *()>;

    explicit FormHolder(Factory factory) : factory_(std::move(factory)) {}
    ~FormHolder() { delete form_.data(); }
    FormHolder(const FormHolder &) = delete;
    FormHolder &operator=(const FormHolder &) = delete;

    Form *get()
    {
        if (!form_)
            form_ = factory_();
        return form_;
    }
    Form *loaded() const { return form_; }
    void discard()
    {
        if (!form_)
            return;
        Form *form = form_;
        form_ = nullptr;
        form->hide();
        form->deleteLater();
    }

private:
    Factory factory_;
    QPointer<Form> form_;
};
