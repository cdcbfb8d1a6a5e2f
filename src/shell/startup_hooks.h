// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>

// The steps of the main frame's load sequence that belong to other subsystems.
// The frame runs them in their place; a step nobody has filled does nothing.
struct StartupHooks {
    std::function<void()> applyButtonTexts;  // category button texts from the settings
    std::function<void()> additems;          // fill the built-in site lists
    std::function<void()> LoadExtras;        // the additional sites
    std::function<void()> LoadSites;         // the start-up pages in their category windows
    // Puts the program into the tray; false where the desktop has no tray, so
    // the frame stays in sight instead of vanishing with no way back.
    std::function<bool()> placeInTray;
    std::function<void()> showTipOfTheDay;   // the tip of the day window, not modal
};
