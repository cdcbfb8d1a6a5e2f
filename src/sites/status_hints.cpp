#include "sites/status_hints.h"

#include "platform/guarded.h"

#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QStatusBar>
#include <QWidget>

namespace sites {

StatusHints::StatusHints(QWidget *dialog) : QObject(dialog)
{
    statusBar_ = new QStatusBar(dialog);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->setSizeGripEnabled(false);
    // A label rather than a status message: a message would be wiped by the
    // next status tip, a hint stays until the next hint.
    hint_ = new QLabel(statusBar_);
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
            guarded([&] { (*handler)(); });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sites
