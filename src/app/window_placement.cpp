#include "window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Room for the window manager's title bar and borders, which a window only
// learns of once it is mapped.
constexpr QMargins FrameAllowance(6, 32, 6, 6);
constexpr const char *PlacedProperty = "_pathlark_placed";

QScreen *screenFor(const QWidget *window, const QWidget *owner)
{
    if (owner && owner->screen())
        return owner->screen();
    if (window->screen())
        return window->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

void WindowPlacement::place(QWidget *window)
{
    if (!window || !window->isWindow() || window->property(PlacedProperty).toBool())
        return;
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
        return;
    window->setProperty(PlacedProperty, true);

    const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QScreen *screen = screenFor(window, owner);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry().marginsRemoved(FrameAllowance);

    // Never larger than the area; a window that cannot shrink that far (a
    // fixed-size dialog at a large scale) at least keeps its title bar on screen.
    const QSize size(std::min(window->width(), area.width()), std::min(window->height(), area.height()));
    if (size != window->size())
        window->resize(size.expandedTo(window->minimumSize()));

    // Other windows are placed by the window manager, which keeps a window
    // that fits on the screen.
    if (type != Qt::Dialog && type != Qt::Sheet)
        return;
    QRect geometry(window->pos(), window->size());
    geometry.moveCenter((owner && owner->isVisible() ? owner->geometry() : area).center());
    // Inside the area, the top-left corner first.
    geometry.moveLeft(std::max(area.left(), std::min(geometry.left(), area.right() - geometry.width() + 1)));
    geometry.moveTop(std::max(area.top(), std::min(geometry.top(), area.bottom() - geometry.height() + 1)));
    window->move(geometry.topLeft());
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType())
        place(static_cast<QWidget *>(watched));
    return QObject::eventFilter(watched, event);
}
