// SPDX-License-Identifier: GPL-3.0-or-later
#include "flat_toolbar.h"

#include <QToolBar>
#include <QToolButton>

namespace {
const char *const StyleProperty = "toolbarStyle";
}

// A toolbar never styled has no such property, and the invalid variant then reads as 0.
int toolbarStyle(const QToolBar *toolbar)
{
    return toolbar ? toolbar->property(StyleProperty).toInt() : 0;
}

void FlatToolbar(QToolBar *toolbar, int style)
{
    if (!toolbar)
        return;
    // Bits only accumulate: a toolbar already at 0x1800 stays there when called again with style
    // 0, so its text stays beside the pictures.
    int bits = toolbarStyle(toolbar) | ToolbarFlatStyle;
    if (style == 2)
        bits |= ToolbarListStyle;
    toolbar->setProperty(StyleProperty, bits);
    for (QToolButton *button : toolbar->findChildren<QToolButton *>())
        button->setAutoRaise(true);
    if (bits & ToolbarListStyle)
        toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar->update();
}
