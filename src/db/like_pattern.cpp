#include "db/like_pattern.h"

#include <QChar>

#include <algorithm>

namespace db {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Reads code points from UTF-8; a malformed byte reads as U+FFFD so that odd
// bytes in a stored text never stop a search.
class Utf8Reader {
public:
    Utf8Reader(const char *data, std::size_t size)
        : m_p(reinterpret_cast<const unsigned char *>(data)), m_end(m_p + size)
    {
    }
    bool atEnd() const { return m_p >= m_end; }
    char32_t next()
    {
        const unsigned char b0 = *m_p++;
        if (b0 < 0x80)
            return b0;
        int extra;
        char32_t c;
        char32_t minimum;
        if ((b0 & 0xE0) == 0xC0) {
            extra = 1, c = b0 & 0x1F, minimum = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, c = b0 & 0x0F, minimum = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, c = b0 & 0x07, minimum = 0x10000;
        } else {
            return kReplacement;
        }
        if (m_end - m_p < extra)
            return kReplacement;
        for (int i = 0; i < extra; ++i) {
            if ((m_p[i] & 0xC0) != 0x80)
                return kReplacement;
        }
        for (int i = 0; i < extra; ++i)
            c = (c << 6) | (*m_p++ & 0x3F);
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return kReplacement;
        return c;
    }

private:
    const unsigned char *m_p;
    const unsigned char *m_end;
};

class Utf16Reader {
public:
    explicit Utf16Reader(QStringView text) : m_p(text.utf16()), m_end(m_p + text.size()) {}
    bool atEnd() const { return m_p >= m_end; }
    char32_t next()
    {
        const char16_t u = *m_p++;
        if (QChar::isHighSurrogate(u) && m_p < m_end && QChar::isLowSurrogate(*m_p))
            return QChar::surrogateToUcs4(u, *m_p++);
        if (QChar::isSurrogate(u))
            return kReplacement;
        return u;
    }

private:
    const char16_t *m_p;
    const char16_t *m_end;
};

// Never more code points than input units, so the buffer is sized once.
template <typename Reader>
std::size_t decodeFolded(Reader reader, std::size_t maxCount, std::vector<char32_t> &out)
{
    if (out.size() < maxCount)
        out.resize(maxCount);
    char32_t *p = out.data();
    while (!reader.atEnd())
        *p++ = foldCase(reader.next());
    return std::size_t(p - out.data());
}

// One buffer per thread for the text being matched: a search calls the match
// once per row and should not allocate each time.
std::vector<char32_t> &textBuffer()
{
    thread_local std::vector<char32_t> buffer(256);
    return buffer;
}

bool isAscii(const unsigned char *p, std::size_t n)
{
    unsigned char any = 0;
    for (std::size_t i = 0; i < n; ++i)
        any |= p[i];
    return any < 0x80;
}

// Linear substring search: each text character is looked at once, and the
// needle falls back along its precomputed borders on a mismatch.
template <typename GetChar>
bool kmpContains(const std::vector<char32_t> &needle, const std::vector<std::size_t> &failure, std::size_t size,
                 GetChar get)
{
    const std::size_t m = needle.size();
    std::size_t k = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char32_t c = get(i);
        while (k > 0 && needle[k] != c)
            k = failure[k - 1];
        if (needle[k] == c && ++k == m)
            return true;
    }
    return false;
}

template <typename Reader>
int compareFolded(Reader a, Reader b)
{
    while (!a.atEnd() && !b.atEnd()) {
        const char32_t ca = foldCase(a.next());
        const char32_t cb = foldCase(b.next());
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.atEnd() && b.atEnd())
        return 0;
    return a.atEnd() ? -1 : 1;
}

} // namespace

char32_t foldCase(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    return QChar::toCaseFolded(c);
}

LikePattern::LikePattern(QStringView pattern)
{
    std::vector<char32_t> cps;
    Utf16Reader reader(pattern);
    while (!reader.atEnd())
        cps.push_back(reader.next());
    compile(cps);
}

LikePattern LikePattern::fromUtf8(const char *data, std::size_t size)
{
    std::vector<char32_t> cps;
    Utf8Reader reader(data, size);
    while (!reader.atEnd())
        cps.push_back(reader.next());
    LikePattern p;
    p.compile(cps);
    return p;
}

void LikePattern::compile(const std::vector<char32_t> &p)
{
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = p[i];
        switch (c) {
        case U'*':
            // A run of stars is one star.
            if (m_tokens.empty() || m_tokens.back().kind != Kind::Star)
                m_tokens.push_back({Kind::Star});
            m_hasStar = true;
            continue;
        case U'?':
            m_tokens.push_back({Kind::AnyChar});
            continue;
        case U'#':
            m_tokens.push_back({Kind::Digit});
            continue;
        case U'[': {
            // The list runs to the first ']' after it; a ']' cannot be in a list.
            std::size_t close = i + 1;
            while (close < n && p[close] != U']')
                ++close;
            if (close >= n)
                break; // no closing bracket: an ordinary '['
            std::size_t j = i + 1;
            Token token{Kind::Set};
            if (j < close && p[j] == U'!') {
                token.negated = true;
                ++j;
            }
            token.rangeBegin = unsigned(m_ranges.size());
            while (j < close) {
                const char32_t low = p[j];
                // "a-z" is a range; a '-' first or last in the list is itself.
                if (j + 2 < close && p[j + 1] == U'-') {
                    const char32_t high = p[j + 2];
                    m_ranges.push_back({foldCase(low), foldCase(high)});
                    j += 3;
                } else {
                    m_ranges.push_back({foldCase(low), foldCase(low)});
                    ++j;
                }
            }
            token.rangeEnd = unsigned(m_ranges.size());
            i = close;
            if (!token.negated && token.rangeBegin == token.rangeEnd)
                continue; // "[]" is the empty string
            m_tokens.push_back(token);
            continue;
        }
        default:
            break;
        }
        Token literal{Kind::Literal};
        literal.ch = foldCase(c);
        m_tokens.push_back(literal);
    }

    m_minLength = 0;
    for (const Token &t : m_tokens) {
        if (t.kind != Kind::Star)
            ++m_minLength;
    }

    // "*text*" with only ordinary characters between the stars.
    if (m_tokens.size() >= 3 && m_tokens.front().kind == Kind::Star && m_tokens.back().kind == Kind::Star
        && std::all_of(m_tokens.begin() + 1, m_tokens.end() - 1,
                       [](const Token &t) { return t.kind == Kind::Literal; })) {
        m_substringOnly = true;
        m_needleAscii = true;
        for (auto it = m_tokens.begin() + 1; it != m_tokens.end() - 1; ++it) {
            m_needle.push_back(it->ch);
            m_needleAscii = m_needleAscii && it->ch < 0x80;
        }
        m_failure.assign(m_needle.size(), 0);
        std::size_t k = 0;
        for (std::size_t i = 1; i < m_needle.size(); ++i) {
            while (k > 0 && m_needle[i] != m_needle[k])
                k = m_failure[k - 1];
            if (m_needle[i] == m_needle[k])
                ++k;
            m_failure[i] = k;
        }
    }
}

bool LikePattern::matchesOne(const Token &token, char32_t c) const
{
    switch (token.kind) {
    case Kind::Literal:
        return c == token.ch;
    case Kind::AnyChar:
        return true;
    case Kind::Digit:
        return c >= U'0' && c <= U'9';
    case Kind::Set: {
        bool in = false;
        for (unsigned r = token.rangeBegin; r < token.rangeEnd && !in; ++r)
            in = c >= m_ranges[r].low && c <= m_ranges[r].high;
        return in != token.negated;
    }
    case Kind::Star:
        break;
    }
    return false;
}

bool LikePattern::matchFolded(const char32_t *text, std::size_t size) const
{
    if (size < m_minLength || (!m_hasStar && size != m_minLength))
        return false;
    if (m_substringOnly)
        return kmpContains(m_needle, m_failure, size, [text](std::size_t i) { return text[i]; });

    // Every token but the star takes exactly one character, so the classic
    // greedy walk that remembers only the last star is exact: a later star
    // can always absorb what an earlier one would have, and one retry point
    // is enough. Worst case text size × token count steps.
    const std::size_t m = m_tokens.size();
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t starP = m; // none yet
    std::size_t starT = 0;
    while (t < size) {
        if (p < m && m_tokens[p].kind == Kind::Star) {
            starP = p++;
            starT = t;
            continue;
        }
        if (p < m && matchesOne(m_tokens[p], text[t])) {
            ++p;
            ++t;
            continue;
        }
        if (starP == m)
            return false;
        p = starP + 1;
        t = ++starT;
    }
    while (p < m && m_tokens[p].kind == Kind::Star)
        ++p;
    return p == m;
}

bool LikePattern::matches(QStringView text) const
{
    std::vector<char32_t> &buffer = textBuffer();
    const std::size_t count = decodeFolded(Utf16Reader(text), std::size_t(text.size()) + 1, buffer);
    return matchFolded(buffer.data(), count);
}

bool LikePattern::matchesUtf8(const char *data, std::size_t size) const
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    // Most pages are plain ASCII: search their bytes as they are. (Only an
    // ASCII text may take this path: a few other characters fold to ASCII
    // letters, such as the Kelvin sign to k.)
    if (m_substringOnly && isAscii(bytes, size)) {
        if (!m_needleAscii || size < m_minLength)
            return false;
        return kmpContains(m_needle, m_failure, size, [bytes](std::size_t i) {
            const char32_t c = bytes[i];
            return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
        });
    }
    std::vector<char32_t> &buffer = textBuffer();
    const std::size_t count = decodeFolded(Utf8Reader(data, size), size + 1, buffer);
    return matchFolded(buffer.data(), count);
}

bool likeMatches(QStringView pattern, QStringView text)
{
    return LikePattern(pattern).matches(text);
}

bool likeValueMatches(const QVariant &pattern, const QVariant &value)
{
    if (pattern.isNull() || value.isNull())
        return false;
    return likeMatches(pattern.toString(), value.toString());
}

int compareCaseless(QStringView a, QStringView b)
{
    return compareFolded(Utf16Reader(a), Utf16Reader(b));
}

int compareCaselessUtf8(const char *a, std::size_t aSize, const char *b, std::size_t bSize)
{
    return compareFolded(Utf8Reader(a, aSize), Utf8Reader(b, bSize));
}

} // namespace db
