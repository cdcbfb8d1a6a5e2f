// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every key of the settings store, with the section it lives in and the value a
// read returns while the key has never been written. One place, so that a
// reader and a writer of the same key can never disagree on its spelling.

namespace settings {

struct Key {
    const char *section;
    const char *name;
    const char *defaultValue;
};

inline constexpr const char *Application = "plKRT4";

namespace buts {
inline constexpr Key tsone{"Buts", "tsone", "Business"};
inline constexpr Key tstwo{"Buts", "tstwo", "News"};
inline constexpr Key tsthree{"Buts", "tsthree", "Tools"};
inline constexpr Key tsfour{"Buts", "tsfour", "Search"};
inline constexpr Key tsfive{"Buts", "tsfive", "Newsgroups"};
inline constexpr Key tscool{"Buts", "tscool", "IT News"};
} // namespace buts

namespace startup {
inline constexpr Key showBuiltins{"Startup", "Show Builtins", "1"};
inline constexpr Key showTips{"Startup", "Show Tips at Startup", "1"};
inline constexpr Key c1{"Startup", "c1", "1"};
inline constexpr Key c2{"Startup", "c2", "1"};
inline constexpr Key c3{"Startup", "c3", "1"};
inline constexpr Key c4{"Startup", "c4", "1"};
inline constexpr Key c5{"Startup", "c5", "1"};
inline constexpr Key c6{"Startup", "c6", "1"};
inline constexpr Key c99{"Startup", "c99", "1"};
inline constexpr Key sone{"Startup", "sone", ""};
inline constexpr Key stwo{"Startup", "stwo", ""};
inline constexpr Key sthree{"Startup", "sthree", ""};
inline constexpr Key sfour{"Startup", "sfour", ""};
inline constexpr Key sfive{"Startup", "sfive", ""};
inline constexpr Key scool{"Startup", "scool", ""};
inline constexpr Key snine{"Startup", "snine", ""};
inline constexpr Key zip{"Startup", "Zip", ""};
inline constexpr Key ftp{"Startup", "ftp", ""};
inline constexpr Key word{"Startup", "Word", ""};
inline constexpr Key excel{"Startup", "Excel", ""};
} // namespace startup

// The additional sites share their key names with the start-up pages but live
// in a section of their own, so the two never overwrite each other.
namespace startup1 {
inline constexpr Key c1{"Startup1", "c1", "0"};
inline constexpr Key c2{"Startup1", "c2", "0"};
inline constexpr Key c3{"Startup1", "c3", "0"};
inline constexpr Key c4{"Startup1", "c4", "0"};
inline constexpr Key c5{"Startup1", "c5", "0"};
inline constexpr Key c6{"Startup1", "c6", "0"};
inline constexpr Key sone{"Startup1", "sone", ""};
inline constexpr Key stwo{"Startup1", "stwo", ""};
inline constexpr Key sthree{"Startup1", "sthree", ""};
inline constexpr Key sfour{"Startup1", "sfour", ""};
inline constexpr Key sfive{"Startup1", "sfive", ""};
inline constexpr Key scool{"Startup1", "scool", ""};
} // namespace startup1

namespace personal {
inline constexpr Key pdone{"personal", "pdone", ""};
inline constexpr Key pdtwo{"personal", "pdtwo", ""};
inline constexpr Key pdthree{"personal", "pdthree", ""};
inline constexpr Key pdfour{"personal", "pdfour", ""};
inline constexpr Key pdfive{"personal", "pdfive", ""};
inline constexpr Key pdsix{"personal", "pdsix", ""};
inline constexpr Key pdseven{"personal", "pdseven", ""};
inline constexpr Key pdeight{"personal", "pdeight", ""};
inline constexpr Key pdnine{"personal", "pdnine", ""};
inline constexpr Key pdten{"personal", "pdten", ""};
inline constexpr Key pdeleven{"personal", "pdeleven", ""};
} // namespace personal

// Where the main frame was when the last run ended, in logical pixels: its
// inside while not maximised, and whether it was maximised. Missing until the
// frame has been shown once; the first start works its place out afresh.
namespace frame {
inline constexpr Key left{"Frame", "Left", ""};
inline constexpr Key top{"Frame", "Top", ""};
inline constexpr Key width{"Frame", "Width", ""};
inline constexpr Key height{"Frame", "Height", ""};
inline constexpr Key maximized{"Frame", "Maximized", "0"};
} // namespace frame

// Where the program's own pages come from. An empty server means the copies
// bundled beside the program, so the welcome and help pages work offline.
namespace web {
inline constexpr Key server{"Web", "Server", ""};
inline constexpr Key homePage{"Web", "Home Page", ""};
inline constexpr Key searchPage{"Web", "Search Page", "https://duckduckgo.com/"};
} // namespace web

// The sites whose pages may open windows without the user's click: their host
// names, separated by blanks.
namespace popups {
inline constexpr Key allowedSites{"Popups", "Allowed Sites", ""};
} // namespace popups

// Whether every start opens the browser windows the last run had open,
// without asking (1), or only asks after a run that did not end (0).
namespace session {
inline constexpr Key restoreWindows{"Session", "Restore Windows at Start-up", "0"};
} // namespace session

} // namespace settings
