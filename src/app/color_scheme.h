// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's colours on a desktop that gives it none: a window manager
// alone (openbox and the like) leaves Qt's light palette in force.
// PATHLARK_COLOR_SCHEME=dark asks for the Fusion style with a dark palette.
#include <QByteArray>
#include <QPalette>

// A dark palette: light text on dark grey windows, darker paper.
QPalette darkPalette();

// Puts the scheme named in force: "dark", or nothing for the desktop's own.
// Any other name is told on the standard error and changes nothing.
void applyColorScheme(const QByteArray &scheme);
