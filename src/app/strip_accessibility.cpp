// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/strip_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPointer>
#include <QWebEngineView>

namespace {

// The surface the page is drawn on and typed into (the view's focus proxy).
class StripDocument : public QAccessibleWidget {
public:
    StripDocument(QWidget *surface, QWebEngineView *view)
        : QAccessibleWidget(surface, QAccessible::WebDocument), view_(view)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && view_)
            return view_->title();
        if (t == QAccessible::Description && view_)
            return view_->toolTip();
        return QAccessibleWidget::text(t);
    }

private:
    QPointer<QWebEngineView> view_;
};

void replaceInterface(QWidget *widget, QAccessibleInterface *replacement)
{
    if (QAccessibleInterface *current = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
    QAccessible::registerAccessibleInterface(replacement);
}

void adopt(QWebEngineView *view)
{
    QWidget *surface = view->focusProxy();
    if (!surface || dynamic_cast<StripDocument *>(QAccessible::queryAccessibleInterface(surface)))
        return;
    // The engine gives the surface an interface that reads the page through
    // the view's, and the view one that shows the engine's document: both
    // go, the surface's first, so that neither reads through the other's
    // replacement. The view's is a plain widget's again, with the surface
    // as its child.
    replaceInterface(surface, new StripDocument(surface, view));
    replaceInterface(view, new QAccessibleWidget(view));
}

// The engine makes the surface when the page first needs one, and a new one
// after its renderer went: each is adopted once it is shown in the view, or
// at the latest once a page has loaded in it.
class SurfaceWatch : public QObject {
public:
    explicit SurfaceWatch(QWebEngineView *view) : QObject(view), view_(view)
    {
        view->installEventFilter(this);
        connect(view, &QWebEngineView::loadFinished, this, [this] { adopt(view_); });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == view_ && event->type() == QEvent::ChildPolished)
            adopt(view_);
        return false;
    }

private:
    QWebEngineView *view_;
};

} // namespace

void presentAsOneDocument(QWebEngineView *view)
{
    new SurfaceWatch(view);
    adopt(view);
}
