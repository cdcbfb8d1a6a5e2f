// SPDX-License-Identifier: GPL-3.0-or-later
// The lookup panel's text search as a whole process, for search_vs_grep.py
// to time next to grep and sqlite3 started the same way, and the stores
// click_to_list.py puts beside the running program.
//
//   store_search make <folder>
//     makes <folder>/<n>/webcapt.mdb and <folder>/<n>/pages.txt (the same
//     texts, one page a line, for grep) for n = 20000, 100000 and 200000
//     pages of about 4 KB of page_data.h's text: the smaller stores are the
//     first pages of the larger. A rare word is planted in 5 pages of the
//     first 20,000, so every store holds it 5 times; <folder>/words.txt
//     names it and a common word.
//   store_search app <folder>
//     makes, as the program's own folder holds them, <folder>/webcapt.mdb
//     and <folder>/pages.txt with the first 20,000 of those pages, and
//     <folder>/url.mdb with 100,000 bookmarks whose titles are of the same
//     words (the rare word in 5 of them), and <folder>/titles.txt with
//     those titles, one a line; and <folder>/words.txt as above.
//   store_search search <store> <text> [warm [idle-ms] | opened]
//     opens the store as the program does and searches its texts once (as
//     the first search after the program starts), on the lookup panel's
//     background search thread; with warm, once more on the same
//     connections, and, given idle-ms, once more after that long
//     idle with an event loop running, as the program idles. Prints the
//     count found and each search's time in ms. With opened instead, the
//     store is first opened for searches as the lookup panel does when it
//     is shown, and the one search comes kTypingMs later. Before it ends it lets the
//     program's background upkeep of the store's search index finish, as
//     the program, which goes on running, would: a search that had to count
//     the store's rows to trust its index has the index sealed meanwhile
//     (src/store/index_upkeep.h), and the next process finds it so.
#include "store/background_search.h"
#include "store/index_upkeep.h"
#include "store/page_stores.h"
#include "store/store_schema.h"
#include "page_data.h"
#include "store_fill.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <iterator>
#include <vector>

namespace {

constexpr int kSizes[] = {20000, 100000, 200000};
// From the lookup panel shown to the first search asked for: a short word
// typed and a click (far less than a person takes).
constexpr int kTypingMs = 300;
constexpr int kPageChars = 4096;
constexpr int kRarePages = 5;
constexpr int kRareSpacing = 20000 / kRarePages;
const QString kRareWord = QStringLiteral("Quixotically");
constexpr int kCommonRank = 35;

// Pages of n = sizes in folders named by n, or in folder itself for one size.
int makePages(const QString &folder, const std::vector<int> &sizes)
{
    benchdata::PageGenerator words(20240601);
    std::vector<std::pair<QString, int>> stores;
    std::vector<std::unique_ptr<QFile>> texts;
    for (int n : sizes) {
        const QDir dir(sizes.size() == 1 ? folder : QDir(folder).filePath(QString::number(n)));
        dir.mkpath(QStringLiteral("."));
        QFile::remove(dir.filePath(QStringLiteral("webcapt.mdb")));
        stores.emplace_back(dir.filePath(QStringLiteral("webcapt.mdb")), n);
        texts.push_back(std::make_unique<QFile>(dir.filePath(QStringLiteral("pages.txt"))));
        if (!texts.back()->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(texts.back()->fileName()));
            return 1;
        }
    }
    benchdata::fillStores(stores, db::StoreKind::Captures, [&](int i, QVariantList &row) {
        QString page = words.page(kPageChars);
        if (i < kRarePages * kRareSpacing && i % kRareSpacing == 11)
            page.insert(page.indexOf(QLatin1Char(' '), page.size() / 2), QLatin1Char(' ') + kRareWord);
        row = {words.title(), QStringLiteral("https://pages.example/%1").arg(i), page};
        QString oneLine = page;
        oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QByteArray line = oneLine.toUtf8() + '\n';
        for (std::size_t s = 0; s < stores.size(); ++s) {
            if (i < stores[s].second)
                texts[s]->write(line);
        }
    });
    QFile list(QDir(folder).filePath(QStringLiteral("words.txt")));
    if (!list.open(QIODevice::WriteOnly))
        return 1;
    list.write(QStringLiteral("rare %1\ncommon %2\n").arg(kRareWord.toLower(), words.wordOfRank(kCommonRank)).toUtf8());
    return 0;
}

int makeBookmarks(const QString &folder)
{
    constexpr int kBookmarks = 100000;
    constexpr int kSpacing = kBookmarks / kRarePages;
    benchdata::PageGenerator words(20240602);
    const QDir dir(folder);
    const QString store = dir.filePath(QStringLiteral("url.mdb"));
    QFile::remove(store);
    QFile titles(dir.filePath(QStringLiteral("titles.txt")));
    if (!titles.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(titles.fileName()));
        return 1;
    }
    benchdata::fill(store, db::StoreKind::Bookmarks, kBookmarks, [&](int i, QVariantList &row) {
        QString title = words.title();
        if (i % kSpacing == 11)
            title += QLatin1Char(' ') + kRareWord;
        row = {title, QStringLiteral("https://www.site%1.example/articles/%2/").arg(i % 5000).arg(i)};
        titles.write(title.toUtf8() + '\n');
    });
    return 0;
}

int search(const QString &store, const QString &text, bool warm, int idleMs, bool opened)
{
    // Each search runs as the lookup panel runs it: on the background
    // search's thread, its batches handed back to this one, timed until the
    // last has arrived.
    db::BackgroundSearch searching;
    qsizetype found = 0;
    QObject::connect(&searching, &db::BackgroundSearch::found, [&](const QStringList &batch) { found += batch.size(); });
    QObject::connect(&searching, &db::BackgroundSearch::restarted, [&] { found = 0; });
    auto once = [&](const char *what) {
        QElapsedTimer clock;
        clock.start();
        found = 0;
        db::Status outcome;
        QEventLoop loop;
        const QMetaObject::Connection ended =
            QObject::connect(&searching, &db::BackgroundSearch::finished, [&](const db::Status &s) {
                outcome = s;
                loop.quit();
            });
        searching.start(store, db::StoreKind::Captures, text);
        loop.exec();
        QObject::disconnect(ended);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (!outcome) {
            std::fprintf(stderr, "the search failed: %s\n", qPrintable(outcome.message()));
            std::exit(1);
        }
        std::printf("%s %lld %.3f\n", what, static_cast<long long>(found), ms);
        std::fflush(stdout);
    };
    if (opened) {
        // As the program does when the lookup panel is shown, a moment
        // before the user has typed the first search text and clicked.
        db::BackgroundSearch::prepare(store, db::StoreKind::Captures);
        QTimer::singleShot(kTypingMs, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
        once("opened");
        db::waitForSearchIndexUpkeep();
        return 0;
    }
    once("first");
    if (warm)
        once("warm");
    if (idleMs > 0) {
        QTimer::singleShot(idleMs, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
        once("idle");
    }
    db::waitForSearchIndexUpkeep();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("make"))
        return makePages(args.at(2), {std::begin(kSizes), std::end(kSizes)});
    if (args.size() == 3 && args.at(1) == QLatin1String("app"))
        return makePages(args.at(2), {kSizes[0]}) || makeBookmarks(args.at(2));
    const bool warm = args.size() >= 5 && args.at(4) == QLatin1String("warm");
    const bool opened = args.size() == 5 && args.at(4) == QLatin1String("opened");
    if (args.size() >= 4 && args.size() <= 6 && args.at(1) == QLatin1String("search") &&
        (args.size() == 4 || warm || opened))
        return search(args.at(2), args.at(3), warm, args.size() == 6 ? args.at(5).toInt() : 0, opened);
    std::fprintf(stderr, "usage: store_search make|app <folder> | store_search search <store> <text> "
                         "[warm [idle-ms] | opened]\n");
    return 2;
}
