// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_placement.h"

#include "shell/settings_store.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

constexpr const char *PlacedProperty = "_pathlark_placed";

QScreen *screenFor(const QWidget *window, const QWidget *owner)
{
    if (owner && owner->screen())
        return owner->screen();
    if (window->screen())
        return window->screen();
    return QGuiApplication::primaryScreen();
}

qint64 sharedPixels(const QRect &a, const QRect &b)
{
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

qint64 squaredDistance(const QPoint &point, const QRect &area)
{
    const qint64 dx = std::max({area.left() - point.x(), 0, point.x() - area.right()});
    const qint64 dy = std::max({area.top() - point.y(), 0, point.y() - area.bottom()});
    return dx * dx + dy * dy;
}

} // namespace

namespace placement {

QRect keptInside(QRect rect, const QRect &area)
{
    rect.moveLeft(std::max(area.left(), std::min(rect.left(), area.right() - rect.width() + 1)));
    rect.moveTop(std::max(area.top(), std::min(rect.top(), area.bottom() - rect.height() + 1)));
    return rect;
}

QRect centredInArea(const QSize &wanted, const QRect &area)
{
    const QRect inside = area.marginsRemoved(FrameAllowance);
    QRect rect(QPoint(0, 0), wanted.boundedTo(inside.size()));
    rect.moveCenter(inside.center());
    return keptInside(rect, inside);
}

QRect ontoAreas(const QRect &kept, const QList<QRect> &areas)
{
    if (areas.isEmpty())
        return kept;
    // The screen most of the window was on; after a monitor change that left
    // it on none, the one nearest to where its middle was.
    const QRect outer = kept.marginsAdded(FrameAllowance);
    const QRect *best = &areas.first();
    for (const QRect &area : areas) {
        const qint64 shared = sharedPixels(area, outer);
        const qint64 bestShared = sharedPixels(*best, outer);
        if (shared > bestShared
            || (shared == 0 && bestShared == 0 && squaredDistance(kept.center(), area) < squaredDistance(kept.center(), *best)))
            best = &area;
    }
    const QRect inside = best->marginsRemoved(FrameAllowance);
    return keptInside(QRect(kept.topLeft(), kept.size().boundedTo(inside.size())), inside);
}

} // namespace placement

std::optional<FramePlace> FramePlace::read(const SettingsStore &settings)
{
    namespace f = settings::frame;
    // Far beyond any screen: a value this large is a slip of the hand, and
    // would overflow the sums that place the window.
    constexpr int Farthest = 1'000'000;
    const auto number = [&](const settings::Key &key) { return settings::wholeNumberValue(settings.get(key)); };
    const auto left = number(f::left);
    const auto top = number(f::top);
    const auto width = number(f::width);
    const auto height = number(f::height);
    if (!left || !top || !width || !height)
        return std::nullopt;
    const auto within = [](int value, int low) { return value >= low && value <= Farthest; };
    if (!within(*left, -Farthest) || !within(*top, -Farthest) || !within(*width, 1) || !within(*height, 1))
        return std::nullopt;
    return FramePlace{QRect(*left, *top, *width, *height), settings.get(f::maximized).trimmed() == QLatin1String("1")};
}

void FramePlace::save(SettingsStore &settings) const
{
    namespace f = settings::frame;
    // A value that cannot be saved is told by the store's saveFailed; the
    // next run then opens as at its first start.
    (void)settings.save(f::left, QString::number(geometry.x()));
    (void)settings.save(f::top, QString::number(geometry.y()));
    (void)settings.save(f::width, QString::number(geometry.width()));
    (void)settings.save(f::height, QString::number(geometry.height()));
    (void)settings.save(f::maximized, maximized ? QStringLiteral("1") : QStringLiteral("0"));
}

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
    const QRect area = screen->availableGeometry().marginsRemoved(placement::FrameAllowance);

    // Never larger than the area; a window that cannot shrink that far (a
    // fixed-size dialog at a large scale) at least keeps its title bar on screen.
    const QSize size(std::min(window->width(), area.width()), std::min(window->height(), area.height()));
    if (size != window->size())
        window->resize(size.expandedTo(window->minimumSize()));

    // Other windows are placed by the window manager, which keeps a window
    // that fits on the screen.
    if (type != Qt::Dialog && type != Qt::Sheet)
        return;
    // Over the owner where it is, or where it will show: the main frame has
    // its place before it first shows, and keeps it while in the tray. A
    // maximised owner not yet in sight will cover the area.
    const bool ownerPlaced = owner && (owner->isVisible() || (owner->testAttribute(Qt::WA_Moved) && !owner->isMaximized()));
    // The insides centred on each other: the window manager's title bar
    // goes on top of that, as it does on the owner.
    QRect geometry(window->geometry().topLeft(), window->size());
    geometry.moveCenter((ownerPlaced ? owner->geometry() : area).center());
    window->setGeometry(placement::keptInside(geometry, area));
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType())
        place(static_cast<QWidget *>(watched));
    return QObject::eventFilter(watched, event);
}
