#include "store/bookmark_import.h"

#include "store/database.h"
#include "store/store_schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <optional>

#include <sqlite3.h>

namespace db {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

Status unreadable(const QString &path, const QString &why)
{
    return Status::failure(QStringLiteral("The bookmarks in '%1' could not be read: %2.").arg(shown(path), why));
}

// Whether the file is there, readable and not empty.
Status probeFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return unreadable(path, QStringLiteral("the file does not exist"));
    if (!info.isReadable())
        return unreadable(path, QStringLiteral("the file may not be read"));
    if (info.size() == 0)
        return unreadable(path, QStringLiteral("the file is empty"));
    return Status::success();
}

// The whole file, or why not.
Result<QByteArray> fileContents(const QString &path)
{
    if (Status s = probeFile(path); !s)
        return s;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(path, file.errorString());
    return file.readAll();
}

// --- Firefox: places.sqlite -------------------------------------------------

// A private copy of the browser's database: the running browser keeps it
// locked (and its newest changes in the -wal file beside it), and ours is the
// only connection that ever opens the copy.
class PlacesCopy {
public:
    ~PlacesCopy()
    {
        if (handle)
            sqlite3_close(handle);
    }

    Status open(const QString &path)
    {
        if (!dir.isValid())
            return unreadable(path, QStringLiteral("no temporary folder for a copy could be made"));
        const QString copy = dir.filePath(QStringLiteral("places.sqlite"));
        if (!QFile::copy(path, copy))
            return unreadable(path, QStringLiteral("the file could not be copied"));
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString wal = path + QStringLiteral("-wal");
        if (QFileInfo(wal).isFile()) {
            QFile::copy(wal, copy + QStringLiteral("-wal"));
            QFile::setPermissions(copy + QStringLiteral("-wal"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        const int rc = sqlite3_open_v2(QFile::encodeName(copy).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK)
            return failure(path, rc);
        sqlite3_extended_result_codes(handle, 1);
        return Status::success();
    }

    Status failure(const QString &path, int rc) const
    {
        switch (rc & 0xFF) {
        case SQLITE_NOTADB:
            return unreadable(path, QStringLiteral("it is not a database"));
        case SQLITE_CORRUPT:
        case SQLITE_IOERR:
            return unreadable(path, QStringLiteral("the database is damaged or cut short"));
        default:
            return unreadable(path, handle ? QString::fromUtf8(sqlite3_errmsg(handle))
                                           : QString::fromUtf8(sqlite3_errstr(rc)));
        }
    }

    // Runs a query to its end; onRow sees each row's statement.
    Status query(const QString &path, const char *sql, const std::function<void(sqlite3_stmt *)> &onRow)
    {
        sqlite3_stmt *stmt = nullptr;
        int rc = sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return failure(path, rc);
        }
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            onRow(stmt);
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE ? Status::success() : failure(path, rc);
    }

    QTemporaryDir dir;
    sqlite3 *handle = nullptr;
};

QString columnText(sqlite3_stmt *stmt, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
}

struct PlacesEntry {
    qint64 parent = 0;
    int type = 0; // 1 bookmark, 2 folder, 3 separator
    QString title;
    QString url;
    QString guid;
};

} // namespace

Result<BookmarkList> readFirefoxPlaces(const QString &path)
{
    if (Status s = probeFile(path); !s)
        return s;
    PlacesCopy places;
    if (Status s = places.open(path); !s)
        return s;

    QSet<QString> tables;
    QSet<QString> bookmarkColumns;
    if (Status s = places.query(path, "SELECT name FROM sqlite_schema WHERE type = 'table'",
                                [&](sqlite3_stmt *stmt) { tables.insert(columnText(stmt, 0)); });
        !s)
        return s;
    if (!tables.contains(QStringLiteral("moz_bookmarks")) || !tables.contains(QStringLiteral("moz_places")))
        return unreadable(path, QStringLiteral("it is not a Firefox bookmark database (it has no moz_bookmarks "
                                               "and moz_places tables)"));
    if (Status s = places.query(path, "SELECT name FROM pragma_table_info('moz_bookmarks')",
                                [&](sqlite3_stmt *stmt) { bookmarkColumns.insert(columnText(stmt, 0)); });
        !s)
        return s;

    // Each entry with its bookmark title, falling back to the page's own
    // title as older versions did. guid names the built-in roots in current
    // versions; older ones list them in moz_bookmarks_roots.
    const bool hasGuid = bookmarkColumns.contains(QStringLiteral("guid"));
    const QByteArray sql = QByteArray("SELECT b.id, b.parent, b.type, coalesce(b.title, p.title, ''), "
                                      "coalesce(p.url, ''), ")
        + (hasGuid ? "coalesce(b.guid, '')" : "''")
        + " FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk ORDER BY b.parent, b.position, b.id";
    QHash<qint64, PlacesEntry> entries;
    std::vector<qint64> order;
    if (Status s = places.query(path, sql.constData(),
                                [&](sqlite3_stmt *stmt) {
                                    const qint64 id = sqlite3_column_int64(stmt, 0);
                                    entries.insert(id, PlacesEntry{sqlite3_column_int64(stmt, 1),
                                                                   sqlite3_column_int(stmt, 2), columnText(stmt, 3),
                                                                   columnText(stmt, 4), columnText(stmt, 5)});
                                    order.push_back(id);
                                });
        !s)
        return s;

    QSet<qint64> roots;
    qint64 tagsRoot = -1;
    if (hasGuid) {
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            static const QSet<QString> rootGuids = {
                QStringLiteral("root________"), QStringLiteral("menu________"), QStringLiteral("toolbar_____"),
                QStringLiteral("unfiled_____"), QStringLiteral("mobile______"), QStringLiteral("tags________")};
            if (rootGuids.contains(it->guid)) {
                roots.insert(it.key());
                if (it->guid == QLatin1String("tags________"))
                    tagsRoot = it.key();
            }
        }
    }
    if (tables.contains(QStringLiteral("moz_bookmarks_roots"))) {
        if (Status s = places.query(path, "SELECT root_name, folder_id FROM moz_bookmarks_roots",
                                    [&](sqlite3_stmt *stmt) {
                                        const qint64 id = sqlite3_column_int64(stmt, 1);
                                        roots.insert(id);
                                        if (columnText(stmt, 0) == QLatin1String("tags"))
                                            tagsRoot = id;
                                    });
            !s)
            return s;
    }
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it->parent == 0 || !entries.contains(it->parent))
            roots.insert(it.key()); // the root of all roots
    }

    BookmarkList bookmarks;
    for (qint64 id : order) {
        const PlacesEntry &entry = entries[id];
        if (entry.type != 1)
            continue;
        // The folders up to the roots; a bookmark under the tags root is a
        // tag given to a page, not a bookmark of its own.
        QStringList folders;
        bool isTag = false;
        int depth = 0;
        for (qint64 up = entry.parent; !roots.contains(up) && entries.contains(up) && depth < 1000; ++depth) {
            folders.prepend(entries[up].title);
            up = entries[up].parent;
            if (up == tagsRoot)
                isTag = true;
        }
        if (entry.parent == tagsRoot || isTag)
            continue;
        bookmarks.push_back(ImportedBookmark{entry.title, entry.url, folders});
    }
    return bookmarks;
}

// --- Chromium: Bookmarks ----------------------------------------------------

namespace {

void collectChromium(const QJsonObject &node, QStringList &folders, BookmarkList &out)
{
    const QString type = node.value(QLatin1String("type")).toString();
    if (type == QLatin1String("url")) {
        out.push_back(ImportedBookmark{node.value(QLatin1String("name")).toString(),
                                       node.value(QLatin1String("url")).toString(), folders});
        return;
    }
    const QJsonArray children = node.value(QLatin1String("children")).toArray();
    for (const QJsonValue &child : children) {
        if (!child.isObject())
            continue;
        const QJsonObject object = child.toObject();
        const bool folder = object.value(QLatin1String("type")).toString() == QLatin1String("folder");
        if (folder)
            folders.append(object.value(QLatin1String("name")).toString());
        collectChromium(object, folders, out);
        if (folder)
            folders.removeLast();
    }
}

} // namespace

Result<BookmarkList> readChromiumBookmarks(const QString &path)
{
    Result<QByteArray> bytes = fileContents(path);
    if (!bytes)
        return bytes.status();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return unreadable(path, QStringLiteral("the file is damaged or cut short (%1 at byte %2)")
                                    .arg(error.errorString())
                                    .arg(error.offset));
    const QJsonValue roots = document.object().value(QLatin1String("roots"));
    if (!document.isObject() || !roots.isObject())
        return unreadable(path, QStringLiteral("it is not a Chromium bookmark file (it has no \"roots\")"));
    // The roots (bookmark bar, other, mobile) are the browser's, not folders
    // of the user's.
    BookmarkList bookmarks;
    const QJsonObject rootObject = roots.toObject();
    for (auto it = rootObject.constBegin(); it != rootObject.constEnd(); ++it) {
        if (!it->isObject())
            continue;
        QStringList folders;
        collectChromium(it->toObject(), folders, bookmarks);
    }
    return bookmarks;
}

// --- The HTML bookmark format -----------------------------------------------

namespace {

QString decodeEntities(QStringView text)
{
    if (!text.contains(QLatin1Char('&')))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const qsizetype semicolon = c == u'&' ? text.indexOf(QLatin1Char(';'), i + 1) : -1;
        if (semicolon < 0 || semicolon - i > 12) {
            out.append(c);
            continue;
        }
        const QStringView name = text.mid(i + 1, semicolon - i - 1);
        char32_t code = 0;
        bool known = true;
        if (name.startsWith(u'#')) {
            bool ok = false;
            const bool hex = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X');
            const uint value = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            known = ok;
            // As browsers read them: no NUL, no half of a surrogate pair.
            code = (!ok || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) ? 0xFFFD : value;
        } else if (name == u"amp") {
            code = '&';
        } else if (name == u"lt") {
            code = '<';
        } else if (name == u"gt") {
            code = '>';
        } else if (name == u"quot") {
            code = '"';
        } else if (name == u"apos") {
            code = '\'';
        } else if (name == u"nbsp") {
            code = 0xA0;
        } else {
            known = false;
        }
        if (!known) {
            out.append(c);
            continue;
        }
        out.append(QString::fromUcs4(&code, 1));
        i = semicolon;
    }
    return out;
}

struct Tag {
    QString name;   // upper case, "/DL" for a closing tag
    QString attributes;
    qsizetype end = -1; // just after '>'; -1 when the file ends inside the tag
};

Tag readTag(const QString &html, qsizetype lt)
{
    Tag tag;
    qsizetype i = lt + 1;
    const qsizetype nameBegin = i;
    if (i < html.size() && html.at(i) == u'/')
        ++i;
    while (i < html.size() && (html.at(i).isLetterOrNumber()))
        ++i;
    tag.name = html.mid(nameBegin, i - nameBegin).toUpper();
    const qsizetype attributesBegin = i;
    QChar quote;
    for (; i < html.size(); ++i) {
        const QChar c = html.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            tag.attributes = html.mid(attributesBegin, i - attributesBegin);
            tag.end = i + 1;
            return tag;
        }
    }
    return tag;
}

QString attribute(const QString &attributes, QLatin1String name)
{
    static const QRegularExpression pattern(
        QStringLiteral("([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*(?:=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+)))?"));
    for (auto it = pattern.globalMatch(attributes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        for (int group = 2; group <= 4; ++group) {
            if (m.capturedStart(group) >= 0)
                return decodeEntities(m.capturedView(group));
        }
        return QString();
    }
    return QString();
}

// The text of an element up to its closing tag; false when the file ends first.
bool elementText(const QString &html, qsizetype from, QLatin1String closing, QString *text, qsizetype *end)
{
    const qsizetype close = html.indexOf(closing, from, Qt::CaseInsensitive);
    if (close < 0)
        return false;
    // Raw blanks and line breaks around the text are the file's layout; a
    // blank that belongs to a title is written as a character reference.
    *text = decodeEntities(QStringView(html).mid(from, close - from).trimmed());
    *end = close + closing.size();
    return true;
}

} // namespace

Result<BookmarkList> parseHtmlBookmarks(const QString &html, const QString &shownPath)
{
    static const QRegularExpression doctype(QStringLiteral("<!DOCTYPE\\s+NETSCAPE-Bookmark-file-1\\s*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (html.trimmed().isEmpty())
        return unreadable(shownPath, QStringLiteral("the file is empty"));
    const QRegularExpressionMatch heading = doctype.match(html);
    if (!heading.hasMatch() || heading.capturedStart() > 1024)
        return unreadable(shownPath, QStringLiteral("it is not an HTML bookmark file (it does not begin with "
                                                    "<!DOCTYPE NETSCAPE-Bookmark-file-1>)"));
    const Status cutShort = unreadable(shownPath, QStringLiteral("the file is cut short or damaged"));

    BookmarkList bookmarks;
    // One entry per open list: the folder's name, or nothing for a list that
    // is no folder of the user's (the top list, the browser's toolbar).
    std::vector<std::optional<QString>> lists;
    std::optional<QString> pendingFolder;
    qsizetype pos = heading.capturedEnd();
    while ((pos = html.indexOf(QLatin1Char('<'), pos)) >= 0) {
        if (QStringView(html).mid(pos, 4) == u"<!--") {
            const qsizetype close = html.indexOf(QLatin1String("-->"), pos + 4);
            if (close < 0)
                return cutShort;
            pos = close + 3;
            continue;
        }
        const Tag tag = readTag(html, pos);
        if (tag.end < 0)
            return cutShort;
        pos = tag.end;
        if (tag.name == u"A") {
            QString title;
            if (!elementText(html, pos, QLatin1String("</A>"), &title, &pos))
                return cutShort;
            const QString href = attribute(tag.attributes, QLatin1String("HREF"));
            if (href.isEmpty())
                continue;
            QStringList folders;
            for (const std::optional<QString> &list : lists) {
                if (list)
                    folders.append(*list);
            }
            bookmarks.push_back(ImportedBookmark{title, href, folders});
            pendingFolder.reset(); // a folder heading with no list of its own
        } else if (tag.name == u"H3") {
            QString name;
            if (!elementText(html, pos, QLatin1String("</H3>"), &name, &pos))
                return cutShort;
            // The browser's own toolbar and unsorted folders are roots, not the user's.
            const bool browsersOwn = tag.attributes.contains(QLatin1String("PERSONAL_TOOLBAR_FOLDER"), Qt::CaseInsensitive)
                || tag.attributes.contains(QLatin1String("UNFILED_BOOKMARKS_FOLDER"), Qt::CaseInsensitive);
            pendingFolder = browsersOwn ? std::nullopt : std::optional<QString>(name);
        } else if (tag.name == u"DL") {
            lists.push_back(pendingFolder);
            pendingFolder.reset();
        } else if (tag.name == u"/DL") {
            if (!lists.empty())
                lists.pop_back();
        }
    }
    if (!lists.empty())
        return cutShort;
    return bookmarks;
}

Result<BookmarkList> readHtmlBookmarks(const QString &path)
{
    Result<QByteArray> bytes = fileContents(path);
    if (!bytes)
        return bytes.status();
    // UTF-8 unless the file declares another character set Qt can read.
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?([-A-Za-z0-9_]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QRegularExpressionMatch declared = charset.match(QString::fromLatin1(bytes->left(2048)));
    if (declared.hasMatch()) {
        QStringDecoder named(declared.captured(1).toLatin1().constData());
        if (named.isValid())
            decoder = std::move(named);
    }
    QString html = decoder.decode(*bytes);
    if (html.startsWith(QChar(0xFEFF)))
        html.remove(0, 1);
    return parseHtmlBookmarks(html, path);
}

// --- Finding the browsers' files --------------------------------------------

namespace {

struct IniSection {
    QString name;
    QHash<QString, QString> values;
};

std::vector<IniSection> readIni(const QString &path)
{
    std::vector<IniSection> sections;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return sections;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            sections.push_back(IniSection{line.mid(1, line.size() - 2), {}});
        } else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0 && !sections.empty()) {
            sections.back().values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        }
    }
    return sections;
}

void findFirefoxFamily(const QString &root, const QString &browser, std::vector<BookmarkSource> &out)
{
    QSet<QString> seen;
    for (const IniSection &section : readIni(QDir(root).filePath(QStringLiteral("profiles.ini")))) {
        if (!section.name.startsWith(QLatin1String("Profile")))
            continue;
        const QString profilePath = section.values.value(QStringLiteral("Path"));
        if (profilePath.isEmpty())
            continue;
        const bool relative = section.values.value(QStringLiteral("IsRelative"), QStringLiteral("1")) != u"0";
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
    QFile localState(dir.filePath(QStringLiteral("Local State")));
    QJsonObject names;
    if (localState.open(QIODevice::ReadOnly)) {
        names = QJsonDocument::fromJson(localState.readAll())
                    .object()
                    .value(QLatin1String("profile"))
                    .toObject()
                    .value(QLatin1String("info_cache"))
                    .toObject();
    }
    for (const QString &profile : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString file = dir.filePath(profile + QStringLiteral("/Bookmarks"));
        if (!QFileInfo(file).isFile())
            continue;
        const QString name = names.value(profile).toObject().value(QLatin1String("name")).toString();
        out.push_back(BookmarkSource{BookmarkFormat::ChromiumJson, browser, name.isEmpty() ? profile : name, file});
    }
}

} // namespace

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
    for (const Family &f : firefoxes)
        findFirefoxFamily(homeDir.filePath(QLatin1String(f.folder)), QLatin1String(f.browser), sources);
    for (const Family &f : chromiums)
        findChromiumFamily(homeDir.filePath(QLatin1String(f.folder)), QLatin1String(f.browser), sources);
    return sources;
}

Result<BookmarkList> readBookmarkSource(const BookmarkSource &source)
{
    switch (source.format) {
    case BookmarkFormat::FirefoxPlaces:
        return readFirefoxPlaces(source.path);
    case BookmarkFormat::ChromiumJson:
        return readChromiumBookmarks(source.path);
    case BookmarkFormat::Html:
        break;
    }
    return readHtmlBookmarks(source.path);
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

bool isImportableAddress(const QString &url)
{
    const qsizetype scheme = schemeLength(url);
    if (scheme < 0)
        return false;
    const QStringView name = QStringView(url).left(scheme);
    return name.compare(u"http", Qt::CaseInsensitive) == 0 || name.compare(u"https", Qt::CaseInsensitive) == 0
        || name.compare(u"file", Qt::CaseInsensitive) == 0;
}

QString storedTitle(const ImportedBookmark &bookmark, bool folderPrefix)
{
    if (!folderPrefix || bookmark.folders.isEmpty())
        return bookmark.title;
    return bookmark.folders.join(QStringLiteral(" / ")) + QStringLiteral(" / ") + bookmark.title;
}

// --- Into the store ---------------------------------------------------------

namespace {

// Characters as SQLite's length() counts them, which the store's limits use.
qsizetype characters(const QString &text)
{
    qsizetype n = text.size();
    for (QChar c : text) {
        if (c.isLowSurrogate())
            --n;
    }
    return n;
}

constexpr int kProgressStep = 1000;

} // namespace

Result<ImportCounts> importBookmarks(const QString &storePath, const BookmarkList &bookmarks,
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
    // Taking the write lock first keeps the addresses read below true until
    // the commit.
    if (Status s = store.execute(QStringLiteral("BEGIN IMMEDIATE")); !s)
        return failed(s);
    const auto rollBack = [&store](const Status &s) {
        // A rollback that fails ends with close(), which rolls back.
        (void)store.execute(QStringLiteral("ROLLBACK"));
        store.close();
        return s;
    };

    QSet<QString> known;
    if (Status s = store.forEachRow(QStringLiteral("select [URL] from [tURL]"), {},
                                    [&known](const QVariantList &row) {
                                        if (!row.at(0).isNull())
                                            known.insert(normalizedAddress(row.at(0).toString()));
                                        return true;
                                    });
        !s)
        return rollBack(failed(s));

    ImportCounts counts;
    const int total = int(bookmarks.size());
    bool cancelled = false;
    int next = 0;
    // Hands the insert the next bookmark the store takes, counting the rest.
    const auto nextRow = [&](QVariantList &values) {
        for (; next < total; ++next) {
            if (options.progress && next % kProgressStep == 0 && !options.progress(next, total)) {
                cancelled = true;
                return false;
            }
            const ImportedBookmark &bookmark = bookmarks[std::size_t(next)];
            if (!isImportableAddress(bookmark.url)) {
                ++counts.notWebOrFile;
                continue;
            }
            const QString title = storedTitle(bookmark, options.folderPrefix);
            if (characters(title) > kTitleMaxChars || characters(bookmark.url) > kUrlMaxChars) {
                ++counts.tooLong;
                continue;
            }
            const QString address = normalizedAddress(bookmark.url);
            if (known.contains(address)) {
                ++counts.alreadyStored;
                continue;
            }
            known.insert(address);
            ++counts.added;
            values = {title, bookmark.url};
            ++next;
            return true;
        }
        return false;
    };
    if (Status s = store.executeEach(QStringLiteral("insert into [tURL] ([Title], [URL]) values (?, ?)"), nextRow); !s)
        return rollBack(failed(s));
    if (cancelled)
        return rollBack(Status::failure(QString::fromLatin1(kImportCancelled)));
    if (options.progress && !options.progress(total, total))
        return rollBack(Status::failure(QString::fromLatin1(kImportCancelled)));
    if (Status s = store.execute(QStringLiteral("COMMIT")); !s)
        return rollBack(failed(s));
    store.close();
    return counts;
}

} // namespace db
