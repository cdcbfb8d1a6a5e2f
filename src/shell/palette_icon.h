// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's line pictures (arrows, the close cross) drawn in the colours
// of the palette in force. They are drawn in one dark blue ink, which on a
// dark palette would all but vanish against the buttons: there the ink
// becomes the palette's button text colour. Drawn from the SVG at the size
// and pixel ratio asked for, so they stay sharp at any scale.
#include <QColor>
#include <QIcon>
#include <QString>

class QPalette;

// The ink the pictures are drawn in, as the SVG files give it.
inline constexpr char kPictureInk[] = "#0B4F6C";

// The colour the ink takes on this palette: the file's own on a light one,
// the button text's on a dark one.
QColor pictureInk(const QPalette &palette);

// An icon of an SVG resource whose ink follows the application's palette
// each time it is drawn.
QIcon paletteIcon(const QString &svgResource);
