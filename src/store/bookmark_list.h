// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bookmarks read from another browser's file, kept small: a file of
// hundreds of megabytes holds millions of them. Titles, addresses and folder
// names lie as UTF-8 in one buffer, each bookmark is a few numbers into it,
// and each folder is kept once, as a node with its parent, however many
// bookmarks it holds. A bookmark becomes Qt strings only when asked for.
//
// Folders nested deeper than kMaxFolderDepth are not kept as folders: their
// bookmarks are filed under the deepest folder kept, as Firefox's HTML
// parser hangs elements nested too deep on the deepest one it keeps.
// Chromium's JSON reader refuses a file nested more than 200 levels (a
// folder takes two), so no browser holds a folder path that long.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace db {

struct ImportedBookmark {
    QString title;
    QString url;
    QStringList folders; // the user's own folders above it, outermost first
};

inline constexpr int kMaxFolderDepth = 200;

class BookmarkList {
public:
    // The folder of a bookmark outside every folder of the user's.
    static constexpr int kTopLevel = -1;

    // A text's place in the buffer.
    struct Piece {
        std::uint32_t at = 0;
        std::uint32_t size = 0;
    };

    BookmarkList() = default;
    // The bookmarks given, their folder paths made into shared folders.
    BookmarkList(std::initializer_list<ImportedBookmark> bookmarks);
    explicit BookmarkList(const std::vector<ImportedBookmark> &bookmarks);

    // Room for this many bytes of text, taken from the system only as it is
    // filled.
    void reserve(qsizetype textBytes) { texts_.reserve(textBytes); }
    // Copies the text into the buffer; nothing when the buffer would pass
    // the 4 GB it can address.
    std::optional<Piece> store(QByteArrayView utf8);

    // A node under parent (kTopLevel or a node made before): a container
    // that names nothing in its bookmarks' paths (a browser's root, or a
    // JSON object whose kind comes after its children) until setFolder
    // makes it a folder of the user's.
    int addNode(int parent);
    void setFolder(int node, Piece name);
    int addFolder(int parent, Piece name);
    void add(int folder, Piece title, Piece url);

    // Applies kMaxFolderDepth and links every node to the nearest folder
    // above it; a reader calls it once, when the whole file is read.
    // Folders a reader cuts on its own are counted with addFlattened.
    void finish();
    void addFlattened(qsizetype folders) { flattened_ += folders; }

    qsizetype size() const { return qsizetype(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    QString title(qsizetype i) const;
    QString url(qsizetype i) const;
    QStringList folders(qsizetype i) const;
    ImportedBookmark at(qsizetype i) const;
    // Folders nested too deep to be kept as folders.
    qsizetype flattenedFolders() const { return flattened_; }

private:
    struct Entry {
        Piece title;
        Piece url;
        std::int32_t folder;
    };
    struct Node {
        Piece name;
        std::int32_t parent; // after finish(): the nearest folder above, or kTopLevel
        bool folder;
    };
    QString text(Piece piece) const;

    QByteArray texts_;
    std::vector<Entry> entries_;
    std::vector<Node> nodes_;
    qsizetype flattened_ = 0;
};

} // namespace db
