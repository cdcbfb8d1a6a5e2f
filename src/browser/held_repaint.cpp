#include "held_repaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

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

void repaintWithWindow(QWidget *widget)
{
    static QPointer<HeldRepaints> repaints;
    if (!repaints)
        repaints = new HeldRepaints;
    repaints->hold(widget);
}
