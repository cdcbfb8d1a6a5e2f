// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the program's top-level windows inside the screen's available area, at
// any scale or font size, and opens every dialog and message box centred over
// the window it belongs to (or over the screen while that window has no place
// yet). The main frame's own place is worked out here too: where it opens the
// first time, and where it comes back at the next start.
#include <QList>
#include <QMargins>
#include <QObject>
#include <QRect>

#include <optional>

class QWidget;
class SettingsStore;

namespace placement {

// Room for the window manager's title bar and borders around a window's
// inside, which a window only learns of once it is mapped.
inline constexpr QMargins FrameAllowance(6, 32, 6, 6);

// The inside of a window of the wanted size opening on a screen with this
// available area: the wanted size where it fits with its borders, else as
// much of it as fits, centred.
QRect centredInArea(const QSize &wanted, const QRect &area);

// A window's inside kept from an earlier run, on the screens there are now:
// on the area it shares most with (the nearest one when it shares none), no
// larger than that area and wholly inside it, borders included. Unchanged
// where there is no screen at all.
QRect ontoAreas(const QRect &kept, const QList<QRect> &areas);

// The rectangle moved into the area, its top-left corner first: one larger
// than the area keeps its top-left corner (and a title bar) in sight.
QRect keptInside(QRect rect, const QRect &area);

} // namespace placement

// The main frame's size, place and maximised state from one run to the next,
// kept in section Frame in logical pixels.
struct FramePlace {
    QRect geometry; // the frame's inside while it is not maximised
    bool maximized = false;

    // What the store holds; nothing when a value of the geometry is missing
    // or damaged, so that the frame opens as at its first start.
    static std::optional<FramePlace> read(const SettingsStore &settings);
    void save(SettingsStore &settings) const;
};

class WindowPlacement : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Fits one window about to be shown; done once for each window.
    static void place(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
