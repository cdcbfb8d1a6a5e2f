// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_menus.h"

#include "app/app_logging.h"
#include "platform/guarded.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

const std::vector<MenuDefinition> &mainMenuDefinitions()
{
    // The Go menu holds the browser keys (F5, Alt+arrows, Ctrl+L), the Window
    // menu those that act on the active window (find, zoom, close, the next
    // window) and the File, Database and Help menus the usual desktop ones
    // (Ctrl+N, Ctrl+Q, Ctrl+D, F1), so the menus show them and they work
    // wherever the frame has the focus, the address box included. The
    // program's own items use Ctrl+Shift, clear of the keys every browser
    // uses. An item's further keys follow its first after "; "; the menu
    // shows the first.
    static const std::vector<MenuDefinition> definitions = {
        {"mnuPDs", "&Personal",
         {{"n1", "&First Name", ""},
          {"n2", "&Surname", ""},
          {"n3", "&Email Address", ""},
          {"n4", "&URL", ""},
          {"n5", "Street &Address", ""},
          {"n6", "&City", ""},
          {"n12", "S&tate", ""},
          {"n7", "&Zip / Postcode", ""},
          {"n8", "Countr&y", ""},
          {"n9", "&Phone", ""},
          {"n10", "&Fax", ""},
          {"n11", "Hide &Menu", ""}}},
        {"File", "&File",
         {{"NewWin", "&New Window", "Ctrl+N"},
          {"local", "Open &Local File...", ""},
          {"browser", "Launch &Browser", ""},
          {"exit", "E&xit", "Ctrl+Q"}}},
        {"bdb", "&Database",
         {{"sdb", "&Search Database", ""},
          {"adb", "&Add to Database", "Ctrl+D"},
          {"Capture", "&Capture Page Text To Database", ""},
          {"CapturePage", "Capture This &Page", ""},
          {"eURL", "Edit &URL DB", ""},
          {"etext", "Edit &Text DB", ""},
          {"sepBM", "-", ""},
          {"impBM", "&Import Bookmarks...", ""},
          {"expBM", "E&xport Bookmarks...", ""}}},
        {"surfing", "&Surfing",
         {{"Down", "&Place in tray", "Ctrl+Shift+T"},
          {"Netscape", "Load &Navigator Window", ""},
          {"Show", "Show / Hide Personal Details &Menu", "Ctrl+Shift+P"}}},
        {"MyOptions", "&Options",
         {{"Options", "&Startup Options...", "Ctrl+Shift+O"},
          {"ttips", "Configure &Tooltips", ""},
          // Not Ctrl+Shift+A or E: text boxes take those for selecting to the
          // start or end of the line, and the address box mostly has the focus.
          {"ShowAddSites", "Edit &Additional Sites...", "Ctrl+Shift+S"},
          {"personal", "Modify Personal &Details...", "Ctrl+Shift+D"},
          {"sepOpt", "-", ""},
          {"restoreWin", "&Restore Windows at Start-up", ""}}},
        {"Go", "&Go",
         {{"GoBack", "&Back", "Alt+Left"},
          {"GoForward", "&Forward", "Alt+Right"},
          {"GoRefresh", "&Refresh", "F5"},
          {"GoHome", "&Home", ""},
          {"GoSearch", "&Search", ""},
          // Esc is the toolbar's Stop, which leaves the frame's caption alone:
          // a stray Escape must not rename the frame as this item does.
          {"GoStop", "S&top", ""},
          {"sepGo", "-", ""},
          {"GoAddress", "&Address Box", "Ctrl+L; F6"}}},
        {"Intranet", "&Intranet",
         {{"IntraOpt", "&Options", ""},
          {"Word", "Load &Word Processor", ""},
          {"Spread", "Load &Spreadsheet", ""},
          {"mnFTP", "&FTP...", ""},
          {"mnZip", "&Zip Files...", ""}}},
        {"mnmail", "&Mail", {{"RunMail", "Send &Mail", "Ctrl+Shift+M"}}},
        {"Toolbars", "&Toolbars", {{"MT", "&Main Toolbar", ""}, {"bis", "&Built-in Sites", ""}}},
        {"Window", "&Window",
         {{"Cascade", "&Cascade Windows", ""},
          {"tilev", "Tile &Vertically", ""},
          {"TileH", "Tile &Horizontally", ""},
          {"Arrange", "&Arrange Icons", ""},
          {"sepWin", "-", ""},
          {"findPG", "&Find in Page...", "Ctrl+F"},
          {"zoomIn", "Zoom &In", "Ctrl++; Ctrl+="},
          {"zoomOut", "Zoom &Out", "Ctrl+-"},
          {"zoomOne", "&Normal Size", "Ctrl+0"},
          {"sepWinKeys", "-", ""},
          {"closeWin", "C&lose Window", "Ctrl+W; Ctrl+F4"},
          {"nextWin", "Ne&xt Window", "Ctrl+F6; Ctrl+Tab"},
          {"prevWin", "&Previous Window", "Ctrl+Shift+F6; Ctrl+Shift+Tab"}}},
        {"Help", "&Help",
         {{"tipday", "&Tip of the Day", ""},
          {"HelpQF", "&Help", "F1"},
          {"EmailUs", "&Email Quillfern", ""},
          {"About", "A&bout Pathlark", ""}}},
        {"mnuBar", "PopupMenu",
         {{"sendMail", "Send &Mail", ""},
          {"RestoreM", "&Restore", ""},
          {"Feedback", "&Send us feedback", ""},
          {"Aboutit", "&About", ""},
          {"mnuMain", "&Quit", ""}}},
    };
    return definitions;
}

MainMenus buildMainMenus(QMenuBar *bar)
{
    MainMenus built;
    for (const MenuDefinition &entry : mainMenuDefinitions()) {
        QMenu *menu = bar->addMenu(QString::fromUtf8(entry.caption));
        menu->setObjectName(QString::fromLatin1(entry.name));
        built.menus.insert(menu->objectName(), menu);
        for (const MenuItemDefinition &item : entry.items) {
            // A caption of a single "-" is a separator bar, as in the menu
            // editors of old. The bar has no text of its own: styles draw a
            // separator's text beside the line.
            const bool separator = qstrcmp(item.caption, "-") == 0;
            QAction *action = separator ? menu->addSeparator() : menu->addAction(QString::fromUtf8(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            built.items.insert(action->objectName(), action);
            if (*item.shortcut)
                action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(item.shortcut)));
        }
    }
    return built;
}

QStringList wireMenuHandlers(const MainMenus &menus, const MenuHandlers &handlers, QObject *context)
{
    QStringList unknown;
    for (const MenuHandler &handler : handlers) {
        QAction *action = menus.items.value(handler.item);
        if (!action) {
            unknown << handler.item;
            continue;
        }
        QObject::connect(action, &QAction::triggered, context,
                         [run = handler.run, name = handler.item] { guarded(lcMenus, name, run); });
    }
    return unknown;
}
