#include "main_menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

const std::vector<MenuDefinition> &mainMenuDefinitions()
{
    // Shortcuts keep clear of the keys every browser uses (Ctrl+F, Ctrl+L,
    // Ctrl+plus, F5, Alt+arrows), so users' habits keep working.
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
          {"exit", "E&xit", ""}}},
        {"bdb", "&Database",
         {{"sdb", "&Search Database", ""},
          {"adb", "&Add to Database", ""},
          {"Capture", "&Capture Page Text To Database", ""},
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
          {"ShowAddSites", "Edit &Additional Sites...", "Ctrl+Shift+A"},
          {"personal", "Modify Personal &Details...", "Ctrl+Shift+D"}}},
        {"Go", "&Go",
         {{"GoBack", "&Back", ""},
          {"GoForward", "&Forward", ""},
          {"GoRefresh", "&Refresh", ""},
          {"GoHome", "&Home", ""},
          {"GoSearch", "&Search", ""},
          {"GoStop", "S&top", ""}}},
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
          {"Arrange", "&Arrange Icons", ""}}},
        {"Help", "&Help",
         {{"tipday", "&Tip of the Day", ""},
          {"HelpQF", "&Help", ""},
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

void buildMainMenus(QMenuBar *bar)
{
    for (const MenuDefinition &entry : mainMenuDefinitions()) {
        QMenu *menu = bar->addMenu(QString::fromUtf8(entry.caption));
        menu->setObjectName(QString::fromLatin1(entry.name));
        for (const MenuItemDefinition &item : entry.items) {
            QAction *action = menu->addAction(QString::fromUtf8(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            // A caption of a single "-" is a separator bar, as in the menu editors of old.
            action->setSeparator(qstrcmp(item.caption, "-") == 0);
            if (*item.shortcut)
                action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
        }
    }
}
