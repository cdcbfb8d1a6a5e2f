#include "store/bookmark_export.h"

#include "store/database.h"
#include "store/page_stores.h"

#include <QDir>
#include <QSaveFile>

namespace db {

QString escapeBookmarkText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            continue;
        case '<':
            out += QLatin1String("&lt;");
            continue;
        case '>':
            out += QLatin1String("&gt;");
            continue;
        case '"':
            out += QLatin1String("&quot;");
            continue;
        default:
            break;
        }
        const bool edgeBlank = c == u' ' && (i == 0 || i == text.size() - 1);
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || edgeBlank)
            out += QStringLiteral("&#%1;").arg(c.unicode());
        else
            out += c;
    }
    return out;
}

QString bookmarkHtml(const std::vector<ExportedBookmark> &bookmarks)
{
    QString html = QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                                  "<!-- This is an automatically generated file.\n"
                                  "     It will be read and overwritten.\n"
                                  "     DO NOT EDIT! -->\n"
                                  "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                                  "<TITLE>Bookmarks</TITLE>\n"
                                  "<H1>Bookmarks</H1>\n"
                                  "<DL><p>\n");
    for (const ExportedBookmark &b : bookmarks) {
        html += QLatin1String("    <DT><A HREF=\"") + escapeBookmarkText(b.url) + QLatin1String("\">")
            + escapeBookmarkText(b.title) + QLatin1String("</A>\n");
    }
    html += QLatin1String("</DL><p>\n");
    return html;
}

Result<int> exportBookmarks(const QString &storePath, const QString &target)
{
    const auto failed = [&target](const QString &why) {
        return Status::failure(QStringLiteral("The bookmarks were not exported to '%1': %2")
                                   .arg(QDir::toNativeSeparators(target), why));
    };
    std::vector<ExportedBookmark> bookmarks;
    Database store;
    if (Status s = store.open(storePath); !s)
        return failed(s.message());
    const Status read = store.forEachRow(QString::fromLatin1(kBookmarkStatement), {}, [&](const QVariantList &row) {
        bookmarks.push_back(ExportedBookmark{row.value(0).toString(), row.value(1).toString()});
        return true;
    });
    store.close();
    if (!read)
        return failed(read.message());

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString() + QLatin1Char('.'));
    file.write(bookmarkHtml(bookmarks).toUtf8());
    if (!file.commit())
        return failed(file.errorString() + QLatin1Char('.'));
    return int(bookmarks.size());
}

} // namespace db
