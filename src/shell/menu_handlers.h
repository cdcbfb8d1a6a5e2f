// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A subsystem's answer to the menu items it handles: each item by its name on
// the menu bar, and what choosing it does. The application wires every table
// to the bar in one place, which reports any name the bar does not have.
#include <QString>

#include <functional>
#include <vector>

struct MenuHandler {
    QString item;
    std::function<void()> run;
};

using MenuHandlers = std::vector<MenuHandler>;
