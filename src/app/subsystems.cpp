#include "subsystems.h"

#include "main_frame.h"

#if __has_include("sites/site_directory.h")
#include "sites/site_directory.h"
#define HAVE_SITE_DIRECTORY 1
#endif
#if __has_include("navigator/tray_and_help.h")
#include "navigator/tray_and_help.h"
#define HAVE_TRAY_AND_HELP 1
#endif
#if __has_include("navigator/navigator_subsystem.h")
#include "navigator/navigator_subsystem.h"
#define HAVE_NAVIGATOR 1
#endif
#if __has_include("db/page_databases.h")
#include "db/page_databases.h"
#define HAVE_PAGE_DATABASES 1
#endif
#if __has_include("personal/personal_and_tools.h")
#include "personal/personal_and_tools.h"
#define HAVE_PERSONAL_AND_TOOLS 1
#endif

void attachSubsystems(MainFrame &frame)
{
#ifdef HAVE_SITE_DIRECTORY
    attachSiteDirectory(frame);
#endif
#ifdef HAVE_TRAY_AND_HELP
    attachTrayAndHelp(frame);
#endif
#ifdef HAVE_NAVIGATOR
    attachNavigator(frame);
#endif
#ifdef HAVE_PAGE_DATABASES
    attachPageDatabases(frame);
#endif
#ifdef HAVE_PERSONAL_AND_TOOLS
    attachPersonalAndTools(frame);
#endif
    (void)frame;
}
