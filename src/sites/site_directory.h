// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The site directory: the category toolbar and its windows, the button texts
// and their dialog conf, the built-in sites bar, the start-up pages with the
// dialog Form2 and the additional sites panel, built into the main frame.
#include "shell/menu_handlers.h"

class FrameHost;
struct StartupHooks;

namespace sites {
class AdditionalSitesPanel;
class BuiltinSitesBar;
class CategoryToolbar;
class StartupPages;
class ToolbarCaptions;

class SiteDirectory {
public:
    // The parts are children of the frame's window and go with it.
    explicit SiteDirectory(FrameHost &frame);

    CategoryToolbar &toolbar() const { return *toolbar_; }
    ToolbarCaptions &captions() const { return *captions_; }
    BuiltinSitesBar &builtinSites() const { return *builtinSites_; }
    StartupPages &startupPages() const { return *startupPages_; }
    AdditionalSitesPanel &additionalSites() const { return *additionalSites_; }

    // The load sequence's steps that are the directory's.
    void fillStartupHooks(StartupHooks &hooks);
    MenuHandlers menuHandlers();

private:
    CategoryToolbar *toolbar_;
    ToolbarCaptions *captions_;
    BuiltinSitesBar *builtinSites_;
    StartupPages *startupPages_;
    AdditionalSitesPanel *additionalSites_;
};

} // namespace sites
