// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/category_buttons.h"

namespace shell {

namespace {

struct CategoryTag {
    const char *tag;
    const char *slot;
};

// The tags are what the buttons are known by; their places on the bar may
// move, the window each tag opens does not.
constexpr CategoryTag kCategoryTags[] = {
    {"2", "Business"}, {"1", "News"}, {"3", "Tool"},         {"4", "Search"},
    {"5", "Sift"},     {"6", "Comic"}, {"11", "BRintranet"},
};

} // namespace

const std::vector<CategoryButtonInfo> &categoryButtonInfos()
{
    static const std::vector<CategoryButtonInfo> buttons{
        {false, "2", ":/icons/category/business.svg", "Business & Finance"},
        {false, "1", ":/icons/category/news.svg", "News & Information"},
        {false, "3", ":/icons/category/tools.svg", "Software & Net Resources"},
        {true, nullptr, nullptr, nullptr},
        {false, "4", ":/icons/category/search.svg", "Search the Net"},
        {false, "5", ":/icons/category/newsgroups.svg", "Internet Newsgroups"},
        {false, "6", ":/icons/category/itnews.svg", "Techo News"},
        {false, "11", ":/icons/category/intranet.svg", "Intranet Home Page"},
        // This separator carries a tag of its own; a separator is never
        // pressed, so the tag leads nowhere.
        {true, "7", nullptr, nullptr},
        {false, "9", ":/icons/category/icq.svg", "ICQ"},
        {false, "10", ":/icons/category/navigator.svg", "Load Navigator Window"},
    };
    return buttons;
}

QString categorySlotForTag(const QString &tag)
{
    for (const CategoryTag &entry : kCategoryTags)
        if (tag == QLatin1String(entry.tag))
            return QString::fromLatin1(entry.slot);
    return {};
}


} // namespace shell
