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

// How long the repaints that answer a click or a key are drawn at once: the
// press, the release and what they change, a menu opening.
constexpr qint64 AnswerMs = 100;

// One clock for every window, the time of the last click or key anywhere.
QElapsedTimer &clock()
{
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started;
}

class InputWatch : public QObject {
public:
    static qint64 lastInputMs()
    {
        static InputWatch *watch = new InputWatch;
        return watch->lastInputMs_;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            lastInputMs_ = clock().elapsed();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    InputWatch() : QObject(QCoreApplication::instance()) { QCoreApplication::instance()->installEventFilter(this); }

    qint64 lastInputMs_ = -1;
};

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
        const qint64 now = clock().elapsed();
        // A click or key that came after a quiet spell is answered at once,
        // and so is all it brings about soon after; one that came during a
        // burst waits its turn with the burst.
        const qint64 input = InputWatch::lastInputMs();
        if (input >= 0 && input > composedMs_ && input - composedMs_ >= interval)
            answerUntilMs_ = input + AnswerMs;
        if (due_ || composedMs_ < 0 || now - composedMs_ >= interval || now < answerUntilMs_) {
            due_ = false;
            late_.stop();
            composedMs_ = now;
            return false;
        }
        // Swallowed, the request leaves what changed marked for drawing, and
        // the window asks for no other until one gets through: the one posted
        // when the refresh is over draws it all.
        if (!late_.isActive())
            late_.start(static_cast<int>(interval - (now - composedMs_)));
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
    qint64 composedMs_ = -1; // on clock(), -1 before the first
    qint64 answerUntilMs_ = -1;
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
