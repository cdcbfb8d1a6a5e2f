// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in catalogue's rows and the fixed fallback pages of the category windows.
#include "sites/default_pages.h"
#include "sites/site_catalogue.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"

#include "build_config.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <vector>

using sites::CatalogueList;

// QTest::addColumn and QFETCH pass values through the meta-type system, so both enums are declared
// to it at file scope, ahead of the first data method that uses them as a column type.
Q_DECLARE_METATYPE(CatalogueList)
Q_DECLARE_METATYPE(sites::StartupPage)

namespace {

// A row shown under the name of its own domain; the domain is ours to choose.
constexpr const char *ByDomain = nullptr;

// The names as the user sees them, in list order, typed out here on their own
// so that a slip of spelling, spacing or order in the table shows up. The ®
// is written as an escape so that the check does not depend on how this file
// itself is decoded.
const std::vector<const char *> kFinanceNames{
    "CNN Finance", "The Wall Street Forum", "The Street", "The Moltley Fool", "StockMaster",
    "Corporate Finance Network", "Dialog\u00AE Web", "The Investext Group", "Citibank",
    "Indonesia NET Exchange", "Manufacturing Marketplace", "J B Were & Son Online", "DMG Australia",
    "NEC Global Website", "Standard & Poor's - Global Markets Live", "PC Financial Network",
    "Stockwatch", "Australian Business On-Line", "Personal Investment Magazine",
    "Commonwealth Securities", "Microsoft Investor", "Business Review Weekly",
    "American Stock Exchange", "Australian Stock Exchange", "Your Mortgage Magazine",
    "Sydney Futures Exchange", "Australian Securities Commission", "CPA Online",
    "Austrade World Direct", "Australia Post", "Australian Stockmarket Page", "Financial Review",
    "Yahoo Links", "Wall Street Journal", "Australian Finance Links", "Web Investor Dictionary",
    "Wall Street Directory", "IT Research Center", "Bloomberg", "Financial Times", "Advance Bank",
    "Adelaide Bank", "ANZ Bank", "Commonwealth Bank", "Macquarie Bank", "National Australia Bank",
    "St.George Bank", "Westpac Banking Corporation", "AMP", "Bankers Trust Australia",
    "Night Ridder Finance", "Dow Jones Business", "Financial Resource Guide"};

// The null entries at positions 4, 9 and 21 (counting from 0) hold the places of rows named by
// their domain. They must stay in the list, because namesInOrder() pairs names and table rows by
// index and checks these rows against their address instead.
const std::vector<const char *> kSitesNames{
    "CitySearch Sydney", "Sydney Morning Herald", "PC Week Australia", "The Age", ByDomain,
    "ZD Net AnchorDesk", "PC World Online!", "Yahoo! Internet Life", "Fairfax", ByDomain,
    "ABC News", "BrowserWatch", "R E U T E R S", "AAP InfoCentre", "100hot Websites",
    "One World News Service", "Beat Magazine", "Pathfinder", "Yahoo's List of News Resources",
    "WinMag", "Kidsmart", ByDomain, "Windows Sources", "Denounce - News Wire", "@vantage",
    "Webmonkey", "Reuters Health Information Services", "PC Magazine Online", "Wired News",
    "PC Week", "Computerworld", "NetBuyer", "Interactive Week", "Web Review Magazine",
    "WebMaster Magazine", "NewbieNet", "The Development Exchange", "APN Net",
    "Create your own Newspaper", "InfoWorld", "Internet World", "Web Developer Magazine", "AVATAR",
    "Electronic Newsstand", "The Australian", "USA Today", "Newspage", "Australian Daily Net News",
    "CNN Newsroom", "Time Daily"};

// Seven entries are null here, at positions 3, 4, 5, 11, 13, 16 and 28. Dropping one would move
// the later names up a place, and the count of 45 in namesInOrder() would fail before a name was
// compared.
const std::vector<const char *> kToolsNames{
    "Telstra Yellow Pages", "Telstra White Pages", "Tucows Software Archive", ByDomain, ByDomain,
    ByDomain, "Virtual Software Library", "Telstra Springboard", "FREECODE", "Yahoo - Software",
    "Research-It!", ByDomain, "Games Domain", ByDomain, "Dave Central Software Archive",
    "Microsoft", ByDomain, "FINDOUT", "MSN", "ANZWERS", "Foxtel", "ASP Developer Network",
    "Freeware Favorites", "OAK Software Repository", "Internet Sleuth",
    "Four 11 Directory Services", "Shareware Zone", "Windows Users Group Net", ByDomain, "Jasc",
    "Scavengers Quest", "The Spreadsheet Page", "Australian Internet Directories",
    "Welcome to Net Classifieds", "Trading Post", "Australian Television Guide",
    "W e b S o u r ce - Search Australia", "Writer's Block", "WebCrawler Searching",
    "Company Info Database", "World Telephone Directories", "United States Postal Service",
    "World Times", "Dictionaries", "Quillfern"};

// Hands out a reference to one of the constant tables above, which live as long as the program, so
// a test can keep it without copying the list.
const std::vector<const char *> &expectedNames(CatalogueList list)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a list is added. Tools leaves the switch and shares the final return, which also
    // gives the function a value on every path.
    switch (list) {
    case CatalogueList::Finance:
        return kFinanceNames;
    case CatalogueList::Sites:
        return kSitesNames;
    case CatalogueList::Tools:
        break;
    }
    return kToolsNames;
}

QString describe(CatalogueList list, const sites::CatalogueRow &row)
{
    return QStringLiteral("%1: \"%2\" -> %3")
        .arg(QString::fromLatin1(sites::catalogueListInfo(list).objectName), row.name.toString(),
             row.address.toString());
}

} // namespace

// Checks the catalogue from the outside, through catalogueListInfo(), catalogueRows() and
// catalogueAddress(). The expected names are compared with the rows by position, the uniqueness
// and address checks then walk all three lists, and the lookup tests go back from a name to its
// address. Adding or removing a row means changing the typed-out names, the row count of its list
// and the total of 148 together.
class SiteCatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    void listsDescribeTheirComboAndWindow_data()
    {
        QTest::addColumn<CatalogueList>("list");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("windowSlot");
        // The plain literals end up in QString columns because QTest's stream operator turns a
        // const char pointer into a QString.
        QTest::newRow("finance") << CatalogueList::Finance << "finance"
                                 << "Click for more Business sites." << "Business";
        QTest::newRow("sites") << CatalogueList::Sites << "sites" << "Click for more News sites."
                               << "News";
        // No full stop on this one: the bar has always shown it that way.
        QTest::newRow("tools") << CatalogueList::Tools << "tools" << "Click for more Tool sites"
                               << "Tool";
    }

    void listsDescribeTheirComboAndWindow()
    {
        QFETCH(CatalogueList, list);
        QFETCH(QString, objectName);
        QFETCH(QString, tooltip);
        QFETCH(QString, windowSlot);
        const sites::CatalogueListInfo &info = sites::catalogueListInfo(list);
        // The entry must carry the list it was asked for; this catches a description table whose
        // entries are in a different order from the enum.
        QCOMPARE(info.list, list);
        QCOMPARE(QString::fromLatin1(info.objectName), objectName);
        QCOMPARE(info.tooltip.toString(), tooltip);
        QCOMPARE(QString::fromLatin1(info.windowSlot), windowSlot);
    }

    // Pins the order by index, since the loops over AllCatalogueLists elsewhere in this class
    // would pass in whatever order the lists came.
    void barOrderIsFinanceSitesTools()
    {
        QCOMPARE(sites::AllCatalogueLists[0], CatalogueList::Finance);
        QCOMPARE(sites::AllCatalogueLists[1], CatalogueList::Sites);
        QCOMPARE(sites::AllCatalogueLists[2], CatalogueList::Tools);
    }

    void namesInOrder_data()
    {
        QTest::addColumn<CatalogueList>("list");
        QTest::addColumn<int>("rowCount");
        // These counts are written by hand and add up to the 148 that
        // namesAndAddressesUniqueAcrossLists() expects: 53 + 50 + 45.
        QTest::newRow("finance") << CatalogueList::Finance << 53;
        QTest::newRow("sites") << CatalogueList::Sites << 50;
        QTest::newRow("tools") << CatalogueList::Tools << 45;
    }

    // Every fixed name in its place; a row shown by its domain carries the
    // domain of the address it opens, with or without the leading "www.".
    void namesInOrder()
    {
        QFETCH(CatalogueList, list);
        QFETCH(int, rowCount);
        const std::vector<const char *> &expected = expectedNames(list);
        QCOMPARE(int(expected.size()), rowCount); // guards the list typed out above
        const auto rows = sites::catalogueRows(list);
        // With both sizes equal to rowCount, expected[i] stays in range for each row in the loop.
        // A failed QCOMPARE returns from the method, so the loop is not reached with lists of
        // different length.
        QCOMPARE(int(rows.size()), rowCount);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const sites::CatalogueRow &row = rows[i];
            QCOMPARE(row.list, list);
            // This compares pointers, not text: the entry is either the null marker or a real
            // string. The marker must not reach fromUtf8(), which would make it an empty name.
            if (expected[i] != ByDomain) {
                QCOMPARE(row.name.toString(), QString::fromUtf8(expected[i]));
                continue;
            }
            // QUrl gives the host in lower case, so a domain name written with capitals in the
            // table would fail the comparison below.
            const QString host = QUrl(row.address.toString()).host();
            QVERIFY2(!row.name.isEmpty() && row.name.contains(u'.') && !row.name.contains(u' ')
                         && (host == row.name || (host.startsWith(u"www.") && QStringView(host).mid(4) == row.name)),
                     qPrintable(QStringLiteral("row %1 is not named by its domain: %2")
                                    .arg(i)
                                    .arg(describe(list, row))));
        }
    }

    // The ® must arrive as one character, U+00AE, whatever the compiler made of the source.
    void registeredSignIsOneCharacter()
    {
        const QStringView name = sites::catalogueRows(CatalogueList::Finance)[6].name;
        QCOMPARE(name.size(), qsizetype(11));
        QCOMPARE(name.at(6), QChar(0x00AE));
    }

    // A name is a lookup key for the whole catalogue, and no two rows open the same site.
    void namesAndAddressesUniqueAcrossLists()
    {
        // Both sets are declared outside the loops, so a name in Finance also clashes with the
        // same name in Sites or Tools.
        QSet<QString> names;
        QSet<QString> addresses;
        for (CatalogueList list : sites::AllCatalogueLists) {
            for (const sites::CatalogueRow &row : sites::catalogueRows(list)) {
                const QString name = row.name.toString();
                const QString address = row.address.toString();
                // The lookups come before the inserts below; the other way round, each row would
                // find itself and fail.
                QVERIFY2(!names.contains(name), qPrintable(QStringLiteral("name twice: ") + describe(list, row)));
                QVERIFY2(!addresses.contains(address),
                         qPrintable(QStringLiteral("address twice: ") + describe(list, row)));
                names.insert(name);
                addresses.insert(address);
            }
        }
        // The totals show that the walk covered the lists in full. If Tools were missing from
        // AllCatalogueLists, for instance, no duplicate would be reported but the sets would hold
        // 103 entries.
        QCOMPARE(names.size(), 148);
        QCOMPARE(addresses.size(), 148);
    }

    // Every site is reached over https; only the maker's home is whatever the build was given.
    void addressesAreWebAddresses()
    {
        // The build configuration supplies this address, so its scheme cannot be fixed in the
        // test.
        const QString makersHome = QString::fromUtf8(PATHLARK_MAKER_HOME);
        for (CatalogueList list : sites::AllCatalogueLists) {
            for (const sites::CatalogueRow &row : sites::catalogueRows(list)) {
                // StrictMode makes QUrl reject malformed input; the default tolerant mode would
                // repair some mistakes and hide them from isValid().
                const QUrl url(row.address.toString(), QUrl::StrictMode);
                // The exemption covers the scheme alone. The maker's address must still be valid,
                // have a host and carry no user name or password.
                const bool https = url.scheme() == u"https" || row.address == makersHome;
                QVERIFY2(url.isValid() && https && !url.host().isEmpty() && url.userInfo().isEmpty(),
                         qPrintable(describe(list, row)));
                // Exactly what the address box would hold; nothing the view would rewrite.
                QCOMPARE(url.toString(), row.address.toString());
            }
        }
    }

    // Feeds each row's name back into the lookup for the same list. A name that occurred twice
    // within a list could return the other row's address, which the comparison would show.
    void everyNameFindsItsOwnRow()
    {
        for (CatalogueList list : sites::AllCatalogueLists) {
            for (const sites::CatalogueRow &row : sites::catalogueRows(list)) {
                const std::optional<QString> found = sites::catalogueAddress(list, row.name);
                // A failed check leaves the method here, so the optional is not dereferenced when
                // it is empty.
                QVERIFY2(found.has_value(), qPrintable(describe(list, row)));
                QCOMPARE(*found, row.address.toString());
            }
        }
    }

    // Most rows come in pairs: a name exactly as the table has it, then a near miss that must find
    // nothing. An empty address in the last column is the mark for "no match", which works because
    // addressesAreWebAddresses() demands a host from every real address.
    void exactMatchOnly_data()
    {
        QTest::addColumn<CatalogueList>("list");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address"); // empty: no row matches

        const QString bloomberg = QStringLiteral("https://www.bloomberg.com/");
        QTest::newRow("exact") << CatalogueList::Finance << "Bloomberg" << bloomberg;
        QTest::newRow("lower case") << CatalogueList::Finance << "bloomberg" << QString();
        QTest::newRow("upper case") << CatalogueList::Finance << "BLOOMBERG" << QString();
        QTest::newRow("trailing blank") << CatalogueList::Finance << "Bloomberg " << QString();
        QTest::newRow("leading blank") << CatalogueList::Finance << " Bloomberg" << QString();
        QTest::newRow("prefix") << CatalogueList::Finance << "Bloom" << QString();
        // Empty text must not count as a prefix of the first name or as a wildcard.
        QTest::newRow("empty") << CatalogueList::Finance << "" << QString();
        QTest::newRow("unknown") << CatalogueList::Finance << "Lehman Brothers" << QString();
        // The name exists, but in Finance; the lookup is confined to the list it is given.
        QTest::newRow("other list's name") << CatalogueList::Sites << "Bloomberg" << QString();
        QTest::newRow("wired") << CatalogueList::Sites << "Wired News"
                               << "https://www.wired.com/";
        QTest::newRow("spaced letters") << CatalogueList::Sites << "R E U T E R S"
                                        << "https://www.reuters.com/";
        QTest::newRow("spaces closed up") << CatalogueList::Sites << "REUTERS" << QString();
        // The spelling in the table is the key, so the familiar spelling two entries down has to
        // fail.
        QTest::newRow("odd spelling kept") << CatalogueList::Finance << "The Moltley Fool"
                                           << "https://www.fool.com/";
        QTest::newRow("spelling corrected") << CatalogueList::Finance << "The Motley Fool"
                                            << QString();
        QTest::newRow("sign") << CatalogueList::Finance << QString::fromUtf8("Dialog\u00AE Web")
                              << "https://dialog.proquest.com/";
        QTest::newRow("sign spelt out") << CatalogueList::Finance << "Dialog(R) Web" << QString();
        // In UTF-8 the sign is the bytes C2 AE. Read as Latin-1 they become two characters, which
        // makes this text 12 long instead of 11 and so a different key.
        QTest::newRow("sign as Latin-1 bytes")
            << CatalogueList::Finance << QString::fromUtf8("Dialog\u00C2\u00AE Web") << QString();
        QTest::newRow("jasc") << CatalogueList::Tools << "Jasc" << "https://www.paintshoppro.com/";
        // The gaps are uneven in the table: "r ce" has no blank between c and e. The next entry
        // adds that blank and must not match.
        QTest::newRow("irregular spacing") << CatalogueList::Tools
                                           << "W e b S o u r ce - Search Australia"
                                           << "https://au.yahoo.com/";
        QTest::newRow("spacing evened out") << CatalogueList::Tools
                                            << "W e b S o u r c e - Search Australia" << QString();
    }

    void exactMatchOnly()
    {
        QFETCH(CatalogueList, list);
        QFETCH(QString, text);
        QFETCH(QString, address);
        const std::optional<QString> found = sites::catalogueAddress(list, text);
        // The two cases need separate checks, since a missing result and a result holding an empty
        // string are different values of the optional. value_or() lets the failure message show an
        // address that was found by mistake.
        if (address.isEmpty()) {
            QVERIFY2(!found.has_value(), qPrintable(found.value_or(QString())));
        } else {
            QVERIFY(found.has_value());
            QCOMPARE(*found, address);
        }
    }

    // Ties three things together: the lookup by name, the address given to the build, and the
    // row's place at the end of Tools. A row appended after it would break the last check.
    void quillfernOpensTheMakersHome()
    {
        const std::optional<QString> found =
            sites::catalogueAddress(CatalogueList::Tools, u"Quillfern");
        QVERIFY(found.has_value());
        QCOMPARE(*found, QString::fromUtf8(PATHLARK_MAKER_HOME));
        QCOMPARE(sites::catalogueRows(CatalogueList::Tools).back().name, u"Quillfern");
    }
};

PATHLARK_TEST(SiteCatalogueTest)

class DefaultPagesTest : public QObject
{
    Q_OBJECT

private slots:
    // The fixed address must parse strictly, use https and name a host; the address itself is left
    // open, so it can change without touching this test.
    void icqSiteIsAWebAddress()
    {
        const QUrl url(sites::icqSiteAddress(), QUrl::StrictMode);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QVERIFY(!url.host().isEmpty());
    }

    // The row names are what a failure report shows. A new StartupPage value has to be added both
    // here and to the list in startupDefaultsDiffer(), as neither is derived from the enum.
    void startupDefaultsAreWebAddresses_data()
    {
        QTest::addColumn<sites::StartupPage>("page");
        QTest::newRow("News") << sites::StartupPage::News;
        QTest::newRow("Business") << sites::StartupPage::Business;
        QTest::newRow("Tool") << sites::StartupPage::Tool;
        QTest::newRow("Search") << sites::StartupPage::Search;
        QTest::newRow("Sift") << sites::StartupPage::Sift;
        QTest::newRow("Comic") << sites::StartupPage::Comic;
    }

    void startupDefaultsAreWebAddresses()
    {
        // Unlike the catalogue rows, these pages have no exemption for the maker's home: https is
        // required of all six.
        QFETCH(sites::StartupPage, page);
        const QString address = sites::defaultStartupPage(page);
        const QUrl url(address, QUrl::StrictMode);
        QVERIFY2(url.isValid(), qPrintable(address));
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QVERIFY2(!url.host().isEmpty(), qPrintable(address));
    }

    // Each category window opens on a site of its own kind, so no two share a page.
    void startupDefaultsDiffer()
    {
        QSet<QString> seen;
        // The pages are compared as strings, so two spellings of one address, such as with and
        // without a final slash, would count as different.
        for (auto page : {sites::StartupPage::News, sites::StartupPage::Business,
                          sites::StartupPage::Tool, sites::StartupPage::Search,
                          sites::StartupPage::Sift, sites::StartupPage::Comic}) {
            const QString address = sites::defaultStartupPage(page);
            QVERIFY2(!seen.contains(address), qPrintable(address));
            seen.insert(address);
        }
    }

    // Pairs a program directory with the path that must come back out of the file URL. The first
    // three entries cover joining: exactly one slash before the file name, whether or not the
    // directory ends in one, and no doubled slash for the root.
    void intranetDefaultNamesTheFileBesideTheProgram_data()
    {
        QTest::addColumn<QString>("appDir");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "/opt/pathlark" << "/opt/pathlark/intranet.gif";
        QTest::newRow("trailing slash") << "/opt/pathlark/" << "/opt/pathlark/intranet.gif";
        QTest::newRow("root") << "/" << "/intranet.gif";
        QTest::newRow("blank") << "/home/ann/My Programs/Pathlark"
                               << "/home/ann/My Programs/Pathlark/intranet.gif";
        // Left as they are, these characters would change the URL's meaning: the path would end at
        // the # as /srv/a, and %20 would be decoded to a blank. They come back intact only if #, ?
        // and % are themselves percent-encoded.
        QTest::newRow("url delimiters") << "/srv/a#b?c%20d" << "/srv/a#b?c%20d/intranet.gif";
        QTest::newRow("non-ASCII") << QString::fromUtf8("/home/j\u00F6rg/\u65E5\u672C")
                                   << QString::fromUtf8("/home/j\u00F6rg/\u65E5\u672C/intranet.gif");
    }

    void intranetDefaultNamesTheFileBesideTheProgram()
    {
        QFETCH(QString, appDir);
        QFETCH(QString, file);
        const QString address = sites::intranetDefaultPage(appDir);
        // Three slashes mean an empty host followed by an absolute path. With two, the first
        // directory would be read as a host name.
        QVERIFY2(address.startsWith(u"file:///"), qPrintable(address));
        const QUrl url(address, QUrl::StrictMode);
        QVERIFY2(url.isValid(), qPrintable(address));
        QVERIFY(url.isLocalFile());
        // Comparing the decoded path rather than the URL text leaves the choice of encoding to
        // intranetDefaultPage(), as long as the round trip gives the same file.
        QCOMPARE(url.toLocalFile(), file);
    }

    // The build puts the picture beside the program; the default must name that very file.
    void intranetDefaultFindsTheShippedPicture()
    {
        // This depends on the build output, not on a file made by the test, so it fails if the
        // picture has not been put in place.
        const QString appDir = testsupport::buildAppDir();
        const QString file = QUrl(sites::intranetDefaultPage(appDir)).toLocalFile();
        QVERIFY2(QFile::exists(file), qPrintable(file));
    }

    // A real web view shows the picture at that address, even from a directory
    // whose name would cut a carelessly built file URL short.
    void webViewLoadsTheIntranetDefault()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // Both the blank and the # matter here: an unescaped # would start a fragment and leave a
        // path ending in "Path lark ".
        const QString appDir = tmp.filePath(QStringLiteral("Path lark #2"));
        QVERIFY(QDir().mkpath(appDir));
        // A 1 x 1 GIF: a picture the view failed to decode would report 0 x 0.
        const QByteArray gif = QByteArray::fromBase64(
            "R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
        QFile out(QDir(appDir).filePath(QStringLiteral("intranet.gif")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(gif), qint64(gif.size()));
        // Closing flushes QFile's buffer; until then the bytes may not be on disk for the web
        // engine's own read of the file.
        out.close();

        QWebEngineProfile profile; // off the record: nothing of the test stays on disk
        {
            // The page lives in an inner block so that it is destroyed before the profile, which
            // has to outlive the pages that use it.
            QWebEnginePage page(&profile);
            // The spy is connected before load() so that the signal cannot be missed.
            QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
            page.load(QUrl(sites::intranetDefaultPage(appDir)));
            QVERIFY(finished.wait(30000));
            // loadFinished is also emitted for a failed load, so its arrival is not enough; the
            // flag has to be true.
            QCOMPARE(finished.first().first().toBool(), true);
            QCOMPARE(page.url().toLocalFile(), out.fileName());

            QString size;
            // The engine shows a bare picture as a document with one image in it. The script
            // reports that image's natural size, or "none" if the document has another number of
            // images.
            page.runJavaScript(QStringLiteral("document.images.length === 1 ? "
                                              "document.images[0].naturalWidth + 'x' + "
                                              "document.images[0].naturalHeight : 'none'"),
                               [&size](const QVariant &v) { size = v.toString(); });
            // runJavaScript() returns at once and the callback fills size later, so this check
            // keeps the event loop running and retries for up to ten seconds. A plain QCOMPARE
            // would see the empty string.
            QTRY_COMPARE_WITH_TIMEOUT(size, QStringLiteral("1x1"), 10000);
        }
    }
};

PATHLARK_TEST(DefaultPagesTest)

#include "test_site_catalogue.moc"
