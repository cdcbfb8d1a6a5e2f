// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_repaints.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

class RepaintPace : public QObject {
public:
    explicit RepaintPace(QWidget *window) : QObject(window), window_(window)
    {
        late_.setSingleShot(true);
        late_.setTimerType(Qt::PreciseTimer);
        connect(&late_, &QTimer::timeout, this, [this] {
            due_ = true;
            QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        });
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != window_ || event->type() != QEvent::UpdateRequest)
            return false;
        const qint64 interval = refreshMs();
        if (due_ || !composed_.isValid() || composed_.elapsed() >= interval) {
            due_ = false;
            late_.stop();
            composed_.start();
            return false;
        }
        // Swallowed, the request leaves what changed marked for drawing, and
        // the window asks for no other until one gets through: the one posted
        // when the refresh is over draws it all.
        if (!late_.isActive())
            late_.start(static_cast<int>(interval - composed_.elapsed()));
        return true;
    }

private:
    qint64 refreshMs() const
    {
        const QScreen *screen = window_->screen();
        const qreal rate = screen && screen->refreshRate() >= 20 ? screen->refreshRate() : 60;
        return qRound(1000 / rate);
    }

    QWidget *window_;
    QElapsedTimer composed_;
    QTimer late_;
    bool due_ = false;
};

// The longest a change waits for the window's own next repaint.
constexpr int LongestWaitMs = 50;

class HeldRepaints : public QObject {
public:
    HeldRepaints() : QObject(QCoreApplication::instance())
    {
        limit_.setSingleShot(true);
        limit_.setInterval(LongestWaitMs);
        connect(&limit_, &QTimer::timeout, this, &HeldRepaints::release);
    }

    void hold(QWidget *widget)
    {
        // A widget held already, or one whose updates someone else has turned
        // off (and will turn on again, drawing it), needs nothing more; a
        // hidden one draws nothing.
        if (!widget->updatesEnabled() || !widget->isVisible())
            return;
        QWidget *window = widget->window();
        widget->setUpdatesEnabled(false);
        held_.append(widget);
        if (!windows_.contains(window)) {
            windows_.append(window);
            window->installEventFilter(this);
        }
        if (!limit_.isActive())
            limit_.start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window is about to draw what changed in it: the held widgets
        // join that repaint instead of making one of their own.
        if (event->type() == QEvent::UpdateRequest)
            release();
        return QObject::eventFilter(watched, event);
    }

private:
    void release()
    {
        limit_.stop();
        for (const QPointer<QWidget> &window : std::exchange(windows_, {}))
            if (window)
                window->removeEventFilter(this);
        // Turning updates on again marks the whole widget for drawing.
        for (const QPointer<QWidget> &widget : std::exchange(held_, {}))
            if (widget)
                widget->setUpdatesEnabled(true);
    }

    QList<QPointer<QWidget>> held_;
    QList<QPointer<QWidget>> windows_;
    QTimer limit_;
};

} // namespace

void paceRepaints(QWidget *window)
{
    new RepaintPace(window);
}

void repaintWithWindow(QWidget *widget)
{
    static QPointer<HeldRepaints> repaints;
    if (!repaints)
        repaints = new HeldRepaints;
    repaints->hold(widget);
}
