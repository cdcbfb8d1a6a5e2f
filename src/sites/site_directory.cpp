#include "sites/site_directory.h"

#include "app/main_frame.h"
#include "sites/additional_sites_panel.h"
#include "sites/builtin_sites_bar.h"
#include "sites/category_toolbar.h"
#include "platform/guarded.h"
#include "sites/startup_pages.h"
#include "sites/toolbar_captions.h"

#include <QAction>
#include <QPointer>

namespace sites {

SiteDirectoryParts siteDirectoryParts(const MainFrame &frame)
{
    SiteDirectoryParts parts;
    parts.toolbar = frame.findChild<CategoryToolbar *>(QString(), Qt::FindDirectChildrenOnly);
    parts.captions = frame.findChild<ToolbarCaptions *>(QString(), Qt::FindDirectChildrenOnly);
    parts.builtinSites = frame.findChild<BuiltinSitesBar *>(QString(), Qt::FindDirectChildrenOnly);
    parts.startupPages = frame.findChild<StartupPages *>(QString(), Qt::FindDirectChildrenOnly);
    parts.additionalSites = frame.findChild<AdditionalSitesPanel *>(QString(), Qt::FindDirectChildrenOnly);
    return parts;
}

namespace {

template <class Part>
void onMenuItem(MainFrame &frame, const char *item, Part *part, void (Part::*handler)())
{
    QAction *action = frame.menuItem(QString::fromLatin1(item));
    if (!action)
        return;
    QObject::connect(action, &QAction::triggered, part, [part, handler] { guarded([&] { (part->*handler)(); }); });
}

// A start-up step that runs only while its part still stands.
template <class Part>
std::function<void()> step(Part *part, void (Part::*handler)())
{
    return [target = QPointer<Part>(part), handler] {
        if (target)
            guarded([&] { (target.data()->*handler)(); });
    };
}

} // namespace

} // namespace sites

void attachSiteDirectory(MainFrame &frame)
{
    using namespace sites;
    if (siteDirectoryParts(frame).toolbar)
        return; // attached already

    auto *toolbar = new CategoryToolbar(frame);
    auto *captions = new ToolbarCaptions(frame, *toolbar);
    auto *builtinSites = new BuiltinSitesBar(frame);
    auto *startupPages = new StartupPages(frame);
    auto *additionalSites = new AdditionalSitesPanel(frame);

    StartupHooks &hooks = frame.startupHooks();
    hooks.applyButtonTexts = step(captions, &ToolbarCaptions::applyButtonTexts);
    hooks.additems = step(builtinSites, &BuiltinSitesBar::additems);
    hooks.LoadExtras = step(additionalSites, &AdditionalSitesPanel::LoadExtras);
    hooks.LoadSites = step(startupPages, &StartupPages::LoadSites);

    onMenuItem(frame, "ttips", captions, &ToolbarCaptions::ttips_Click);
    onMenuItem(frame, "Options", startupPages, &StartupPages::Options_Click);
    onMenuItem(frame, "ShowAddSites", additionalSites, &AdditionalSitesPanel::ShowAddSites_Click);
    onMenuItem(frame, "bis", builtinSites, &BuiltinSitesBar::bis_Click);
}
