// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main frame's menu bar: every menu and item with its name and caption.
#include "shell/menu_handlers.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QObject;

struct MenuItemDefinition {
    const char *name;
    const char *caption;
    const char *shortcut; // empty: none
};

struct MenuDefinition {
    const char *name;
    const char *caption;
    std::vector<MenuItemDefinition> items;
};

const std::vector<MenuDefinition> &mainMenuDefinitions();

// The menus and items of a built bar, by their names.
struct MainMenus {
    QHash<QString, QMenu *> menus;
    QHash<QString, QAction *> items;
};

// Builds the menus in order; each menu and item carries its name as objectName.
MainMenus buildMainMenus(QMenuBar *bar);

// Connects each handler to the item of its name; choosing the item runs it as
// one guarded step, for as long as context lives. Returns the names no item
// has, which the caller must not let pass unnoticed.
QStringList wireMenuHandlers(const MainMenus &menus, const MenuHandlers &handlers, QObject *context);
