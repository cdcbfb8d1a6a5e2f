// The page databases at a size a long-time user reaches: a bookmark store of
// 100,000 rows and a capture store of 20,000 pages of about 4 KB text.
// Opening the editors' record set, moving through it, and the lookup panel's
// substring searches with a rare and a common word; grep over the same text
// is measured beside the text search for scale.
#include "db/database.h"
#include "db/like_pattern.h"
#include "db/page_stores.h"
#include "db/record_set.h"
#include "db/store_schema.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kBookmarkRows = 100000;
constexpr int kCaptureRows = 20000;
constexpr int kPageChars = 4096;
const QString kRareWord = QStringLiteral("Quixotically");   // in 3 rows of each store
const QString kCommonWord = QStringLiteral("market");       // in about one row in three

struct Stores {
    QTemporaryDir dir;
    QString bookmarks;
    QString captures;
    QString captureText; // the capture texts as one file, one page per line

    Stores()
    {
        bookmarks = dir.filePath(QStringLiteral("url.mdb"));
        captures = dir.filePath(QStringLiteral("webcapt.mdb"));
        captureText = dir.filePath(QStringLiteral("webcapt.txt"));
        QRandomGenerator random(20240601);
        QStringList vocabulary;
        const char *syllables[] = {"ka", "lo", "mi", "ne", "su", "ta", "ri", "po", "da", "ve", "zo", "chi", "wa", "be"};
        for (int i = 0; i < 3000; ++i) {
            QString word;
            const int n = 2 + int(random.bounded(3));
            for (int s = 0; s < n; ++s)
                word += QLatin1String(syllables[random.bounded(int(std::size(syllables)))]);
            vocabulary.append(word);
        }
        auto words = [&](int count) {
            QStringList out;
            for (int i = 0; i < count; ++i)
                out.append(vocabulary.at(random.bounded(vocabulary.size())));
            return out;
        };

        fill(bookmarks, db::StoreKind::Bookmarks, kBookmarkRows, [&](int i, QVariantList &row) {
            QStringList title = words(3 + int(random.bounded(6)));
            if (i % 3 == 0)
                title.insert(int(random.bounded(title.size())), kCommonWord);
            if (i % (kBookmarkRows / 3) == 7)
                title.append(kRareWord);
            title.first()[0] = title.first()[0].toUpper();
            row = {title.join(QLatin1Char(' ')),
                   QStringLiteral("https://www.%1.example/%2/%3").arg(words(1).first()).arg(i).arg(words(1).first())};
        });

        QFile text(captureText);
        text.open(QIODevice::WriteOnly);
        fill(captures, db::StoreKind::Captures, kCaptureRows, [&](int i, QVariantList &row) {
            QString page;
            while (page.size() < kPageChars) {
                QStringList line = words(12);
                if (random.bounded(40) == 0)
                    line.insert(3, kCommonWord);
                page += line.join(QLatin1Char(' ')) + QLatin1Char('\n');
            }
            if (i % (kCaptureRows / 3) == 11)
                page.insert(page.size() / 2, QLatin1Char(' ') + kRareWord + QLatin1Char(' '));
            row = {words(4).join(QLatin1Char(' ')), QStringLiteral("https://pages.example/%1").arg(i), page};
            QString oneLine = page;
            oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
            text.write(oneLine.toUtf8() + '\n');
        });
    }

    template <typename MakeRow>
    static void fill(const QString &path, db::StoreKind kind, int rows, MakeRow makeRow)
    {
        if (!db::createStore(path, kind)) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(path));
            std::exit(1);
        }
        db::Database database;
        database.open(path);
        database.execute(QStringLiteral("BEGIN"));
        const QString insert = kind == db::StoreKind::Bookmarks
            ? QStringLiteral("INSERT INTO tURL (Title, URL) VALUES (?, ?)")
            : QStringLiteral("INSERT INTO tURL (Title, URL, Text) VALUES (?, ?, ?)");
        QVariantList row;
        for (int i = 0; i < rows; ++i) {
            makeRow(i, row);
            database.execute(insert, row);
        }
        database.execute(QStringLiteral("COMMIT"));
    }
};

Stores &stores()
{
    static Stores s;
    return s;
}

void BM_OpenBookmarkEditor(benchmark::State &state)
{
    const QString path = stores().bookmarks;
    for (auto _ : state) {
        db::Database database;
        database.open(path);
        db::Result<db::RecordSet> records = database.openRecordset(QString::fromLatin1(db::kBookmarkStatement));
        benchmark::DoNotOptimize(records->value(0)->toString());
    }
    state.counters["rows"] = kBookmarkRows;
}
BENCHMARK(BM_OpenBookmarkEditor)->Unit(benchmark::kMillisecond);

// Open, first row, last row: what the editor does for Home then End.
void BM_BookmarkFirstToLast(benchmark::State &state)
{
    const QString path = stores().bookmarks;
    for (auto _ : state) {
        db::Database database;
        database.open(path);
        db::Result<db::RecordSet> records = database.openRecordset(QString::fromLatin1(db::kBookmarkStatement));
        records->moveFirst();
        benchmark::DoNotOptimize(records->value(0)->toString());
        records->moveLast();
        benchmark::DoNotOptimize(records->value(0)->toString());
    }
}
BENCHMARK(BM_BookmarkFirstToLast)->Unit(benchmark::kMillisecond);

// Every row in turn, each shown (read) as it becomes current.
void BM_BookmarkWalkEveryRow(benchmark::State &state)
{
    const QString path = stores().bookmarks;
    db::Database database;
    database.open(path);
    db::Result<db::RecordSet> records = database.openRecordset(QString::fromLatin1(db::kBookmarkStatement));
    for (auto _ : state) {
        records->moveFirst();
        while (!records->eof()) {
            benchmark::DoNotOptimize(records->value(0)->toString());
            benchmark::DoNotOptimize(records->value(1)->toString());
            records->moveNext();
        }
    }
    state.SetItemsProcessed(state.iterations() * kBookmarkRows);
}
BENCHMARK(BM_BookmarkWalkEveryRow)->Unit(benchmark::kMillisecond);

void BM_OpenCaptureEditor(benchmark::State &state)
{
    const QString path = stores().captures;
    for (auto _ : state) {
        db::Database database;
        database.open(path);
        db::Result<db::RecordSet> records = database.openRecordset(QString::fromLatin1(db::kCaptureStatement));
        records->moveLast();
        benchmark::DoNotOptimize(records->value(2)->toString());
    }
}
BENCHMARK(BM_OpenCaptureEditor)->Unit(benchmark::kMillisecond);

void searchBench(benchmark::State &state, bool text, const QString &word)
{
    const QString path = text ? stores().captures : stores().bookmarks;
    qsizetype found = 0;
    for (auto _ : state) {
        const db::Result<QStringList> urls = text ? db::searchTexts(path, word) : db::searchTitles(path, word);
        found = urls->size();
    }
    state.counters["found"] = double(found);
}

void BM_TitleSearchRare(benchmark::State &state) { searchBench(state, false, kRareWord.toLower()); }
void BM_TitleSearchCommon(benchmark::State &state) { searchBench(state, false, kCommonWord.toUpper()); }
void BM_TextSearchRare(benchmark::State &state) { searchBench(state, true, kRareWord.toLower()); }
void BM_TextSearchCommon(benchmark::State &state) { searchBench(state, true, kCommonWord.toUpper()); }
BENCHMARK(BM_TitleSearchRare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleSearchCommon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextSearchRare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextSearchCommon)->Unit(benchmark::kMillisecond);

// grep -c -i -F over the capture texts written to a file, for scale.
void grepBench(benchmark::State &state, const QString &word)
{
    const QString grep = QStandardPaths::findExecutable(QStringLiteral("grep"));
    if (grep.isEmpty()) {
        state.SkipWithError("no grep");
        return;
    }
    QString count;
    for (auto _ : state) {
        QProcess p;
        p.start(grep, {QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("-F"), word, stores().captureText});
        p.waitForFinished(-1);
        count = QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    }
    state.counters["found"] = count.toDouble();
}
void BM_GrepTextRare(benchmark::State &state) { grepBench(state, kRareWord.toLower()); }
void BM_GrepTextCommon(benchmark::State &state) { grepBench(state, kCommonWord.toUpper()); }
BENCHMARK(BM_GrepTextRare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrepTextCommon)->Unit(benchmark::kMillisecond);

// The match alone, without SQLite: 100,000 titles against one pattern.
void BM_LikeMatchOnly(benchmark::State &state)
{
    QStringList titles;
    QRandomGenerator random(7);
    for (int i = 0; i < kBookmarkRows; ++i)
        titles.append(QStringLiteral("Title %1 of the %2 list").arg(random.generate()).arg(i % 3 ? "news" : "Market"));
    const QString pattern = db::searchPattern(QStringLiteral("market"));
    for (auto _ : state) {
        int hits = 0;
        const db::LikePattern compiled(pattern);
        for (const QString &t : std::as_const(titles))
            hits += compiled.matches(t) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kBookmarkRows);
}
BENCHMARK(BM_LikeMatchOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
