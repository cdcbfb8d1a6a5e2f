// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The category toolbar's buttons, in toolbar order, and the window slot each
// category tag shows. The toolbar and the window switcher (which repeats the
// first seven positions) both draw from this one table.
#include <QString>

#include <vector>

namespace shell {

struct CategoryButtonInfo {
    bool separator;
    const char *tag;     // nullptr: none
    const char *icon;    // resource path, nullptr: none
    const char *tooltip; // nullptr: none
};

// The buttons in toolbar order: position 1 is the first entry.
const std::vector<CategoryButtonInfo> &categoryButtonInfos();

// The window slot a category tag shows, or an empty string for a tag that is
// not a category's ("9", "10", "7", "8", ...).
QString categorySlotForTag(const QString &tag);

} // namespace shell
