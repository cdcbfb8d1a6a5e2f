// SPDX-License-Identifier: GPL-3.0-or-later
#include "sites/site_directory.h"

#include "shell/frame_host.h"
#include "shell/startup_hooks.h"
#include "sites/additional_sites_panel.h"
#include "sites/builtin_sites_bar.h"
#include "sites/category_toolbar.h"
#include "sites/startup_pages.h"
#include "sites/toolbar_captions.h"

#include <QPointer>

namespace sites {

namespace {

// A start-up step that runs only while its part still stands.
template <class Part>
std::function<void()> step(Part *part, void (Part::*handler)())
{
    // The QPointer turns null when the part is destroyed, so a hook that is kept longer than its
    // part does nothing instead of calling into freed memory.
    return [target = QPointer<Part>(part), handler] {
        if (target)
            (target.data()->*handler)();
    };
}

} // namespace

// Members are initialized in the order the class declares them, not the order written here.
// toolbar_ must stay declared before captions_, which is handed the toolbar by reference.
SiteDirectory::SiteDirectory(FrameHost &frame)
    : toolbar_(new CategoryToolbar(frame)),
      captions_(new ToolbarCaptions(frame, *toolbar_)),
      builtinSites_(new BuiltinSitesBar(frame)),
      startupPages_(new StartupPages(frame)),
      additionalSites_(new AdditionalSitesPanel(frame))
{
}

// Only stores the four steps; none of them runs until the holder of the hooks calls it. Other
// members of hooks are left as they were.
void SiteDirectory::fillStartupHooks(StartupHooks &hooks)
{
    hooks.applyButtonTexts = step(captions_, &ToolbarCaptions::applyButtonTexts);
    hooks.additems = step(builtinSites_, &BuiltinSitesBar::additems);
    hooks.LoadExtras = step(additionalSites_, &AdditionalSitesPanel::LoadExtras);
    hooks.LoadSites = step(startupPages_, &StartupPages::LoadSites);
}

// Pairs menu names with click handlers. The lambdas capture this without a guard, unlike the
// start-up steps, so the directory and its parts must outlive the handlers.
MenuHandlers SiteDirectory::menuHandlers()
{
    return {
        {QStringLiteral("ttips"), [this] { captions_->ttips_Click(); }},
        {QStringLiteral("Options"), [this] { startupPages_->Options_Click(); }},
        {QStringLiteral("ShowAddSites"), [this] { additionalSites_->ShowAddSites_Click(); }},
        {QStringLiteral("bis"), [this] { builtinSites_->bis_Click(); }},
    };
}

} // namespace sites
