// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/bookmark_formats.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace db::formats {

namespace {

using Piece = BookmarkList::Piece;

// Reading between two looks at the stop request: a millisecond or so.
constexpr qsizetype kBytesBetweenStopChecks = 1 << 20;

// Spelled out rather than left to std::isspace, whose answer depends on the locale and which is
// undefined for a negative char, as the bytes of UTF-8 text can be. Both readers share it.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Changes ASCII letters alone, so the bytes of a multi-byte UTF-8 character pass through as they
// are.
char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// At most n bytes of text from pos on, fewer where it ends.
QByteArrayView part(QByteArrayView text, qsizetype pos, qsizetype n)
{
    // Both ends are clamped, so callers may ask past the end of text: 4 bytes at 8 of a 10-byte
    // text give 2, and a pos beyond the end gives an empty view. pos must not be negative.
    pos = std::min(pos, text.size());
    return text.sliced(pos, std::min(n, text.size() - pos));
}

bool equalsNoCase(QByteArrayView a, QByteArrayView b)
{
    // A view that part() cut short at the end of the text has another size than the word sought,
    // so it fails here before any byte is compared.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    return true;
}

// Where needle (upper case) starts in text at or after from, letter case
// ignored; -1 when it does not.
qsizetype indexOfNoCase(QByteArrayView text, qsizetype from, QByteArrayView needle)
{
    // Negative when needle is longer than text, and the loop is then not entered. needle must not
    // be empty, since its first byte is read below.
    const qsizetype last = text.size() - needle.size();
    for (qsizetype i = from; i <= last; ++i) {
        if (upper(text[i]) == needle[0] && equalsNoCase(part(text, i, needle.size()), needle))
            return i;
    }
    return -1;
}

void appendUtf8(QByteArray &out, char32_t code)
{
    // ASCII goes straight in; anything else takes the slower way through a QString. Callers hand
    // in U+FFFD in place of half a surrogate pair.
    if (code < 0x80)
        out.append(char(code));
    else
        out.append(QString::fromUcs4(&code, 1).toUtf8());
}

class StopCheck {
public:
    explicit StopCheck(const StopRequested &stop) : stop_(stop) {}
    // Whether to stop, asked at most once a kBytesBetweenStopChecks of pos.
    bool at(qsizetype pos)
    {
        // Between two looks this costs one comparison, so the readers can call it at each step or
        // tag.
        if (pos < next_)
            return false;
        // Counted from pos, not from the former limit: asked at 0, the next look comes at 1048576
        // or later, and if that call arrives at 1500000 the one after waits for 2548576.
        next_ = pos + kBytesBetweenStopChecks;
        // A stop request that holds no function tests false and lets the reading run to its end.
        return stop_ && stop_();
    }

private:
    // A reference, so the caller's function must outlive the reader; the two entry functions build
    // the reader for the length of one call.
    const StopRequested &stop_;
    qsizetype next_ = 0;
};

Status stopped()
{
    return Status::failure(QString::fromLatin1(kStoppedByRequest));
}

// The failure for a BookmarkList::store() that returns no piece; both readers end with it at once.
Status full()
{
    return Status::failure(QStringLiteral("it holds more text than can be imported at once"));
}

// --- Chromium's JSON --------------------------------------------------------

class JsonReader {
public:
    JsonReader(QByteArrayView json, BookmarkList &list, const StopRequested &stop)
        : text_(json), list_(list), stop_(stop)
    {
    }

    // Keeps the open objects on a stack of its own, frames_, and lets step() push and pop until it
    // is empty, so deep nesting costs heap and not call stack. Bookmarks enter list_ as they are
    // met: after a failure the list may hold the part read so far.
    Status read()
    {
        skipSpace();
        if (atEnd())
            return damaged("no value");
        // A document that is no object can't be a bookmark file, but it is still checked to its
        // end so that the message fits: "[1]" is reported as not Chromium's, "[1" as cut short.
        if (text_[pos_] != '{') {
            if (Status s = skipValue(); !s)
                return s;
            return ended() ? notChromium() : damaged("text after the end");
        }
        ++pos_;
        frames_.push_back(Frame{Role::Document, BookmarkList::kTopLevel});
        while (!frames_.empty()) {
            if (stop_.at(pos_))
                return stopped();
            if (Status s = step(); !s)
                return s;
        }
        if (!ended())
            return damaged("text after the end");
        // Asked after the damage checks, so a file cut off before its "roots" is reported as cut
        // short and not as another kind of file.
        if (!sawRoots_)
            return notChromium();
        list_.addFlattened(deepFolders_);
        return Status::success();
    }

private:
    enum class Role : std::uint8_t { Document, Roots, Node };
    enum class Kind : std::uint8_t { Unknown, Url, Folder };
    // AfterComma is kept apart from Start because an end bracket may follow the opening one but
    // not a comma: "[]" passes and "[1,]" is refused.
    enum class State : std::uint8_t { Start, AfterComma, AfterValue };
    // An open object that matters: the document, "roots", or a node under
    // them (a folder, a bookmark, a root). Everything else is skipped.
    struct Frame {
        // The roles sit at fixed places in frames_: the document at 0, "roots" at 1, nodes from 2
        // on. depthOf() relies on it.
        Role role;
        int holder; // the node its children's bookmarks go to
        State state = State::Start;
        bool inChildren = false; // inside its "children" array
        // Separate from state, because the array's commas and the object's are counted
        // independently while the array is open.
        State childState = State::Start;
        // Tells a holder made for this object from one inherited from the frame around it.
        bool nodeMade = false;
        // Settled when the object closes, since "type" may come after "children" in the file.
        Kind kind = Kind::Unknown;
        Piece name{};
        Piece url{};
    };

    bool atEnd() const { return pos_ >= text_.size(); }

    void skipSpace()
    {
        while (pos_ < text_.size() && isSpace(text_[pos_]))
            ++pos_;
    }

    bool ended()
    {
        skipSpace();
        return atEnd();
    }

    Status damaged(const char *what) const
    {
        // At the end of the text the reason given is dropped for the cut-short message, which is
        // why callers that have just tested atEnd() pass an empty one.
        if (atEnd())
            return Status::failure(QStringLiteral("the file is cut short (it ends at byte %1 inside a value)").arg(pos_));
        return Status::failure(QStringLiteral("the file is damaged or cut short (%1 at byte %2)")
                                   .arg(QLatin1String(what))
                                   .arg(pos_));
    }

    static Status notChromium()
    {
        return Status::failure(QStringLiteral("it is not a Chromium bookmark file (it has no \"roots\")"));
    }

    // A node's depth below the roots: a root is 0, its folders 1.
    int depthOf(std::size_t frame) const { return int(frame) - 2; }

    // One step of the open frame: a member, an element of its children, a
    // comma, or its end.
    Status step()
    {
        skipSpace();
        if (atEnd())
            return damaged("");
        const char c = text_[pos_];
        Frame &top = frames_.back();
        if (top.inChildren) {
            // Not accepted after a comma; the bracket then falls through to skipValue(), which
            // refuses it as no value.
            if (c == ']' && top.childState != State::AfterComma) {
                ++pos_;
                top.inChildren = false;
                top.state = State::AfterValue;
                return Status::success();
            }
            if (top.childState == State::AfterValue)
                return comma(top.childState);
            // Set before the push below: push_back may move the frames, and top must not be used
            // after it.
            top.childState = State::AfterValue;
            // An element that is no object carries no bookmark; it is checked and passed over
            // without failing the file.
            if (c != '{')
                return skipValue();
            ++pos_;
            // The new node starts with its parent's holder, so bookmarks under a node that gets
            // none of its own land in the nearest folder kept.
            frames_.push_back(Frame{Role::Node, top.holder});
            return Status::success();
        }
        if (c == '}' && top.state != State::AfterComma) {
            ++pos_;
            close();
            return Status::success();
        }
        if (top.state == State::AfterValue)
            return comma(top.state);
        // Marked before member() runs, because member() may push a frame and leave top dangling.
        top.state = State::AfterValue;
        return member();
    }

    Status comma(State &state)
    {
        if (text_[pos_] != ',')
            return damaged("an unexpected character");
        ++pos_;
        state = State::AfterComma;
        return Status::success();
    }

    // Decides by the role of the open object what a member means. Objects of interest get a frame
    // and are read by later calls of step(); whatever matches no case goes to skipValue(), so its
    // syntax is checked too.
    Status member()
    {
        if (Status s = key(&key_); !s)
            return s;
        skipSpace();
        if (atEnd())
            return damaged("");
        const char c = text_[pos_];
        Frame &top = frames_.back();
        switch (top.role) {
        case Role::Document:
            // "roots" with a value other than an object is skipped and leaves sawRoots_ unset, so
            // the file ends up as not Chromium's.
            if (key_ == "roots" && c == '{') {
                ++pos_;
                sawRoots_ = true;
                frames_.push_back(Frame{Role::Roots, BookmarkList::kTopLevel});
                return Status::success();
            }
            break;
        case Role::Roots:
            // Any object in here counts as a root, whatever its key; other values are skipped.
            if (c == '{') {
                ++pos_;
                frames_.push_back(Frame{Role::Node, BookmarkList::kTopLevel});
                return Status::success();
            }
            break;
        case Role::Node:
            if (key_ == "children" && c == '[') {
                ++pos_;
                top.inChildren = true;
                top.childState = State::Start;
                // A root's children are outside every folder; a node too
                // deep gets none of its own, and its bookmarks go to the
                // deepest one kept.
                const int depth = depthOf(frames_.size() - 1);
                // A second "children" in the same object keeps the node made for the first.
                if (!top.nodeMade && depth > 0 && depth <= kMaxFolderDepth) {
                    // The node must exist before the children are read, as their bookmarks are
                    // filed under it. Its name and type may still be ahead in the file, so close()
                    // fills them in with setFolder().
                    top.holder = list_.addNode(top.holder);
                    top.nodeMade = true;
                }
                return Status::success();
            }
            if (c == '"' && (key_ == "type" || key_ == "name" || key_ == "url")) {
                if (Status s = string(&value_); !s)
                    return s;
                if (key_ == "type") {
                    // Any other type leaves the node neither bookmark nor folder: close() records
                    // nothing for it, though its children have been read.
                    top.kind = value_ == "url" ? Kind::Url : value_ == "folder" ? Kind::Folder : Kind::Unknown;
                    return Status::success();
                }
                // Stored now, since the next string read overwrites value_. When a key is
                // repeated, its last value counts.
                const std::optional<Piece> piece = list_.store(value_);
                if (!piece)
                    return full();
                (key_ == "name" ? top.name : top.url) = *piece;
                return Status::success();
            }
            break;
        }
        return skipValue();
    }

    // The end of the open object.
    void close()
    {
        // Copied, because the pop destroys the frame.
        const Frame done = frames_.back();
        frames_.pop_back();
        if (done.role != Role::Node)
            return;
        // After the pop the size equals the index the closed frame had, so this is that node's own
        // depth and not its parent's.
        const int depth = depthOf(frames_.size());
        // A bookmark belongs to the frame around it, now at the back. There is one, since a node's
        // frame lies above those of "roots" and the document.
        if (done.kind == Kind::Url)
            list_.add(frames_.back().holder, done.name, done.url);
        else if (done.kind == Kind::Folder && depth > 0 && done.nodeMade)
            list_.setFolder(done.holder, done.name);
        else if (done.kind == Kind::Folder && depth > kMaxFolderDepth)
            ++deepFolders_;
    }

    // A string at pos_, its text decoded into out (when given).
    Status string(QByteArray *out)
    {
        // Steps over the opening quote, which the caller has seen at pos_.
        ++pos_;
        if (out)
            out->clear();
        for (;;) {
            const qsizetype run = pos_;
            // Plain bytes are gathered as a run and copied at once. The cast matters where char is
            // signed: UTF-8 bytes would be negative there and pass for control characters.
            while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\\'
                   && static_cast<unsigned char>(text_[pos_]) >= 0x20)
                ++pos_;
            if (out)
                out->append(part(text_, run, pos_ - run));
            if (atEnd())
                return damaged("");
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return Status::success();
            }
            if (c != '\\')
                return damaged("a control character in a string");
            ++pos_;
            if (atEnd())
                return damaged("");
            const char e = text_[pos_++];
            char plain = 0;
            switch (e) {
            case '"':
            case '\\':
            case '/':
                plain = e;
                break;
            case 'b':
                plain = '\b';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'r':
                plain = '\r';
                break;
            case 't':
                plain = '\t';
                break;
            // The one escape that can give more than a byte, so it appends its text itself and
            // goes on past the plain append below.
            case 'u': {
                const std::optional<char32_t> code = unicodeEscape();
                if (!code)
                    return damaged("a bad escape sequence");
                if (out)
                    appendUtf8(*out, *code);
                continue;
            }
            default:
                return damaged("a bad escape sequence");
            }
            if (out)
                out->append(plain);
        }
    }

    std::optional<char32_t> hex4()
    {
        // Fewer than four digits left, or a wrong one among them, gives nothing and leaves pos_
        // where it was.
        if (pos_ + 4 > text_.size())
            return std::nullopt;
        char32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_ + i];
            const int digit = isDigit(c) ? c - '0' : (upper(c) >= 'A' && upper(c) <= 'F') ? upper(c) - 'A' + 10 : -1;
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + char32_t(digit);
        }
        pos_ += 4;
        return value;
    }

    // After "\u": one character, or a pair of escapes for one beyond the
    // first plane; half a pair reads as U+FFFD.
    std::optional<char32_t> unicodeEscape()
    {
        const std::optional<char32_t> first = hex4();
        if (!first)
            return std::nullopt;
        // Outside the surrogate range the four digits are the character itself.
        if (*first < 0xD800 || *first > 0xDFFF)
            return first;
        if (*first <= 0xDBFF && part(text_, pos_, 2) == "\\u") {
            const qsizetype back = pos_;
            pos_ += 2;
            const std::optional<char32_t> second = hex4();
            if (second && *second >= 0xDC00 && *second <= 0xDFFF)
                return 0x10000 + ((*first - 0xD800) << 10) + (*second - 0xDC00);
            pos_ = back;
        }
        return 0xFFFD;
    }

    // Looks at the word's own length alone. In "truex" the x is left for the caller, which refuses
    // it because it wants a comma, an end bracket or the end of the file.
    Status literal(QByteArrayView word)
    {
        if (part(text_, pos_, word.size()) != word)
            return damaged("an unexpected word");
        pos_ += word.size();
        return Status::success();
    }

    Status number()
    {
        // Passes over a run of digits and tells whether there was at least one, as JSON demands
        // after the sign, the point and the exponent.
        const auto digits = [this] {
            const qsizetype from = pos_;
            while (pos_ < text_.size() && isDigit(text_[pos_]))
                ++pos_;
            return pos_ > from;
        };
        if (text_[pos_] == '-')
            ++pos_;
        // A leading zero stands alone: in "012" the number ends after the 0, and the 1 is then
        // refused as an unexpected character.
        if (!atEnd() && text_[pos_] == '0')
            ++pos_;
        else if (!digits())
            return damaged("a bad number");
        if (!atEnd() && text_[pos_] == '.') {
            ++pos_;
            if (!digits())
                return damaged("a bad number");
        }
        if (!atEnd() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (!atEnd() && (text_[pos_] == '+' || text_[pos_] == '-'))
                ++pos_;
            if (!digits())
                return damaged("a bad number");
        }
        return Status::success();
    }

    // Reads any value but an object or an array. The caller has made sure that pos_ is not at the
    // end.
    Status scalar()
    {
        switch (text_[pos_]) {
        case '"':
            return string(nullptr);
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            if (text_[pos_] == '-' || isDigit(text_[pos_]))
                return number();
            return damaged("an unexpected character");
        }
    }

    // An object's key (decoded into out, when given) and its colon.
    Status key(QByteArray *out)
    {
        skipSpace();
        if (atEnd() || text_[pos_] != '"')
            return damaged("an unexpected character");
        if (Status s = string(out); !s)
            return s;
        skipSpace();
        if (atEnd() || text_[pos_] != ':')
            return damaged("a missing colon");
        ++pos_;
        return Status::success();
    }

    // A value nothing is taken from, checked all the same; its open
    // containers kept as one byte each.
    Status skipValue()
    {
        // One buffer serves all calls, which works because skipValue() keeps its containers here
        // instead of calling itself.
        skipping_.clear();
        for (;;) {
            if (stop_.at(pos_))
                return stopped();
            skipSpace();
            if (atEnd())
                return damaged("");
            const char c = text_[pos_];
            // Turns false when a container opens or a comma is passed, as a value must come next
            // in both cases.
            bool valueDone = true;
            if (c == '{' || c == '[') {
                ++pos_;
                skipSpace();
                // An empty container is closed here and nowhere else, so an end bracket straight
                // after a comma meets scalar() or key() and is refused.
                if (!atEnd() && text_[pos_] == (c == '{' ? '}' : ']')) {
                    ++pos_;
                } else {
                    skipping_.push_back(c);
                    // In an object the key is read ahead, here and after a comma, so the loop
                    // begins at a value in either kind of container.
                    if (c == '{') {
                        if (Status s = key(nullptr); !s)
                            return s;
                    }
                    valueDone = false;
                }
            } else if (Status s = scalar(); !s) {
                return s;
            }
            // After a value: the ends of the containers it closes, then a
            // comma before the next value, or nothing left open.
            while (valueDone) {
                if (skipping_.empty())
                    return Status::success();
                skipSpace();
                if (atEnd())
                    return damaged("");
                const char open = skipping_.back();
                if (text_[pos_] == (open == '{' ? '}' : ']')) {
                    ++pos_;
                    skipping_.pop_back();
                    // The closed container is itself a value of the one around it, so the loop
                    // looks again: in {"a":[1,2]} the ] ends the array, then the } ends the
                    // object, and with nothing left open the value is done.
                    continue;
                }
                if (text_[pos_] != ',')
                    return damaged("an unexpected character");
                ++pos_;
                if (open == '{') {
                    if (Status s = key(nullptr); !s)
                        return s;
                }
                valueDone = false;
            }
        }
    }

    // A view: the bytes belong to the caller and must stay in place while the reader works.
    QByteArrayView text_;
    qsizetype pos_ = 0;
    BookmarkList &list_;
    StopCheck stop_;
    std::vector<Frame> frames_;
    std::vector<char> skipping_;
    // Apart from value_, because member() still compares the key after it has read the value. Both
    // are reused to spare an allocation per string.
    QByteArray key_;
    QByteArray value_;
    bool sawRoots_ = false;
    qsizetype deepFolders_ = 0;
};

// --- HTML -------------------------------------------------------------------

class HtmlReader {
public:
    HtmlReader(QByteArrayView html, BookmarkList &list, const StopRequested &stop)
        : html_(html), list_(list), stop_(stop)
    {
    }

    // Goes from one '<' to the next and acts on A, H3, DL and /DL; other tags are passed over. An
    // H3 leaves its title in pendingFolder, the DL after it turns that into a folder, and links go
    // to the innermost open list. Links enter list_ as they are read, so a failure may leave some
    // there.
    Status read()
    {
        // A UTF-8 byte order mark may stand before the heading.
        qsizetype pos = html_.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        qsizetype first = pos;
        while (first < html_.size() && isSpace(html_[first]))
            ++first;
        if (first == html_.size())
            return Status::failure(QStringLiteral("the file is empty"));
        static const QRegularExpression doctype(QStringLiteral("<!DOCTYPE\\s+NETSCAPE-Bookmark-file-1\\s*>"),
                                                QRegularExpression::CaseInsensitiveOption);
        // Latin-1 makes one character of each byte, so the match's offsets are byte offsets too.
        // The window is wider than the 1024 bytes in which the heading may start, so that one
        // starting near the limit is seen whole.
        const QRegularExpressionMatch heading =
            doctype.match(QString::fromLatin1(part(html_, pos, 2048)));
        if (!heading.hasMatch() || heading.capturedStart() > 1024)
            return Status::failure(QStringLiteral("it is not an HTML bookmark file (it does not begin with "
                                                  "<!DOCTYPE NETSCAPE-Bookmark-file-1>)"));
        const Status cutShort = Status::failure(QStringLiteral("the file is cut short or damaged"));
        // The match counts from pos, so the byte order mark's length stays included.
        pos += heading.capturedEnd();

        // The folder of each open list: its own, or for a list that is no
        // folder of the user's (the top list, the browser's toolbar) the one
        // around it.
        std::vector<int> lists;
        const auto current = [&lists] { return lists.empty() ? BookmarkList::kTopLevel : lists.back(); };
        std::optional<Piece> pendingFolder;
        while ((pos = html_.indexOf('<', pos)) >= 0) {
            if (stop_.at(pos))
                return stopped();
            // Passed over whole, so that tags inside a comment open no list and add no bookmark.
            if (part(html_, pos, 4) == "<!--") {
                const qsizetype close = html_.indexOf("-->", pos + 4);
                if (close < 0)
                    return cutShort;
                pos = close + 3;
                continue;
            }
            const Tag tag = readTag(pos);
            if (tag.end < 0)
                return cutShort;
            pos = tag.end;
            if (equalsNoCase(tag.name, "A")) {
                // Read before the address is looked at, so that pos moves past the element even
                // when the link is then left out.
                if (!elementText(pos, "</A>", title_, &pos))
                    return cutShort;
                // The result is tested first: when there is no HREF, url_ still holds the address
                // of an earlier link.
                if (!attribute(tag.attributes, "HREF", url_) || url_.isEmpty())
                    continue;
                const std::optional<Piece> title = list_.store(title_);
                const std::optional<Piece> url = list_.store(url_);
                if (!title || !url)
                    return full();
                list_.add(current(), *title, *url);
                pendingFolder.reset(); // a folder heading with no list of its own
            } else if (equalsNoCase(tag.name, "H3")) {
                if (!elementText(pos, "</H3>", title_, &pos))
                    return cutShort;
                // The browser's own toolbar and unsorted folders are roots, not the user's.
                const bool browsersOwn = indexOfNoCase(tag.attributes, 0, "PERSONAL_TOOLBAR_FOLDER") >= 0
                    || indexOfNoCase(tag.attributes, 0, "UNFILED_BOOKMARKS_FOLDER") >= 0;
                // A heading replaces one still waiting for its list, also when the new one is the
                // browser's own.
                pendingFolder.reset();
                if (!browsersOwn) {
                    pendingFolder = list_.store(title_);
                    if (!pendingFolder)
                        return full();
                }
            } else if (equalsNoCase(tag.name, "DL")) {
                // Pushed for each list, folder or not, so that each /DL takes off its own. In H3
                // "Work", DL, link, /DL the link is filed under Work, and the next link under what
                // was current before.
                lists.push_back(pendingFolder ? list_.addFolder(current(), *pendingFolder) : current());
                pendingFolder.reset();
            } else if (equalsNoCase(tag.name, "/DL")) {
                // An end tag with no list open is ignored.
                if (!lists.empty())
                    lists.pop_back();
            }
        }
        // A list still open at the end is the sign that the file breaks off between two tags.
        if (!lists.empty())
            return cutShort;
        return Status::success();
    }

private:
    struct Tag {
        QByteArrayView name; // "/DL" for a closing tag
        QByteArrayView attributes;
        qsizetype end = -1; // just after '>'; -1 when the file ends inside the tag
    };

    Tag readTag(qsizetype lt) const
    {
        Tag tag;
        // lt is the index of the '<'. Where no letter, digit or slash follows it, as in <!DOCTYPE,
        // the name is empty and matches none of the tags read() looks for.
        qsizetype i = lt + 1;
        const qsizetype nameBegin = i;
        if (i < html_.size() && html_[i] == '/')
            ++i;
        while (i < html_.size() && (isAsciiLetter(html_[i]) || isDigit(html_[i])))
            ++i;
        tag.name = part(html_, nameBegin, i - nameBegin);
        const qsizetype attributesBegin = i;
        char quote = 0;
        for (; i < html_.size(); ++i) {
            const char c = html_[i];
            // Inside quotes a '>' is part of the value: <A HREF="a>b"> ends at its second '>'. The
            // other kind of quote is plain text there too.
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                tag.attributes = part(html_, attributesBegin, i - attributesBegin);
                tag.end = i + 1;
                return tag;
            }
        }
        // end is still -1 here, which read() takes as a file cut short.
        return tag;
    }

    // The text of an element up to its closing tag, decoded into text;
    // false when the file ends first.
    bool elementText(qsizetype from, QByteArrayView closing, QByteArray &text, qsizetype *end) const
    {
        // from is a copy, so end may point at the very variable the caller passed for it, as
        // read() does.
        qsizetype close = from;
        for (;; ++close) {
            close = html_.indexOf('<', close);
            if (close < 0)
                return false;
            // A '<' that does not begin the closing tag belongs to the text; the loop steps over
            // it and searches on.
            if (equalsNoCase(part(html_, close, closing.size()), closing))
                break;
        }
        // Trimmed before decoding, so a blank or line break written as a character reference
        // counts as text and stays.
        decode(withoutLayout(part(html_, from, close - from)), text);
        *end = close + closing.size();
        return true;
    }

    // A run of blanks with a line break in it, at either end of a text, is
    // the file's layout; blanks alone there belong to the text, which the
    // browsers read on one line.
    static QByteArrayView withoutLayout(QByteArrayView text)
    {
        const auto layout = [](QByteArrayView run) { return run.contains('\n') || run.contains('\r'); };
        qsizetype begin = 0;
        while (begin < text.size() && isSpace(text[begin]))
            ++begin;
        // For "\n  Title " the first three bytes go, as they hold a line break, while the single
        // blank at the end stays.
        if (!layout(text.first(begin)))
            begin = 0;
        qsizetype end = text.size();
        // Stops at begin, so the two ends can't overlap in a text made of blanks alone.
        while (end > begin && isSpace(text[end - 1]))
            --end;
        if (!layout(text.sliced(end)))
            end = text.size();
        return text.sliced(begin, end - begin);
    }

    // The value of the attribute called name (upper case) into value; false
    // when there is none.
    static bool attribute(QByteArrayView attributes, QByteArrayView name, QByteArray &value)
    {
        const qsizetype n = attributes.size();
        qsizetype i = 0;
        const auto nameChar = [](char c) {
            return isAsciiLetter(c) || isDigit(c) || c == '-' || c == '_' || c == ':' || c == '.';
        };
        // Walks the attributes in order and takes the first of that name. value is written on a
        // match and otherwise left alone.
        while (i < n) {
            const char c = attributes[i];
            if (!(isAsciiLetter(c) || c == '_' || c == ':')) {
                ++i;
                continue;
            }
            const qsizetype nameBegin = i;
            while (i < n && nameChar(attributes[i]))
                ++i;
            const QByteArrayView found = attributes.sliced(nameBegin, i - nameBegin);
            QByteArrayView text;
            // Looks ahead for an equals sign while i stays just after the name, so an attribute
            // with no value doesn't swallow the next one.
            qsizetype j = i;
            while (j < n && isSpace(attributes[j]))
                ++j;
            if (j < n && attributes[j] == '=') {
                ++j;
                while (j < n && isSpace(attributes[j]))
                    ++j;
                if (j < n && (attributes[j] == '"' || attributes[j] == '\'')) {
                    const qsizetype close = attributes.indexOf(attributes[j], j + 1);
                    if (close >= 0) {
                        text = attributes.sliced(j + 1, close - j - 1);
                        // Going on after the closing quote keeps names inside a value from
                        // counting: TITLE="HREF=x" HREF="y" gives y for HREF.
                        i = close + 1;
                    }
                } else {
                    qsizetype k = j;
                    while (k < n && !isSpace(attributes[k]) && attributes[k] != '>')
                        ++k;
                    if (k > j) {
                        text = attributes.sliced(j, k - j);
                        i = k;
                    }
                }
            }
            if (equalsNoCase(found, name)) {
                // An attribute without a value is found with an empty one, so callers that need
                // text must test for it.
                decode(text, value);
                return true;
            }
        }
        return false;
    }

    // Character references decoded, and a carriage return (alone or before
    // a line feed) read as a line feed, as HTML parsers read it.
    static void decode(QByteArrayView text, QByteArray &out)
    {
        out.clear();
        // Start of the bytes not yet copied. In "a&amp;b" the & at 1 copies "a", the reference
        // adds "&" and moves run to 6, and the last append adds "b".
        qsizetype run = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c != '&' && c != '\r')
                continue;
            out.append(text.sliced(run, i - run));
            run = i + 1;
            if (c == '\r') {
                out.append('\n');
                // The line feed of a pair is passed over, as the one just written stands for both.
                if (i + 1 < text.size() && text[i + 1] == '\n')
                    run = ++i + 1;
                continue;
            }
            const qsizetype semicolon = text.indexOf(';', i + 1);
            // The name between & and ; may have 11 bytes at most, so a lone & in a text with a
            // semicolon much further on is not taken for a reference.
            const std::optional<char32_t> code =
                semicolon < 0 || semicolon - i > 12 ? std::nullopt : reference(text.sliced(i + 1, semicolon - i - 1));
            if (!code) {
                // No reference after all: the & is written as it stands and run already begins
                // behind it, so "AT&T" comes out unchanged.
                out.append('&');
                continue;
            }
            appendUtf8(out, *code);
            i = semicolon;
            run = i + 1;
        }
        out.append(text.sliced(run));
    }

    // The character a reference's name (between & and ;) stands for.
    static std::optional<char32_t> reference(QByteArrayView name)
    {
        if (name.startsWith('#')) {
            const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
            const QByteArrayView digits = name.sliced(hex ? 2 : 1);
            // "&#;" and "&#x;" name no character and stay in the text as written.
            if (digits.isEmpty())
                return std::nullopt;
            char32_t value = 0;
            for (const char c : digits) {
                const int digit = isDigit(c)                                 ? c - '0'
                    : hex && upper(c) >= 'A' && upper(c) <= 'F' ? upper(c) - 'A' + 10
                                                                             : -1;
                if (digit < 0)
                    return std::nullopt;
                // Held at 0x110000, one past the last character, so that many digits can't
                // overflow 32 bits and come round to a valid one; the check below turns it into
                // U+FFFD.
                value = std::min<char32_t>(value * (hex ? 16 : 10) + char32_t(digit), 0x110000);
            }
            // As browsers read them: no NUL, no half of a surrogate pair.
            return value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ? 0xFFFD : value;
        }
        struct Named {
            const char *name;
            char32_t code;
        };
        // The first four are those escapeBookmarkText() writes. Names are compared with their
        // letter case, so "&AMP;" stays as it is.
        static constexpr Named named[] = {{"amp", '&'},   {"lt", '<'},    {"gt", '>'},
                                          {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
        for (const Named &n : named) {
            if (name == n.name)
                return n.code;
        }
        return std::nullopt;
    }

    QByteArrayView html_;
    BookmarkList &list_;
    StopCheck stop_;
    // Buffers reused from tag to tag; what is to be kept goes through list_.store() before the
    // next element overwrites them.
    QByteArray title_;
    QByteArray url_;
};

} // namespace

// The reader lives for this one call, so no position or open frame carries over to the next file.
Status readChromiumJson(QByteArrayView json, BookmarkList &list, const StopRequested &stop)
{
    return JsonReader(json, list, stop).read();
}

Status readBookmarkHtml(QByteArrayView html, BookmarkList &list, const StopRequested &stop)
{
    return HtmlReader(html, list, stop).read();
}

} // namespace db::formats
