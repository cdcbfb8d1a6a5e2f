// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard focus a menu holds for a moment.
class QWidget;

// Whether the widget that just took the focus is a menu: the menu bar taking
// the keys (Alt, a menu opened by its letter, Escape out of an open menu) or
// a menu itself. A menu gives the focus back where it found it once the user
// is done with it, so for the widgets of the program the focus has not moved:
// what follows the focus in and out of a widget leaves it be.
bool isMenuFocus(const QWidget *widget);
