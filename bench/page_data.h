// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Realistic contents for the page stores: words drawn with Zipf frequencies
// (rank r is used in proportion to 1/r, as in natural text) from a vocabulary
// in which about one word in three has letters beyond ASCII (accented Latin,
// Greek with its final sigma, Cyrillic, German sharp s), and every page holds
// some of those. Seeded, so every run sees the same stores.
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace benchdata {

class PageGenerator {
public:
    explicit PageGenerator(std::uint32_t seed, int vocabularySize = 20000) : random_(seed)
    {
        static const char *const latin[] = {"ka", "lo", "mi", "ne", "su", "ta", "ri", "po", "da", "ve",
                                            "zo", "chi", "wa", "be", "gra", "ost", "ent", "ur",  "is", "an"};
        static const char16_t *const accented[] = {u"é", u"ü", u"ö", u"ä", u"ø", u"ñ", u"ç", u"ß", u"å", u"ł"};
        static const char16_t *const greek[] = {u"σα", u"λο", u"κα", u"μι", u"νε", u"τα", u"ρι", u"πο", u"δα", u"φω"};
        static const char16_t *const cyrillic[] = {u"ка", u"ло", u"ми", u"не", u"су", u"та", u"ри", u"по", u"да",
                                                   u"вё"};
        auto pick = [this](int n) { return int(random_() % unsigned(n)); };
        QStringList seen;
        while (vocabulary_.size() < vocabularySize) {
            const int script = pick(100);
            const int syllables = 2 + pick(3);
            QString word;
            for (int s = 0; s < syllables; ++s) {
                if (script < 70) {
                    word += QLatin1String(latin[pick(20)]);
                } else if (script < 85) {
                    word += QLatin1String(latin[pick(20)]);
                    if (s == syllables / 2)
                        word += QString::fromUtf16(accented[pick(10)]);
                } else if (script < 95) {
                    word += QString::fromUtf16(greek[pick(10)]);
                } else {
                    word += QString::fromUtf16(cyrillic[pick(10)]);
                }
            }
            if (script >= 85 && script < 95 && pick(2) == 0)
                word += QChar(0x03C2); // final sigma
            vocabulary_.append(word);
        }
        // Shuffle so that frequency does not follow the order of making.
        std::shuffle(vocabulary_.begin(), vocabulary_.end(), random_);
        for (const QString &w : std::as_const(vocabulary_)) {
            bool ascii = true;
            for (QChar c : w)
                ascii = ascii && c.unicode() < 0x80;
            if (!ascii)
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
    std::mt19937 random_;
    QStringList vocabulary_;
    QStringList nonAscii_;
    std::vector<double> cumulative_;
};

} // namespace benchdata
