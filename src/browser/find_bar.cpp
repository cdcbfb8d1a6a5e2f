// SPDX-License-Identifier: GPL-3.0-or-later
#include "find_bar.h"

#include "web_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QWebEngineFindTextResult>

// Searches the page of one web view from a field and two buttons. Typing, the buttons and Enter
// all go through findNext, which only starts a search; the count comes back later through
// findTextFinished and is written into result_. An event filter on the field takes Enter and
// Escape before the line edit sees them. The bar starts hidden; open shows it, and close hides it
// and gives the focus back to the view.
FindBar::FindBar(WebView *view, QWidget *parent)
    : QWidget(parent), view_(view), field_(new QLineEdit(this)), result_(new QLabel(this))
{
    setObjectName(QStringLiteral("findBar"));
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    auto *label = new QLabel(tr("Find:"), this);
    field_->setObjectName(QStringLiteral("findText"));
    field_->setClearButtonEnabled(true);
    field_->setMinimumWidth(180);
    field_->installEventFilter(this);
    // Picture-only buttons: the tooltip shows the key too, the accessible name
    // says what the button does.
    auto *previous = new QToolButton(this);
    previous->setArrowType(Qt::UpArrow);
    previous->setToolTip(tr("Previous match (Shift+Enter)"));
    previous->setAccessibleName(tr("Previous match"));
    auto *next = new QToolButton(this);
    next->setArrowType(Qt::DownArrow);
    next->setToolTip(tr("Next match (Enter)"));
    next->setAccessibleName(tr("Next match"));
    auto *done = new QToolButton(this);
    done->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    done->setAutoRaise(true);
    done->setToolTip(tr("Close the find bar (Esc)"));
    done->setAccessibleName(tr("Close the find bar"));
    result_->setObjectName(QStringLiteral("findResult"));
    layout->addWidget(label);
    layout->addWidget(field_, 1);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(result_);
    layout->addWidget(done);
    // The clear button changes the text too, so an emptied field reaches the branch of findNext
    // that ends the search.
    connect(field_, &QLineEdit::textChanged, this, [this] { findNext(); });
    connect(previous, &QToolButton::clicked, this, [this] { findNext(true); });
    connect(next, &QToolButton::clicked, this, [this] { findNext(); });
    connect(done, &QToolButton::clicked, this, &FindBar::close);
    connect(view_->page(), &QWebEnginePage::findTextFinished, this, [this](const QWebEngineFindTextResult &r) {
        // The result may arrive after the field was emptied, so the field is looked at again; a
        // late answer would otherwise stand beside an empty field.
        if (field_->text().isEmpty())
            result_->clear();
        else if (r.numberOfMatches() == 0)
            result_->setText(tr("Not found"));
        else
            result_->setText(tr("%1 of %2").arg(r.activeMatch()).arg(r.numberOfMatches()));
    });
    hide();
}

QString FindBar::resultText() const
{
    return result_->text();
}

void FindBar::open()
{
    show();
    raise();
    field_->setFocus();
    // close leaves the old word in the field; selected, it can be typed over at once. Its text
    // does not change here, so opening alone starts no search.
    field_->selectAll();
}

void FindBar::close()
{
    view_->findText(QString()); // clears the highlighting
    hide();
    view_->setFocus();
}

void FindBar::findNext(bool backward)
{
    const QString text = field_->text();
    if (text.isEmpty()) {
        view_->findText(QString());
        result_->clear();
        return;
    }
    view_->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    // Esc is the frame's Stop key everywhere else; in the find field it
    // closes the bar, and only that.
    if (watched == field_ && event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Accepting the override makes Qt send Escape to the field as an ordinary key press
        // instead of firing the frame's shortcut; the KeyPress branch below then closes the bar.
        event->accept();
        return true;
    }
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Return and the keypad's Enter are different key codes, hence the two tests; Shift
            // with either searches backward.
            findNext(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
