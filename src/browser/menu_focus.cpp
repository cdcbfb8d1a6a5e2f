// SPDX-License-Identifier: GPL-3.0-or-later
#include "menu_focus.h"

#include <QMenu>
#include <QMenuBar>

// Tells a menu by its class; null and other widgets give false.
bool isMenuFocus(const QWidget *widget)
{
    return qobject_cast<const QMenuBar *>(widget) || qobject_cast<const QMenu *>(widget);
}
