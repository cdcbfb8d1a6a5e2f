// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Realistic contents for the page stores: real words drawn with Zipf
// frequencies (rank r is used in proportion to 1/r, as in natural text).
// The vocabulary is a few hundred common English words and about a hundred
// French, German, Spanish, Nordic, Polish, Greek and Russian ones (accents,
// German sharp s, Greek with its final sigma, Cyrillic), the most frequent
// ranks, followed by the forms made from them with everyday prefixes,
// suffixes and compounds. So the texts hold the letter runs of real text:
// a planted word shares most of its trigrams with the rest, as it would in
// a user's pages, and a search index is asked what it is asked in use.
// Every sentence holds a word beyond ASCII. Seeded, so every run sees the
// same stores.
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace benchdata {

inline const char *const kEnglishWords =
    "time year people way day man thing woman life child world school state family student group country problem "
    "hand part place case week company system program question work government number night point home water room "
    "mother area money story fact month lot right study book eye job word business issue side kind head house "
    "service friend father power hour game line end member law car city community name president team minute idea "
    "kid body information back parent face others level office door health person art war history party result "
    "change morning reason research girl guy moment air teacher force education foot boy age policy process music "
    "market sense nation plan college interest death experience effect use class control care field development "
    "role effort rate heart drug show leader light voice wife police mind price report decision son view "
    "relationship town road arm difference value building action model season society tax director position "
    "player record paper space ground form event official matter center couple site project activity star table "
    "need court oil situation cost industry figure street image phone data picture practice piece land product "
    "doctor wall patient worker news test movie north love support technology step baby computer type attention "
    "film tree source organization hair window evidence population truth song island fusion harbour garden river "
    "mountain engine bridge letter signal winter summer autumn spring forest desert ocean valley station network "
    "machine library theory pattern quality element surface pressure energy material culture region nature memory "
    "journey answer method silver marble candle anchor velvet thunder whisper lantern meadow orchard compass "
    "harvest falcon granite saddle timber canyon glacier pepper walnut cotton average general simple special "
    "certain private public natural social national central modern recent strong ready common strange quiet gentle "
    "bright narrow hollow golden frozen ancient hidden open broken careful silent curious distant make know take "
    "see come think look want give find tell ask feel become leave put mean keep begin seem help talk turn start "
    "hear play run move live believe hold bring happen write provide sit stand lose pay meet include continue learn "
    "lead understand watch follow stop create speak read allow spend grow offer remember consider appear buy wait "
    "serve send expect build stay fall cut reach kill remain suggest raise pass sell require decide return explain "
    "hope develop carry break receive agree hit produce eat cover catch draw choose wonder travel gather measure "
    "protect observe";

inline const char16_t *const kForeignWords =
    u"café été déjà élève fenêtre château forêt garçon hôpital île marché noël où première rêve théâtre "
    u"straße größe grün müde über schön häuser mädchen brücke fußball gemütlich zurück würde früh öffnen "
    u"niño señor mañana año corazón canción jardín acción también está fácil pequeño "
    u"smørbrød søster kærlighed blåbær fjäll sjö höst ångest "
    u"źródło łódź żółw ścieżka miłość jabłko "
    u"λόγος θάλασσα ήλιος φως καρδιά ουρανός πόλεμος ψυχή δρόμος χρόνος άνθρωπος νύχτα γλώσσα σοφία κόσμος "
    u"ελπίδα φίλος βιβλίο μουσική θεός "
    u"время жизнь город слово дорога вода земля небо солнце зима весна ночь окно книга любовь свет ветер "
    u"лес море птица дерево сердце ёлка мёд щука объём";

class PageGenerator {
public:
    explicit PageGenerator(std::uint32_t seed, int vocabularySize = 20000) : random_(seed)
    {
        QStringList base = QString::fromLatin1(kEnglishWords).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        base += QString::fromUtf16(kForeignWords).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        base.removeDuplicates();
        QSet<QString> seen(base.begin(), base.end());
        QStringList derived;
        auto add = [&](const QString &w) {
            if (!seen.contains(w)) {
                seen.insert(w);
                derived.append(w);
            }
        };
        static const char *const suffixes[] = {"s", "ed", "ing", "er", "ers", "ly", "ness", "ful", "less", "able",
                                               "ment", "ship", "ward", "ish", "ist", "ity"};
        static const char *const prefixes[] = {"un", "re", "over", "under", "out", "pre", "mis", "counter", "non",
                                               "sub", "inter", "co"};
        for (const QString &w : std::as_const(base)) {
            if (!isAscii(w)) {
                // Forms in the word's own script: a plural or a case ending.
                const QChar c = w.back();
                if (c.unicode() >= 0x0400 && c.unicode() < 0x0500) {
                    add(w + QStringLiteral("ами"));
                    add(w + QStringLiteral("ом"));
                } else if (c.unicode() >= 0x0370 && c.unicode() < 0x0400) {
                    add(w + QStringLiteral("ων"));
                    add(w + QStringLiteral("ες"));
                } else {
                    add(w + QStringLiteral("en"));
                    add(w + QStringLiteral("es"));
                }
                continue;
            }
            for (const char *s : suffixes)
                add(w + QLatin1String(s));
            for (const char *p : prefixes)
                add(QLatin1String(p) + w);
        }
        // Compounds fill the rest, as long words do in real text.
        while (base.size() + derived.size() < vocabularySize) {
            const QString &a = base.at(qsizetype(random_() % unsigned(base.size())));
            const QString &b = base.at(qsizetype(random_() % unsigned(base.size())));
            if (a != b)
                add(a + b);
        }
        // The plain words are the frequent ones, as in natural text; within
        // each group the order of making says nothing of frequency.
        std::shuffle(base.begin(), base.end(), random_);
        std::shuffle(derived.begin(), derived.end(), random_);
        vocabulary_ = base + derived;
        vocabulary_.resize(vocabularySize);
        for (const QString &w : std::as_const(vocabulary_)) {
            if (!isAscii(w))
                nonAscii_.append(w);
        }
        double sum = 0;
        cumulative_.reserve(std::size_t(vocabularySize));
        for (int r = 1; r <= vocabularySize; ++r) {
            sum += 1.0 / r;
            cumulative_.push_back(sum);
        }
        for (double &c : cumulative_)
            c /= sum;
    }

    // The word of the given frequency rank (1 = most frequent).
    const QString &wordOfRank(int rank) const { return vocabulary_.at(rank - 1); }
    QString word()
    {
        const double u = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
        const auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), u);
        return vocabulary_.at(std::min<qsizetype>(it - cumulative_.begin(), vocabulary_.size() - 1));
    }
    QString nonAsciiWord() { return nonAscii_.at(qsizetype(random_() % unsigned(nonAscii_.size()))); }

    // Sentences of 6-15 words with a capital first letter, until about chars
    // characters; at least one word beyond ASCII on every line.
    QString page(int chars)
    {
        QString text;
        while (text.size() < chars) {
            const int n = 6 + int(random_() % 10);
            QStringList sentence;
            for (int i = 0; i < n; ++i)
                sentence.append(word());
            sentence[int(random_() % unsigned(n))] = nonAsciiWord();
            sentence.first()[0] = sentence.first()[0].toUpper();
            text += sentence.join(QLatin1Char(' ')) + QStringLiteral(".\n");
        }
        return text;
    }
    QString title()
    {
        const int n = 3 + int(random_() % 6);
        QStringList words;
        for (int i = 0; i < n; ++i)
            words.append(i == 0 && random_() % 4 == 0 ? nonAsciiWord() : word());
        words.first()[0] = words.first()[0].toUpper();
        return words.join(QLatin1Char(' '));
    }
    std::uint32_t next() { return random_(); }

private:
    static bool isAscii(const QString &w)
    {
        return std::all_of(w.begin(), w.end(), [](QChar c) { return c.unicode() < 0x80; });
    }

    std::mt19937 random_;
    QStringList vocabulary_;
    QStringList nonAscii_;
    std::vector<double> cumulative_;
};

} // namespace benchdata
