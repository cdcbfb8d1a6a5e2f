// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/bookmark_export.h"

#include "store/database.h"
#include "store/page_stores.h"

#include <QDir>
#include <QSaveFile>

namespace db {

namespace {

constexpr char kHead[] = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                         "<!-- This is an automatically generated file.\n"
                         "     It will be read and overwritten.\n"
                         "     DO NOT EDIT! -->\n"
                         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                         "<TITLE>Bookmarks</TITLE>\n"
                         "<H1>Bookmarks</H1>\n"
                         "<DL><p>\n";
constexpr char kTail[] = "</DL><p>\n";

void appendLine(QByteArray &out, const QString &title, const QString &url)
{
    out += "    <DT><A HREF=\"";
    out += escapeBookmarkText(url).toUtf8();
    out += "\">";
    out += escapeBookmarkText(title).toUtf8();
    out += "</A>\n";
}

constexpr int kProgressStep = 1000;
// Written out whenever this much has gathered.
constexpr qsizetype kWriteBytes = 1 << 20;

} // namespace

QString escapeBookmarkText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\n':
            out += QLatin1Char('\r');
            break;
        default:
            out += c;
        }
    }
    return out;
}

QByteArray bookmarkHtml(const std::vector<ExportedBookmark> &bookmarks)
{
    QByteArray html(kHead);
    for (const ExportedBookmark &b : bookmarks)
        appendLine(html, b.title, b.url);
    html += kTail;
    return html;
}

Result<int> exportBookmarks(const QString &storePath, const QString &target, const ExportOptions &options)
{
    const auto failed = [&target](const QString &why) {
        return Status::failure(QStringLiteral("The bookmarks were not exported to '%1': %2")
                                   .arg(QDir::toNativeSeparators(target), why));
    };
    Database store;
    if (Status s = store.open(storePath); !s)
        return failed(s.message());
    int total = 0;
    if (Status s = store.forEachRow(QStringLiteral("select count(*) from [tURL]"), {},
                                    [&total](const QVariantList &row) {
                                        total = row.value(0).toInt();
                                        return false;
                                    });
        !s)
        return failed(s.message());

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString() + QLatin1Char('.'));
    QByteArray pending(kHead);
    int written = 0;
    bool cancelled = false;
    bool writeFailed = false;
    const auto flush = [&] {
        writeFailed = writeFailed || file.write(pending) != pending.size();
        pending.clear();
        return !writeFailed;
    };
    const Status read =
        store.forEachRow(QString::fromLatin1(kBookmarkStatement), {}, [&](const QVariantList &row) {
            if (options.progress && written % kProgressStep == 0 && !options.progress(written, total)) {
                cancelled = true;
                return false;
            }
            appendLine(pending, row.value(0).toString(), row.value(1).toString());
            ++written;
            return pending.size() < kWriteBytes || flush();
        });
    store.close();
    pending += kTail;
    if (!cancelled && read && flush() && options.progress && !options.progress(written, total))
        cancelled = true;
    if (cancelled || !read || writeFailed) {
        file.cancelWriting();
        if (cancelled)
            return Status::failure(QString::fromLatin1(kExportCancelled));
        return failed(!read ? read.message() : file.errorString() + QLatin1Char('.'));
    }
    if (!file.commit())
        return failed(file.errorString() + QLatin1Char('.'));
    return written;
}

} // namespace db
