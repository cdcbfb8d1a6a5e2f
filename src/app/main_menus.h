#pragma once
// The main frame's menu bar: every menu and item with its name and caption.
#include <QString>

#include <vector>

class QMenuBar;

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

// Builds the menus in order; each menu and item carries its name as objectName.
void buildMainMenus(QMenuBar *bar);
