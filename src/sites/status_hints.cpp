// SPDX-License-Identifier: GPL-3.0-or-later
#include "sites/status_hints.h"

#include "sites/sites_logging.h"
#include "platform/guarded.h"

#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace sites {

namespace {

// The hint's label. The dialogs that carry hints have a fixed size: a label
// asking for the width of its text would grow the dialog under the pointer
// (and move the buttons away from it), so the label asks for no width at all
// and wraps its text at the width the rest of the dialog gives it. Its
// height is that of the longest hint it will carry, so the dialog keeps its
// size whichever hint shows, and every hint shows whole.
class HintLabel final : public QLabel {
public:
    HintLabel(const QStringList &hints, QWidget *parent) : QLabel(parent), hints_(hints)
    {
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override { return minimumSizeHint(); }
    QSize minimumSizeHint() const override
    {
        const QMargins m = contentsMargins();
        return {m.left() + m.right(), fontMetrics().height() + m.top() + m.bottom()};
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const QMargins m = contentsMargins();
        const int inner = std::max(1, width - m.left() - m.right());
        int tallest = fontMetrics().height();
        for (const QString &hint : hints_)
            tallest = std::max(tallest, textRect(inner, hint).height());
        return tallest + m.top() + m.bottom();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        style()->drawItemText(&painter, contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                              palette(), isEnabled(), text(), foregroundRole());
    }

private:
    QRect textRect(int width, const QString &text) const
    {
        return fontMetrics().boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX), Qt::AlignLeft | Qt::TextWordWrap,
                                          text);
    }

    QStringList hints_;
};

} // namespace

StatusHints::StatusHints(QWidget *dialog, const QStringList &hints) : QObject(dialog)
{
    statusBar_ = new QStatusBar(dialog);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->setSizeGripEnabled(false);
    // A label rather than a status message: a message would be wiped by the
    // next status tip, a hint stays until the next hint.
    hint_ = new HintLabel(hints, statusBar_);
    hint_->setObjectName(QStringLiteral("hint"));
    statusBar_->addWidget(hint_, 1);
}

QString StatusHints::text() const
{
    return hint_->text();
}

void StatusHints::show(const QString &hint)
{
    hint_->setText(hint);
    hint_->setToolTip(hint);
}

void StatusHints::watch(QWidget *widget, std::function<void()> onMouseMove)
{
    // Without tracking a widget only hears the mouse while a button is down.
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    handlers_.insert(widget, std::move(onMouseMove));
    connect(widget, &QObject::destroyed, this, [this](QObject *gone) { handlers_.remove(gone); });
}

bool StatusHints::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        const auto handler = handlers_.constFind(watched);
        if (handler != handlers_.constEnd())
            guarded(lcSites, "show a status hint", *handler);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sites
