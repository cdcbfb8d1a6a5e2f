#pragma once
// The site directory: the category toolbar and its windows, the button texts
// and their dialog conf, the built-in sites bar, the start-up pages with the
// dialog Form2 and the additional sites panel, attached to the main frame.
class MainFrame;

namespace sites {
class AdditionalSitesPanel;
class BuiltinSitesBar;
class CategoryToolbar;
class StartupPages;
class ToolbarCaptions;

// The directory's parts on a frame it was attached to; all null before.
struct SiteDirectoryParts {
    CategoryToolbar *toolbar = nullptr;
    ToolbarCaptions *captions = nullptr;
    BuiltinSitesBar *builtinSites = nullptr;
    StartupPages *startupPages = nullptr;
    AdditionalSitesPanel *additionalSites = nullptr;
};

SiteDirectoryParts siteDirectoryParts(const MainFrame &frame);
} // namespace sites

// Builds the directory's parts into the frame (they are the frame's children),
// fills its start-up steps and connects the menu items the directory answers.
void attachSiteDirectory(MainFrame &frame);
