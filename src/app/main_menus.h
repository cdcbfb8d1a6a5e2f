#pragma once
// The main frame's menu bar: every menu and item with its name and caption.
#include <QString>

#include <vector>

class QMenuBar;

struct MenuItemSpec {
    const char *name;
    const char *caption;
    const char *shortcut; // empty: none
};

struct MenuSpec {
    const char *name;
    const char *caption;
    std::vector<MenuItemSpec> items;
};

const std::vector<MenuSpec> &mainMenuSpecs();

// Builds the menus in order; each menu and item carries its name as objectName.
void buildMainMenus(QMenuBar *bar);
