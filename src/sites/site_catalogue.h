// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in site catalogue: the three drop-down lists `finance`, `sites` and
// `tools` of the built-in sites bar, each row a display name and the address it
// opens. The rows are compiled in; nobody edits them at run time.

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <span>

namespace sites {

enum class CatalogueList { Finance, Sites, Tools };

// The lists as they stand on the bar, left to right.
inline constexpr std::array<CatalogueList, 3> AllCatalogueLists{
    CatalogueList::Finance, CatalogueList::Sites, CatalogueList::Tools};

struct CatalogueRow {
    CatalogueList list;
    QStringView name;    // shown in the list and matched against the chosen text
    QStringView address; // where the category window is sent
};

// What the bar needs to build one list and route its choice.
struct CatalogueListInfo {
    CatalogueList list;
    const char *objectName; // the combo box: "finance", "sites", "tools"
    QStringView tooltip;
    const char *windowSlot; // the category window that opens a choice: "Business", "News", "Tool"
};

const CatalogueListInfo &catalogueListInfo(CatalogueList list);

// The rows of one list in the order they are added to its combo box. The span
// points into static data and stays valid for the life of the program.
std::span<const CatalogueRow> catalogueRows(CatalogueList list);

// The address of the row of `list` whose name is exactly `name`: the whole
// string, letter case as given, no trimming. A name from another list does not
// match.
std::optional<QString> catalogueAddress(CatalogueList list, QStringView name);

} // namespace sites
