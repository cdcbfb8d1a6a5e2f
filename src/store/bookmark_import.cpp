// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/bookmark_import.h"

#include "store/bookmark_formats.h"
#include "store/database.h"
#include "store/db_logging.h"
#include "store/store_schema.h"
#include "platform/bounded_file.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <limits>
#include <optional>

#include <sqlite3.h>

namespace db {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The reason goes in the middle of the sentence and the full stop is added here, so callers pass a
// fragment such as "the file is empty", without a capital or a stop.
Status unreadable(const QString &path, const QString &why)
{
    return Status::failure(QStringLiteral("The bookmarks in '%1' could not be read: %2.").arg(shown(path), why));
}

// Whether the file is there, readable and not empty.
Status probeFile(const QString &path)
{
    // QFileInfo follows symbolic links, so a link to a regular file passes, while a folder or a
    // FIFO is reported in the same words as a missing file.
    const QFileInfo info(path);
    if (!info.isFile())
        return unreadable(path, QStringLiteral("the file does not exist"));
    if (!info.isReadable())
        return unreadable(path, QStringLiteral("the file may not be read"));
    if (info.size() == 0)
        return unreadable(path, QStringLiteral("the file is empty"));
    return Status::success();
}

// A bookmark list addresses its text with 32-bit numbers, and no browser
// writes a bookmark file anywhere near this size.
constexpr qint64 kMaxBookmarkFileBytes = std::numeric_limits<std::int32_t>::max();

// The whole file, or why not.
Result<QByteArray> fileContents(const QString &path)
{
    // The probe gives the common reasons first. The file can still change before it is opened, so
    // the read below makes its own checks and some of the reasons appear twice.
    if (Status s = probeFile(path); !s)
        return s;
    platform::FileContents file = platform::readRegularFile(path, kMaxBookmarkFileBytes);
    if (!file.problem)
        return std::move(file.bytes);
    // A set problem means the bytes are not used. Unreadable leaves the switch and shares the last
    // return, which also serves any value the cases do not name.
    switch (*file.problem) {
    case platform::FileProblem::Missing:
        return unreadable(path, QStringLiteral("the file does not exist"));
    case platform::FileProblem::NotRegular:
        return unreadable(path, QStringLiteral("it is not a regular file"));
    case platform::FileProblem::TooLarge:
        return unreadable(path, QStringLiteral("the file is larger than 2 GB"));
    case platform::FileProblem::Changed:
        return unreadable(path, QStringLiteral("the file changed while it was read"));
    case platform::FileProblem::Unreadable:
        break;
    }
    return unreadable(path, QStringLiteral("the file may not be read"));
}

} // namespace

// --- Firefox: places.sqlite -------------------------------------------------

namespace {

// The columns read, which every version of Firefox has.
const QStringList kBookmarkColumns = {QStringLiteral("id"),       QStringLiteral("type"),
                                      QStringLiteral("fk"),       QStringLiteral("parent"),
                                      QStringLiteral("position"), QStringLiteral("title")};
const QStringList kPlaceColumns = {QStringLiteral("id"), QStringLiteral("url"), QStringLiteral("title")};
const QStringList kRootColumns = {QStringLiteral("root_name"), QStringLiteral("folder_id")};

// The text must be asked for before its length: sqlite3_column_text may convert the value to
// UTF-8, and sqlite3_column_bytes then counts the converted form. The view points into SQLite's
// own memory and dies at the next step of the statement, so a caller that keeps the text has to
// copy it. A NULL column gives an empty view.
QByteArrayView columnBytes(sqlite3_stmt *stmt, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(stmt, column));
}

// The folders of a places database, each made a node of the list the first
// time a bookmark needs it, with the folders above it first.
class PlacesFolders {
public:
    // One row of moz_bookmarks that is a folder. The first three members come from the file before
    // any bookmark is read; node and tags are results that nodeFor caches here.
    struct Folder {
        qint64 parent = 0;
        QByteArray title;
        // A root ends the climb in nodeFor and gets no folder of its own: what lies directly in it
        // goes to the list's top level.
        bool root = false;
        // Filled in when the folder is reached: its node, and whether it is
        // under the tags root (its bookmarks are tags given to pages).
        std::optional<int> node;
        // Means something only once node is set. A folder under the tags root also gets a node
        // value, but only to mark it as reached; this flag is what tells its bookmarks are to be
        // left out.
        bool tags = false;
    };

    // Keyed by the folder's id in moz_bookmarks. It has to be complete, with its roots marked,
    // before the first call of nodeFor, because the results cached here are not worked out again.
    QHash<qint64, Folder> folders;
    std::optional<qint64> tagsRoot;

    // The node for bookmarks whose parent is id; nothing for a tag.
    Result<std::optional<int>> nodeFor(qint64 id, BookmarkList &list)
    {
        // Up to a folder already reached, a root, a parent not in the file,
        // or round a loop of folders (which a damaged file can hold).
        std::vector<qint64> path;
        // Ids already climbed through in this call. With folder 5 inside 6 and 6 inside 5, a climb
        // from 5 collects 5 and 6, meets 5 again and stops; 6 then goes to the top level and 5
        // into it.
        QSet<qint64> onPath;
        int node = BookmarkList::kTopLevel;
        bool tags = false;
        for (qint64 up = id;;) {
            const auto it = folders.find(up);
            if (it == folders.end() || onPath.contains(up))
                break;
            // An ancestor reached earlier already has its whole chain in the list, so the climb
            // stops here and new folders are added below its node. Each folder is thus added to
            // the list at most once, however many bookmarks it holds.
            if (it->node) {
                node = *it->node;
                tags = it->tags;
                break;
            }
            if (it->root) {
                // When the file names no tags root the optional is empty and equals no id, so
                // nothing is treated as a tag.
                tags = tagsRoot == up;
                it->node = BookmarkList::kTopLevel;
                it->tags = tags;
                break;
            }
            // Only folders still without a node are collected, innermost first. For a bookmark in
            // 12, inside 7, inside root 3, the path becomes 12, 7.
            path.push_back(up);
            onPath.insert(up);
            up = it->parent;
        }
        // Walked backwards, so outermost first: addFolder needs the parent's node, which is the
        // one made in the step before. For the path 12, 7 this adds 7 at the top level and then 12
        // under 7.
        for (auto down = path.rbegin(); down != path.rend(); ++down) {
            Folder &folder = folders[*down];
            // Tag folders are marked as reached but never stored, so they leave no folders or text
            // in the list.
            if (!tags) {
                const std::optional<BookmarkList::Piece> name = list.store(folder.title);
                if (!name)
                    return Status::failure(QStringLiteral("it holds more text than can be imported at once"));
                node = list.addFolder(node, *name);
            }
            folder.node = node;
            folder.tags = tags;
            // The title is not needed again: with node set, later climbs stop at this folder
            // before its title would be read.
            folder.title.clear();
        }
        // An empty optional inside a successful result means "leave this bookmark out", which
        // callers must keep apart from a failed result.
        if (tags)
            return std::optional<int>();
        return std::optional<int>(node);
    }
};

// Stops at the first wanted column that is absent and names it in missing, which is left untouched
// on success. Case is ignored because SQLite ignores it in column names.
bool hasColumns(const QStringList &columns, const QStringList &wanted, QString *missing)
{
    for (const QString &name : wanted) {
        if (!columns.contains(name, Qt::CaseInsensitive)) {
            *missing = name;
            return false;
        }
    }
    return true;
}

} // namespace

Result<BookmarkList> readFirefoxPlaces(const QString &path, const StopRequested &stop)
{
    if (Status s = probeFile(path); !s)
        return s;
    ForeignDatabase places;
    if (Status s = places.open(path, stop); !s)
        return unreadable(path, s.message());
    // The file was opened, but a table in it is not one this import will read from; the database
    // layer's reason is passed on.
    const auto notPlain = [&path](const Status &s) {
        return unreadable(path, QStringLiteral("it is not a plain Firefox database: %1").arg(s.message()));
    };
    const auto notFirefox = [&path](const QString &why) {
        return unreadable(path, QStringLiteral("it is not a Firefox bookmark database (%1)").arg(why));
    };

    using Kind = ForeignDatabase::TableKind;
    const Result<Kind> bookmarksKind = places.tableKind(QStringLiteral("moz_bookmarks"));
    const Result<Kind> placesKind = places.tableKind(QStringLiteral("moz_places"));
    const Result<Kind> rootsKind = places.tableKind(QStringLiteral("moz_bookmarks_roots"));
    // A lookup that failed is reported before any kind is compared, so that an error while reading
    // the schema is not mistaken for a table that is absent.
    for (const Result<Kind> *kind : {&bookmarksKind, &placesKind, &rootsKind}) {
        if (!*kind)
            return unreadable(path, kind->message());
    }
    if (*bookmarksKind == Kind::Missing || *placesKind == Kind::Missing)
        return notFirefox(QStringLiteral("it has no moz_bookmarks and moz_places tables"));
    // Only what Firefox itself writes is read: stored values in plain
    // tables. Anything else would run the file's own SQL.
    const Result<QStringList> bookmarkColumns = places.plainTableColumns(QStringLiteral("moz_bookmarks"));
    if (!bookmarkColumns)
        return notPlain(bookmarkColumns.status());
    const Result<QStringList> placeColumns = places.plainTableColumns(QStringLiteral("moz_places"));
    if (!placeColumns)
        return notPlain(placeColumns.status());
    QString missing;
    if (!hasColumns(*bookmarkColumns, kBookmarkColumns, &missing))
        return notFirefox(QStringLiteral("moz_bookmarks has no column %1").arg(missing));
    if (!hasColumns(*placeColumns, kPlaceColumns, &missing))
        return notFirefox(QStringLiteral("moz_places has no column %1").arg(missing));
    // This table is optional. When it is there it has to pass the same column checks as the other
    // two before a query touches it.
    const bool legacyRoots = *rootsKind != Kind::Missing;
    if (legacyRoots) {
        const Result<QStringList> rootColumns = places.plainTableColumns(QStringLiteral("moz_bookmarks_roots"));
        if (!rootColumns)
            return notPlain(rootColumns.status());
        if (!hasColumns(*rootColumns, kRootColumns, &missing))
            return notFirefox(QStringLiteral("moz_bookmarks_roots has no column %1").arg(missing));
    }

    // The folders first. guid names the built-in roots in current versions;
    // older ones list them in moz_bookmarks_roots.
    const bool hasGuid = bookmarkColumns->contains(QStringLiteral("guid"), Qt::CaseInsensitive);
    PlacesFolders tree;
    // The guid column keeps its place even when the table has none, so the callback can read
    // column 3 in both cases. Type 2 rows are folders; the query further down takes type 1, the
    // bookmarks.
    const QByteArray folderSql = QByteArray("SELECT id, parent, coalesce(title, ''), ")
        + (hasGuid ? "coalesce(guid, '')" : "''") + " FROM moz_bookmarks WHERE type = 2";
    if (Status s = places.query(folderSql.constData(),
                                [&tree](sqlite3_stmt *stmt) {
                                    static const QSet<QByteArray> rootGuids = {
                                        "root________", "menu________", "toolbar_____",
                                        "unfiled_____", "mobile______", "tags________"};
                                    const qint64 id = sqlite3_column_int64(stmt, 0);
                                    const QByteArray guid = columnBytes(stmt, 3).toByteArray();
                                    PlacesFolders::Folder folder;
                                    folder.parent = sqlite3_column_int64(stmt, 1);
                                    // Copied, because the view into the row is gone once the query
                                    // steps on.
                                    folder.title = columnBytes(stmt, 2).toByteArray();
                                    folder.root = rootGuids.contains(guid);
                                    if (guid == "tags________")
                                        tree.tagsRoot = id;
                                    tree.folders.insert(id, std::move(folder));
                                });
        !s)
        return unreadable(path, s.message());
    if (legacyRoots) {
        if (Status s = places.query("SELECT root_name, folder_id FROM moz_bookmarks_roots",
                                    [&tree](sqlite3_stmt *stmt) {
                                        const qint64 id = sqlite3_column_int64(stmt, 1);
                                        // An id listed as a root but absent from the folders is
                                        // passed over, so no empty entry is made for it.
                                        if (auto it = tree.folders.find(id); it != tree.folders.end())
                                            it->root = true;
                                        if (columnBytes(stmt, 0) == "tags")
                                            tree.tagsRoot = id;
                                    });
            !s)
            return unreadable(path, s.message());
    }
    // Needs the complete table, since a folder's row may come before its parent's. A folder whose
    // parent is not in the file counts as a root too, so its title is not used and its contents go
    // to the top level.
    for (auto it = tree.folders.begin(); it != tree.folders.end(); ++it) {
        if (it->parent == 0 || !tree.folders.contains(it->parent))
            it->root = true; // the root of all roots
    }

    // Then each bookmark with its bookmark title, falling back to the page's
    // own title as older versions did, in the order of its folder.
    BookmarkList list;
    // The row callback returns nothing and so cannot end the query. The first failure is kept
    // here, the rows after it are skipped, and it is reported once the query is done.
    Status kept = Status::success();
    // The left join keeps a bookmark whose page row is gone; its address is then empty, and
    // importBookmarks counts it as not web or file. The page title stands in only for a NULL
    // bookmark title, not for an empty one. The id settles the order of bookmarks that share a
    // position.
    if (Status s = places.query("SELECT b.parent, coalesce(b.title, p.title, ''), coalesce(p.url, '') "
                                "FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk "
                                "WHERE b.type = 1 ORDER BY b.parent, b.position, b.id",
                                [&](sqlite3_stmt *stmt) {
                                    if (!kept)
                                        return;
                                    const Result<std::optional<int>> folder =
                                        tree.nodeFor(sqlite3_column_int64(stmt, 0), list);
                                    if (!folder) {
                                        kept = folder.status();
                                        return;
                                    }
                                    if (!*folder)
                                        return; // a tag
                                    const std::optional<BookmarkList::Piece> title = list.store(columnBytes(stmt, 1));
                                    const std::optional<BookmarkList::Piece> url = list.store(columnBytes(stmt, 2));
                                    if (!title || !url) {
                                        kept = Status::failure(
                                            QStringLiteral("it holds more text than can be imported at once"));
                                        return;
                                    }
                                    list.add(**folder, *title, *url);
                                });
        !s)
        return unreadable(path, s.message());
    // Checked apart from the query's own status, which can be a success although a row could not
    // be stored.
    if (!kept)
        return unreadable(path, kept.message());
    // Each reader here calls this once, after the last bookmark has been added and only when
    // reading succeeded.
    list.finish();
    return list;
}

// --- Chromium: Bookmarks ----------------------------------------------------

Result<BookmarkList> readChromiumBookmarks(const QString &path, const StopRequested &stop)
{
    Result<QByteArray> bytes = fileContents(path);
    if (!bytes)
        return bytes.status();
    BookmarkList list;
    list.reserve(bytes->size());
    if (Status s = formats::readChromiumJson(*bytes, list, stop); !s)
        return unreadable(path, s.message());
    list.finish();
    return list;
}

// --- The HTML bookmark format -----------------------------------------------

Result<BookmarkList> parseHtmlBookmarks(QByteArrayView html, const QString &shownPath, const StopRequested &stop)
{
    // The bytes must already be UTF-8; shownPath is used for the error sentence alone and is not
    // opened.
    BookmarkList list;
    list.reserve(html.size());
    if (Status s = formats::readBookmarkHtml(html, list, stop); !s)
        return unreadable(shownPath, s.message());
    list.finish();
    return list;
}

Result<BookmarkList> readHtmlBookmarks(const QString &path, const StopRequested &stop)
{
    Result<QByteArray> bytes = fileContents(path);
    if (!bytes)
        return bytes.status();
    // UTF-8 unless the file declares another character set Qt can read,
    // which is turned into UTF-8 a piece at a time.
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?([-A-Za-z0-9_]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Only the first 2048 bytes are searched, where such a file's header stands. Latin-1 turns
    // each byte into one character, so the search works before the real character set is known.
    const QRegularExpressionMatch declared = charset.match(QString::fromLatin1(bytes->left(2048)));
    if (declared.hasMatch()) {
        const QByteArray name = declared.captured(1).toLatin1();
        QStringDecoder decoder(name.constData());
        // A name Qt does not know leaves the decoder invalid, and the bytes then go on unchanged
        // to be read as UTF-8.
        if (decoder.isValid() && QStringDecoder::encodingForName(name.constData()) != QStringConverter::Utf8) {
            QByteArray utf8;
            constexpr qsizetype piece = 1 << 20;
            // The one decoder is used for every piece because it remembers a character cut at the
            // end of a piece and completes it with the next. A file of 2.5 MiB goes through as 1
            // MiB, 1 MiB and 0.5 MiB, so only one piece at a time exists as UTF-16 beside the two
            // byte buffers.
            for (qsizetype at = 0; at < bytes->size(); at += piece)
                utf8 += QString(decoder.decode(QByteArrayView(*bytes).sliced(at, std::min(piece, bytes->size() - at)))).toUtf8();
            *bytes = std::move(utf8);
        }
    }
    return parseHtmlBookmarks(*bytes, path, stop);
}

// --- Finding the browsers' files --------------------------------------------

namespace {

struct IniSection {
    QString name;
    QHash<QString, QString> values;
};

// A browser's small settings files, read without trusting what sits under
// their names: a FIFO would hold open() for good.
constexpr qint64 kMaxSettingsFileBytes = 16 * 1024 * 1024;

// A file that yields no bytes gives no sections, so a browser that is not installed needs no
// special case.
std::vector<IniSection> readIni(const QString &path)
{
    std::vector<IniSection> sections;
    const platform::FileContents file = platform::readRegularFile(path, kMaxSettingsFileBytes);
    for (const QByteArray &raw : file.bytes.split('\n')) {
        // Trimming also removes the carriage return of a file with Windows line ends, which would
        // otherwise hide the closing bracket of a section.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            sections.push_back(IniSection{line.mid(1, line.size() - 2), {}});
        } else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0 && !sections.empty()) {
            // Only the first equals sign divides, so "Path=a=b" gives the value "a=b". A key given
            // twice in a section keeps its last value; lines with an empty key, or before the
            // first section, are dropped.
            sections.back().values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        }
    }
    return sections;
}

void findFirefoxFamily(const QString &root, const QString &browser, std::vector<BookmarkSource> &out)
{
    // Two sections may name the same folder; its database is then offered once, under the name of
    // the first.
    QSet<QString> seen;
    for (const IniSection &section : readIni(QDir(root).filePath(QStringLiteral("profiles.ini")))) {
        if (!section.name.startsWith(QLatin1String("Profile")))
            continue;
        const QString profilePath = section.values.value(QStringLiteral("Path"));
        if (profilePath.isEmpty())
            continue;
        // A path counts as relative to root unless IsRelative is exactly "0", and so also when the
        // key is missing.
        const bool relative = section.values.value(QStringLiteral("IsRelative"), QStringLiteral("1")) != u"0";
        // Cleaning brings different spellings of a folder to one form, such as "x/../abc" and
        // "abc", so that the check against seen compares like with like.
        const QString dir = QDir::cleanPath(relative ? QDir(root).filePath(profilePath) : profilePath);
        const QString places = QDir(dir).filePath(QStringLiteral("places.sqlite"));
        if (seen.contains(places) || !QFileInfo(places).isFile())
            continue;
        seen.insert(places);
        const QString name = section.values.value(QStringLiteral("Name"), QFileInfo(dir).fileName());
        out.push_back(BookmarkSource{BookmarkFormat::FirefoxPlaces, browser, name, places});
    }
}

void findChromiumFamily(const QString &root, const QString &browser, std::vector<BookmarkSource> &out)
{
    const QDir dir(root);
    // The names the user gave the profiles ("Work", "Person 1"), kept in
    // Local State beside them; the folder's name where there is none.
    const QJsonObject names =
        QJsonDocument::fromJson(
            platform::readRegularFile(dir.filePath(QStringLiteral("Local State")), kMaxSettingsFileBytes).bytes)
            .object()
            .value(QLatin1String("profile"))
            .toObject()
            .value(QLatin1String("info_cache"))
            .toObject();
    // The folders on disk decide what is a profile, not Local State: any subfolder with a
    // Bookmarks file is listed, and the JSON only supplies its name. If that file is missing or
    // damaged, names is empty and each profile shows its folder's name.
    for (const QString &profile : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString file = dir.filePath(profile + QStringLiteral("/Bookmarks"));
        if (!QFileInfo(file).isFile())
            continue;
        const QString name = names.value(profile).toObject().value(QLatin1String("name")).toString();
        out.push_back(BookmarkSource{BookmarkFormat::ChromiumJson, browser, name.isEmpty() ? profile : name, file});
    }
}

} // namespace

// A source without a browser is named by its path alone, since it has no profile to show.
QString BookmarkSource::label() const
{
    if (browser.isEmpty())
        return QStringLiteral("Bookmark file %1").arg(shown(path));
    return QStringLiteral("%1, profile %2").arg(browser, profile);
}

std::vector<BookmarkSource> findBookmarkSources(const QString &home)
{
    struct Family {
        const char *folder;
        const char *browser;
    };
    // The usual home of each browser, and where the snap and Flatpak builds
    // of Firefox keep theirs.
    static const Family firefoxes[] = {
        {".mozilla/firefox", "Firefox"},
        {".config/mozilla/firefox", "Firefox"},
        {"snap/firefox/common/.mozilla/firefox", "Firefox"},
        {".var/app/org.mozilla.firefox/.mozilla/firefox", "Firefox"},
        {".librewolf", "LibreWolf"},
        {".waterfox", "Waterfox"},
    };
    static const Family chromiums[] = {
        {".config/chromium", "Chromium"},
        {".config/google-chrome", "Google Chrome"},
        {".config/BraveSoftware/Brave-Browser", "Brave"},
        {".config/vivaldi", "Vivaldi"},
        {".config/microsoft-edge", "Microsoft Edge"},
    };
    std::vector<BookmarkSource> sources;
    const QDir homeDir(home);
    // Every known place is tried. One that does not exist adds nothing, so the result may be
    // empty, and the order of the tables is the order of the sources.
    for (const Family &f : firefoxes)
        findFirefoxFamily(homeDir.filePath(QLatin1String(f.folder)), QLatin1String(f.browser), sources);
    for (const Family &f : chromiums)
        findChromiumFamily(homeDir.filePath(QLatin1String(f.folder)), QLatin1String(f.browser), sources);
    return sources;
}

Result<BookmarkList> readBookmarkSource(const BookmarkSource &source, const StopRequested &stop)
{
    switch (source.format) {
    case BookmarkFormat::FirefoxPlaces:
        return readFirefoxPlaces(source.path, stop);
    case BookmarkFormat::ChromiumJson:
        return readChromiumBookmarks(source.path, stop);
    case BookmarkFormat::Html:
        break;
    }
    return readHtmlBookmarks(source.path, stop);
}

// --- Addresses and titles ---------------------------------------------------

namespace {

// The scheme's length, or -1 when the text does not begin with one.
qsizetype schemeLength(const QString &url)
{
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    if (colon <= 0 || !url.at(0).isLetter() || url.at(0).unicode() > 0x7F)
        return -1;
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = url.at(i);
        // isLetterOrNumber accepts letters of every script, so the ASCII bound has to be tested as
        // well. A slash fails here, which keeps "a/b:c" from passing as an address with a scheme.
        if (c.unicode() > 0x7F || !(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.'))
            return -1;
    }
    return colon;
}

} // namespace

QString normalizedAddress(const QString &url)
{
    const qsizetype scheme = schemeLength(url);
    if (scheme < 0)
        return url;
    QString out = url;
    // Characters are replaced one for one, so positions found in url stay valid in out.
    for (qsizetype i = 0; i < scheme; ++i)
        out[i] = out.at(i).toLower();
    if (QStringView(url).mid(scheme + 1, 2) != u"//")
        return out;
    const qsizetype hostBegin = scheme + 3;
    qsizetype hostEnd = hostBegin;
    while (hostEnd < url.size() && url.at(hostEnd) != u'/' && url.at(hostEnd) != u'?' && url.at(hostEnd) != u'#')
        ++hostEnd;
    // The user's name and password keep their case; the host loses it.
    const qsizetype at = url.lastIndexOf(QLatin1Char('@'), hostEnd - 1);
    for (qsizetype i = (at >= hostBegin ? at + 1 : hostBegin); i < hostEnd; ++i)
        out[i] = out.at(i).toLower();
    return out;
}

// Schemes such as "javascript" or "data" are refused, and so is "localhost:8080", whose text
// before the colon reads as a scheme.
bool isImportableAddress(const QString &url)
{
    const qsizetype scheme = schemeLength(url);
    if (scheme < 0)
        return false;
    const QStringView name = QStringView(url).left(scheme);
    return name.compare(u"http", Qt::CaseInsensitive) == 0 || name.compare(u"https", Qt::CaseInsensitive) == 0
        || name.compare(u"file", Qt::CaseInsensitive) == 0;
}

// With the folders Work and Docs and the title Qt the result is "Work / Docs / Qt". The title
// limit in importBookmarks applies to this whole text, so a deep folder can push a bookmark over
// it.
QString storedTitle(const BookmarkList &list, qsizetype i, bool folderPrefix)
{
    const QString title = list.title(i);
    if (!folderPrefix)
        return title;
    const QStringList folders = list.folders(i);
    if (folders.isEmpty())
        return title;
    return folders.join(QStringLiteral(" / ")) + QStringLiteral(" / ") + title;
}

// --- Into the store ---------------------------------------------------------

namespace {

// Characters as SQLite's length() counts them, which the store's limits use.
qsizetype characters(const QString &text)
{
    // A character outside the basic plane takes two UTF-16 units, a high and a low surrogate.
    // Leaving out the low ones counts it once: a letter and an emoji are 3 units and 2 characters.
    qsizetype n = text.size();
    for (QChar c : text) {
        if (c.isLowSurrogate())
            --n;
    }
    return n;
}

// Bookmarks between two progress calls, and so also the most that are handled before a cancel is
// noticed.
constexpr int kProgressStep = 1000;

// The addresses an import has met, normalized, each once. Millions of them
// are kept as UTF-8 in one buffer with a table of their places, so that they
// cost little more than their text and lie in a few large blocks, not among
// the small strings each row makes and drops.
class AddressSet {
public:
    // Adds the address; false when it was there already.
    bool insert(const QString &normalized)
    {
        const QByteArray utf8 = normalized.toUtf8();
        const std::uint32_t hash = std::uint32_t(qHash(QByteArrayView(utf8), 0));
        // Grows before the table would be more than half full, so probing always finds an empty
        // slot and ends. It also makes the table on the first insert, before its size is used as a
        // mask. A table of 1024 slots holds 512 addresses, and the next one doubles it.
        if ((starts_.size() + 1) * 2 > table_.size())
            grow();
        // The size is a power of two, so the mask does the work of a remainder. A taken slot sends
        // the search to the next one, wrapping at the end.
        std::size_t slot = hash & (table_.size() - 1);
        for (; table_[slot] != 0; slot = (slot + 1) & (table_.size() - 1)) {
            const std::size_t i = table_[slot] - 1;
            // The stored hash spares most text comparisons, but only equal text makes a duplicate;
            // two addresses with the same hash both stay.
            if (hashes_[i] == hash && text(i) == QByteArrayView(utf8))
                return false;
        }
        // The slot and the start are taken from the sizes before anything is appended. Changing
        // the order would shift the index or make the address start at its own end.
        table_[slot] = std::uint32_t(starts_.size() + 1);
        starts_.push_back(texts_.size());
        hashes_.push_back(hash);
        texts_.append(utf8);
        return true;
    }

private:
    QByteArrayView text(std::size_t i) const
    {
        // An address ends where the next begins, and the last one at the buffer's end. After "ab"
        // and "cde" the starts are 0 and 2, and the second text runs from 2 to 5. The view holds
        // only until texts_ is next appended to.
        const qsizetype end = i + 1 < starts_.size() ? starts_[i + 1] : texts_.size();
        return QByteArrayView(texts_.constData() + starts_[i], end - starts_[i]);
    }

    void grow()
    {
        std::vector<std::uint32_t> grown(std::max<std::size_t>(table_.size() * 2, 1024));
        // The addresses are known to differ, so the kept hashes are enough to place them and no
        // text is read. A hash of 1029 lies in slot 5 of 1024 slots, but in slot 1029 of 2048.
        for (std::size_t i = 0; i < starts_.size(); ++i) {
            std::size_t slot = hashes_[i] & (grown.size() - 1);
            while (grown[slot] != 0)
                slot = (slot + 1) & (grown.size() - 1);
            grown[slot] = std::uint32_t(i + 1);
        }
        table_ = std::move(grown);
    }

    QByteArray texts_;
    // Runs parallel to hashes_: entry i of both belongs to the same address, in the order of
    // insertion.
    std::vector<qsizetype> starts_;
    std::vector<std::uint32_t> hashes_;
    std::vector<std::uint32_t> table_; // 0 empty, else an address's index + 1
};

} // namespace

// Works in a single transaction: either every bookmark counted as added is in the store on return,
// or none is. The pointers in lists must not be null and the lists must outlive the call.
Result<ImportCounts> importBookmarks(const QString &storePath, const std::vector<const BookmarkList *> &lists,
                                     const ImportOptions &options)
{
    const auto failed = [](const Status &s) {
        return Status::failure(QStringLiteral("The bookmarks were not imported: %1").arg(s.message()));
    };
    Database store;
    if (Status s = store.open(storePath); !s)
        return failed(s);
    if (store.isReadOnly())
        return failed(Status::failure(
            QStringLiteral("the store '%1' is read-only.").arg(shown(store.path()))));
    // An import writes millions of rows with their trigram index: the
    // connection (which maps none of the file, as every connection) caches
    // 8 MB of it, not the editors' 32.
    if (Status s = store.execute(QStringLiteral("PRAGMA cache_size=-8192")); !s)
        return failed(s);
    // Taking the write lock first keeps the addresses read below true until
    // the commit.
    if (Status s = store.execute(QStringLiteral("BEGIN IMMEDIATE")); !s)
        return failed(s);
    // Every way out between BEGIN and a successful COMMIT goes through here. The caller gets the
    // status passed in, the cause, even when the rollback itself fails.
    const auto rollBack = [&store](const Status &s) {
        // A rollback that fails leaves the transaction to end with the
        // connection, which undoes it all the same.
        if (Status undone = store.execute(QStringLiteral("ROLLBACK")); !undone)
            qCWarning(lcDb) << "rolling back the import:" << undone.message();
        store.close();
        return s;
    };

    // Filled from the store first and then by each bookmark taken, so one set catches both
    // addresses already stored and repeats within or between the lists.
    AddressSet known;
    if (Status s = store.forEachRow(QStringLiteral("select [URL] from [tURL]"), {},
                                    [&known](const QVariantList &row) {
                                        if (!row.at(0).isNull())
                                            known.insert(normalizedAddress(row.at(0).toString()));
                                        return true;
                                    });
        !s)
        return rollBack(failed(s));

    ImportCounts counts;
    qsizetype all = 0;
    for (const BookmarkList *list : lists) {
        all += list->size();
        counts.flattenedFolders += list->flattenedFolders();
    }
    const int total = int(std::min<qsizetype>(all, std::numeric_limits<int>::max()));
    bool cancelled = false;
    // These three keep the place between calls of nextRow: next counts through all the lists
    // together, inList within the current one.
    int next = 0;
    std::size_t listIndex = 0;
    qsizetype inList = 0;
    // Hands the insert the next bookmark the store takes, counting the rest.
    const auto nextRow = [&](QVariantList &values) {
        for (; next < total; ++next, ++inList) {
            // Asked before the bookmark is looked at, including the very first, and skipped
            // bookmarks count as progress too. For 2500 bookmarks the calls come at 0, 1000 and
            // 2000, with the closing one at 2500.
            if (options.progress && next % kProgressStep == 0 && !options.progress(next, total)) {
                cancelled = true;
                return false;
            }
            // A loop rather than a single test, since several lists in a row may be empty. It
            // cannot run past the last list, because next is below total and a bookmark is
            // therefore still to come.
            while (inList >= lists[listIndex]->size()) {
                ++listIndex;
                inList = 0;
            }
            const BookmarkList &list = *lists[listIndex];
            const QString url = list.url(inList);
            if (!isImportableAddress(url)) {
                ++counts.notWebOrFile;
                continue;
            }
            const QString title = storedTitle(list, inList, options.folderPrefix);
            if (characters(title) > kTitleMaxChars || characters(url) > kUrlMaxChars) {
                ++counts.tooLong;
                continue;
            }
            // Has to be the last test, because it also records the address. If a bookmark with too
            // long a title were recorded, a later one with the same address and a shorter title
            // would be turned away as already stored.
            if (!known.insert(normalizedAddress(url))) {
                ++counts.alreadyStored;
                continue;
            }
            ++counts.added;
            values = {title, url};
            // The return skips the loop's own increments. Without these two lines the next call
            // would meet the same bookmark again and count it as already stored.
            ++next;
            ++inList;
            return true;
        }
        return false;
    };
    if (Status s = store.executeEach(QStringLiteral("insert into [tURL] ([Title], [URL]) values (?, ?)"), nextRow); !s)
        return rollBack(failed(s));
    // nextRow returns false both at the end of the lists and on a cancel, so the insert succeeds
    // in either case and only this flag tells them apart.
    if (cancelled)
        return rollBack(Status::failure(QString::fromLatin1(kImportCancelled)));
    // The last chance to cancel, while the transaction can still be undone. It is made even when
    // there are no bookmarks at all.
    if (options.progress && !options.progress(total, total))
        return rollBack(Status::failure(QString::fromLatin1(kImportCancelled)));
    if (Status s = store.execute(QStringLiteral("COMMIT")); !s)
        return rollBack(failed(s));
    store.close();
    return counts;
}

} // namespace db
