// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in site catalogue as data. Every row of the three lists is here, in
// the order it is added to its combo box; the names are the exact strings shown
// and matched, odd spellings and spacing included ("The Moltley Fool",
// "R E U T E R S"). Where a site of the name has closed, the address is that of
// its living successor (the bank that took it over, the magazine it was folded
// into) or, failing one, of a living site that offers what the row's list
// promises: finance news, a city guide, technology news, a download archive.
// Never the owner's corporate or investor pages: they tell a reader nothing of
// what the name offered. The rows shown by a domain name are current sites of
// the list's kind.
#include "sites/site_catalogue.h"

#include "build_config.h"

#include <algorithm>

namespace sites {

namespace {

using enum CatalogueList;

// One table, grouped by list. QStringView over UTF-16 literals keeps the whole
// catalogue in read-only data: building the bar or looking a name up never
// copies it.
constexpr CatalogueRow kCatalogue[] = {
    // finance: business and finance, opened in the Business window
    {Finance, u"CNN Finance", u"https://www.cnn.com/business"},
    {Finance, u"The Wall Street Forum", u"https://seekingalpha.com/"},
    {Finance, u"The Street", u"https://www.thestreet.com/"},
    {Finance, u"The Moltley Fool", u"https://www.fool.com/"},
    {Finance, u"StockMaster", u"https://stockcharts.com/"},
    {Finance, u"Corporate Finance Network", u"https://corporatefinanceinstitute.com/"},
    {Finance, u"Dialog\u00AE Web", u"https://dialog.proquest.com/"},
    {Finance, u"The Investext Group", u"https://www.zacks.com/"},
    {Finance, u"Citibank", u"https://www.citi.com/"},
    {Finance, u"Indonesia NET Exchange", u"https://www.idx.co.id/"},
    {Finance, u"Manufacturing Marketplace", u"https://www.thomasnet.com/"},
    {Finance, u"J B Were & Son Online", u"https://www.jbwere.com.au/"},
    {Finance, u"DMG Australia", u"https://www.livewiremarkets.com/"},
    {Finance, u"NEC Global Website", u"https://www.nec.com/"},
    {Finance, u"Standard & Poor's - Global Markets Live", u"https://www.spglobal.com/spdji/en/"},
    {Finance, u"PC Financial Network", u"https://us.etrade.com/"},
    {Finance, u"Stockwatch", u"https://www.stockwatch.com/"},
    {Finance, u"Australian Business On-Line", u"https://business.gov.au/"},
    {Finance, u"Personal Investment Magazine", u"https://www.moneymag.com.au/"},
    {Finance, u"Commonwealth Securities", u"https://www.commsec.com.au/"},
    {Finance, u"Microsoft Investor", u"https://www.msn.com/en-us/money"},
    {Finance, u"Business Review Weekly", u"https://www.afr.com/rich-list"},
    {Finance, u"American Stock Exchange", u"https://www.nyse.com/markets/nyse-american"},
    {Finance, u"Australian Stock Exchange", u"https://www.asx.com.au/"},
    {Finance, u"Your Mortgage Magazine", u"https://www.yourmortgage.com.au/"},
    {Finance, u"Sydney Futures Exchange", u"https://www.asx.com.au/markets/trade-our-derivatives-market"},
    {Finance, u"Australian Securities Commission", u"https://asic.gov.au/"},
    {Finance, u"CPA Online", u"https://www.cpaaustralia.com.au/"},
    {Finance, u"Austrade World Direct", u"https://www.austrade.gov.au/"},
    {Finance, u"Australia Post", u"https://auspost.com.au/"},
    {Finance, u"Australian Stockmarket Page", u"https://www.marketindex.com.au/"},
    {Finance, u"Financial Review", u"https://www.afr.com/"},
    {Finance, u"Yahoo Links", u"https://finance.yahoo.com/"},
    {Finance, u"Wall Street Journal", u"https://www.wsj.com/"},
    {Finance, u"Australian Finance Links", u"https://moneysmart.gov.au/"},
    {Finance, u"Web Investor Dictionary", u"https://www.investopedia.com/"},
    {Finance, u"Wall Street Directory", u"https://www.morningstar.com/"},
    {Finance, u"IT Research Center", u"https://www.gartner.com/"},
    {Finance, u"Bloomberg", u"https://www.bloomberg.com/"},
    {Finance, u"Financial Times", u"https://www.ft.com/"},
    {Finance, u"Advance Bank", u"https://www.banksa.com.au/"},
    {Finance, u"Adelaide Bank", u"https://www.adelaidebank.com.au/"},
    {Finance, u"ANZ Bank", u"https://www.anz.com.au/"},
    {Finance, u"Commonwealth Bank", u"https://www.commbank.com.au/"},
    {Finance, u"Macquarie Bank", u"https://www.macquarie.com.au/"},
    {Finance, u"National Australia Bank", u"https://www.nab.com.au/"},
    {Finance, u"St.George Bank", u"https://www.stgeorge.com.au/"},
    {Finance, u"Westpac Banking Corporation", u"https://www.westpac.com.au/"},
    {Finance, u"AMP", u"https://www.amp.com.au/"},
    {Finance, u"Bankers Trust Australia", u"https://www.bt.com.au/"},
    {Finance, u"Night Ridder Finance", u"https://www.investing.com/"},
    {Finance, u"Dow Jones Business", u"https://www.marketwatch.com/"},
    {Finance, u"Financial Resource Guide", u"https://www.canstar.com.au/"},

    // sites: news and information, opened in the News window
    {Sites, u"CitySearch Sydney", u"https://www.timeout.com/sydney"},
    {Sites, u"Sydney Morning Herald", u"https://www.smh.com.au/"},
    {Sites, u"PC Week Australia", u"https://www.itnews.com.au/"},
    {Sites, u"The Age", u"https://www.theage.com.au/"},
    {Sites, u"news.com.au", u"https://www.news.com.au/"},
    {Sites, u"ZD Net AnchorDesk", u"https://www.zdnet.com/"},
    {Sites, u"PC World Online!", u"https://www.pcworld.com/"},
    {Sites, u"Yahoo! Internet Life", u"https://lifehacker.com/"},
    {Sites, u"Fairfax", u"https://www.brisbanetimes.com.au/"},
    {Sites, u"crikey.com.au", u"https://www.crikey.com.au/"},
    {Sites, u"ABC News", u"https://www.abc.net.au/news"},
    {Sites, u"BrowserWatch", u"https://www.ghacks.net/"},
    {Sites, u"R E U T E R S", u"https://www.reuters.com/"},
    {Sites, u"AAP InfoCentre", u"https://www.aap.com.au/"},
    {Sites, u"100hot Websites", u"https://www.similarweb.com/top-websites/"},
    {Sites, u"One World News Service", u"https://www.ipsnews.net/"},
    {Sites, u"Beat Magazine", u"https://www.beat.com.au/"},
    {Sites, u"Pathfinder", u"https://fortune.com/"},
    {Sites, u"Yahoo's List of News Resources", u"https://www.yahoo.com/news/"},
    {Sites, u"WinMag", u"https://www.informationweek.com/"},
    {Sites, u"Kidsmart", u"https://www.childnet.com/"},
    {Sites, u"theconversation.com", u"https://theconversation.com/"},
    {Sites, u"Windows Sources", u"https://www.windowscentral.com/"},
    {Sites, u"Denounce - News Wire", u"https://www.prnewswire.com/"},
    {Sites, u"@vantage", u"https://www.crn.com.au/"},
    {Sites, u"Webmonkey", u"https://www.smashingmagazine.com/"},
    {Sites, u"Reuters Health Information Services", u"https://www.reuters.com/business/healthcare-pharmaceuticals/"},
    {Sites, u"PC Magazine Online", u"https://www.pcmag.com/"},
    {Sites, u"Wired News", u"https://www.wired.com/"},
    {Sites, u"PC Week", u"https://www.eweek.com/"},
    {Sites, u"Computerworld", u"https://www.computerworld.com/"},
    {Sites, u"NetBuyer", u"https://www.pcmag.com/deals"},
    {Sites, u"Interactive Week", u"https://techcrunch.com/"},
    {Sites, u"Web Review Magazine", u"https://alistapart.com/"},
    {Sites, u"WebMaster Magazine", u"https://www.cio.com/"},
    {Sites, u"NewbieNet", u"https://edu.gcfglobal.org/"},
    {Sites, u"The Development Exchange", u"https://www.devx.com/"},
    {Sites, u"APN Net", u"https://www.nzherald.co.nz/"},
    {Sites, u"Create your own Newspaper", u"https://news.google.com/"},
    {Sites, u"InfoWorld", u"https://www.infoworld.com/"},
    {Sites, u"Internet World", u"https://arstechnica.com/"},
    {Sites, u"Web Developer Magazine", u"https://webdeveloper.com/"},
    {Sites, u"AVATAR", u"https://www.theverge.com/"},
    {Sites, u"Electronic Newsstand", u"https://www.zinio.com/"},
    {Sites, u"The Australian", u"https://www.theaustralian.com.au/"},
    {Sites, u"USA Today", u"https://www.usatoday.com/"},
    {Sites, u"Newspage", u"https://www.newsnow.co.uk/"},
    {Sites, u"Australian Daily Net News", u"https://www.sbs.com.au/news"},
    {Sites, u"CNN Newsroom", u"https://www.cnn.com/"},
    {Sites, u"Time Daily", u"https://time.com/"},

    // tools: software, directories and reference, opened in the Tool window
    {Tools, u"Telstra Yellow Pages", u"https://www.yellowpages.com.au/"},
    {Tools, u"Telstra White Pages", u"https://www.whitepages.com.au/"},
    {Tools, u"Tucows Software Archive", u"https://www.filehorse.com/"},
    {Tools, u"softpedia.com", u"https://www.softpedia.com/"},
    {Tools, u"majorgeeks.com", u"https://www.majorgeeks.com/"},
    {Tools, u"filehippo.com", u"https://filehippo.com/"},
    {Tools, u"Virtual Software Library", u"https://download.cnet.com/"},
    {Tools, u"Telstra Springboard", u"https://www.localsearch.com.au/"},
    {Tools, u"FREECODE", u"https://sourceforge.net/"},
    {Tools, u"Yahoo - Software", u"https://www.yahoo.com/tech/"},
    {Tools, u"Research-It!", u"https://www.refdesk.com/"},
    {Tools, u"alternativeto.net", u"https://alternativeto.net/"},
    {Tools, u"Games Domain", u"https://www.gamespot.com/"},
    {Tools, u"ninite.com", u"https://ninite.com/"},
    {Tools, u"Dave Central Software Archive", u"https://www.snapfiles.com/"},
    {Tools, u"Microsoft", u"https://www.microsoft.com/"},
    {Tools, u"virustotal.com", u"https://www.virustotal.com/"},
    {Tools, u"FINDOUT", u"https://duckduckgo.com/"},
    {Tools, u"MSN", u"https://www.msn.com/"},
    {Tools, u"ANZWERS", u"https://www.google.com.au/"},
    {Tools, u"Foxtel", u"https://www.foxtel.com.au/"},
    {Tools, u"ASP Developer Network", u"https://dotnet.microsoft.com/apps/aspnet"},
    {Tools, u"Freeware Favorites", u"https://www.techspot.com/downloads/"},
    {Tools, u"OAK Software Repository", u"https://www.ibiblio.org/"},
    {Tools, u"Internet Sleuth", u"https://www.search.com/"},
    {Tools, u"Four 11 Directory Services", u"https://www.intelius.com/"},
    {Tools, u"Shareware Zone", u"https://www.softonic.com/"},
    {Tools, u"Windows Users Group Net", u"https://answers.microsoft.com/"},
    {Tools, u"speedtest.net", u"https://www.speedtest.net/"},
    {Tools, u"Jasc", u"https://www.paintshoppro.com/"},
    {Tools, u"Scavengers Quest", u"https://www.bing.com/"},
    {Tools, u"The Spreadsheet Page", u"https://spreadsheetpage.com/"},
    {Tools, u"Australian Internet Directories", u"https://www.truelocal.com.au/"},
    {Tools, u"Welcome to Net Classifieds", u"https://www.gumtree.com.au/"},
    {Tools, u"Trading Post", u"https://www.tradingpost.com.au/"},
    {Tools, u"Australian Television Guide", u"https://www.yourtv.com.au/"},
    {Tools, u"W e b S o u r ce - Search Australia", u"https://au.yahoo.com/"},
    {Tools, u"Writer's Block", u"https://www.thesaurus.com/"},
    {Tools, u"WebCrawler Searching", u"https://www.webcrawler.com/"},
    {Tools, u"Company Info Database", u"https://opencorporates.com/"},
    {Tools, u"World Telephone Directories", u"https://www.infobel.com/"},
    {Tools, u"United States Postal Service", u"https://www.usps.com/"},
    {Tools, u"World Times", u"https://www.timeanddate.com/worldclock/"},
    {Tools, u"Dictionaries", u"https://www.onelook.com/"},
    // The maker's own home page is a build setting, like the support address.
    {Tools, u"Quillfern", u"" PATHLARK_MAKER_HOME},
};

// One row for each value of CatalogueList, in the order the enum declares them. catalogueListInfo
// picks a row by position and never looks at the row's own list field, so a swapped row would give
// a list the wrong combo box name, tooltip and window slot without any error. With Sites as 1,
// kListInfo[1] must be the row that routes to the "News" slot. A new enum value needs its row here
// at the same position.
const CatalogueListInfo kListInfo[] = {
    {Finance, "finance", u"Click for more Business sites.", "Business"},
    {Sites, "sites", u"Click for more News sites.", "News"},
    {Tools, "tools", u"Click for more Tool sites", "Tool"},
};

// Turns a list into its position in kListInfo and in the slices of catalogueRows. It relies on the
// enum having no explicit values, so Finance is 0, Sites is 1 and Tools is 2. Giving the
// enumerators other numbers would break both lookups at once.
constexpr std::size_t indexOf(CatalogueList list)
{
    // A scoped enum does not convert to an integer by itself, hence the cast. Nothing checks the
    // range here, so callers must pass one of the three declared values.
    return static_cast<std::size_t>(list);
}

} // namespace

// Finds the description of a list by direct indexing, without a search. The reference points into
// the static table kListInfo, so a caller may keep it for as long as the program runs and need not
// copy the row.
const CatalogueListInfo &catalogueListInfo(CatalogueList list)
{
    // The index is not checked: a CatalogueList made by casting some other number, 3 for instance,
    // would read past the end of the table.
    return kListInfo[indexOf(list)];
}

// Gives out a view of kCatalogue and copies no rows. The first call, for whichever list, works out
// the slices of all three lists; later calls only index the result. With the rows as they stand,
// Finance is 53 rows from offset 0, Sites is 50 rows from offset 53 and Tools is 45 rows from
// offset 103. The language runs the initializer of a local static once, even when several threads
// make the first call together.
std::span<const CatalogueRow> catalogueRows(CatalogueList list)
{
    // The table keeps each list's rows together, so a list is one slice of it;
    // the slices are found once.
    static const auto slices = [] {
        // Sized by AllCatalogueLists, so a list added to the enum must be added to that array too;
        // otherwise its index would lie outside the result. Each element starts as an empty span
        // until the loop fills it.
        std::array<std::span<const CatalogueRow>, AllCatalogueLists.size()> result;
        // The span takes its length from the array itself, so rows can be added to or removed from
        // the table without a count to keep in step.
        const std::span<const CatalogueRow> all(kCatalogue);
        // The order of this loop does not matter to the result, because each slice is stored under
        // the index of its own list rather than in the order it is found.
        for (CatalogueList l : AllCatalogueLists) {
            // The search starts at the top of the table for each list, so the groups may stand in
            // any order there. For Sites it passes over the 53 finance rows and stops at
            // "CitySearch Sydney". A list with no rows leaves first at the end of the table.
            const auto first = std::find_if(all.begin(), all.end(),
                                            [l](const CatalogueRow &r) { return r.list == l; });
            // The slice ends at the first row of another list. This is why the rows of a list must
            // stay together: a Finance row added after the Tools group would still compile, but it
            // would be in no slice, so it would neither be returned by catalogueRows nor found by
            // catalogueAddress. The last group in the table has no row after it, and the search
            // then ends at the end of the table.
            const auto last = std::find_if(first, all.end(),
                                           [l](const CatalogueRow &r) { return r.list != l; });
            // The iterators become an offset and a count: for Tools, first is 103 rows in and last
            // is 148, which gives subspan(103, 45). For a list without rows both iterators are the
            // end, and subspan(148, 0) is a valid empty span.
            result[indexOf(l)] = all.subspan(first - all.begin(), last - first);
        }
        // Only the spans are returned by value; the rows they point to are in the static table, so
        // nothing dangles when the lambda ends.
        return result;
    }();
    // The span is returned by value, a pointer and a length, so what a caller does with its copy
    // cannot disturb the stored slices.
    return slices[indexOf(list)];
}

// Looks a name up by walking the rows of the one list from the top. At most 53 names are compared,
// so no index is kept. If a name stood twice in a list, the address of its first row would be
// returned for both. An empty name finds nothing, since no row has one.
std::optional<QString> catalogueAddress(CatalogueList list, QStringView name)
{
    // The walk goes through catalogueRows, so a lookup also sets up the slices if it happens to be
    // the first use of the catalogue.
    for (const CatalogueRow &row : catalogueRows(list)) {
        // Comparing two QStringViews is case-sensitive and counts blanks, so "R E U T E R S" is
        // found in Sites while "REUTERS" and "r e u t e r s" are not. The name must therefore be
        // passed on just as the list shows it.
        if (row.name == name)
            return row.address.toString();
    }
    // No row matched. The empty optional keeps an unknown name apart from a row whose address is
    // an empty string, so callers must test the result before they use the address.
    return std::nullopt;
}

} // namespace sites
