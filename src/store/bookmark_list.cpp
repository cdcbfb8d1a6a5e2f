// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/bookmark_list.h"

#include <QHash>

#include <limits>

namespace db {

// Collects titles, addresses and folder names as UTF-8 slices of one shared buffer, and folders as
// a tree of nodes that bookmarks refer to by index. A caller stores each text, makes a parent node
// before its children, adds the bookmarks and then calls finish(), which relinks nodes and
// bookmarks past containers and folders nested too deep. The getters turn slices back into strings
// on request; folder paths are right only after finish().
BookmarkList::BookmarkList(std::initializer_list<ImportedBookmark> bookmarks)
    : BookmarkList(std::vector<ImportedBookmark>(bookmarks))
{
}

BookmarkList::BookmarkList(const std::vector<ImportedBookmark> &bookmarks)
{
    // Each folder path once: a folder is found by its parent and its name.
    QHash<QPair<int, QString>, int> made;
    for (const ImportedBookmark &b : bookmarks) {
        int folder = kTopLevel;
        for (const QString &name : b.folders) {
            const QPair<int, QString> key(folder, name);
            auto it = made.constFind(key);
            if (it == made.cend())
                it = made.insert(key, addFolder(folder, *store(name.toUtf8())));
            folder = *it;
        }
        add(folder, *store(b.title.toUtf8()), *store(b.url.toUtf8()));
    }
    finish();
}

std::optional<BookmarkList::Piece> BookmarkList::store(QByteArrayView utf8)
{
    constexpr qsizetype limit = std::numeric_limits<std::uint32_t>::max();
    // Offsets and sizes are kept in 32 bits, so a text that would bring the buffer to 4294967295
    // bytes or more is refused before anything is appended.
    if (texts_.size() + utf8.size() >= limit)
        return std::nullopt;
    const Piece piece{std::uint32_t(texts_.size()), std::uint32_t(utf8.size())};
    texts_.append(utf8);
    return piece;
}

int BookmarkList::addNode(int parent)
{
    nodes_.push_back(Node{Piece{}, parent, false});
    return int(nodes_.size() - 1);
}

void BookmarkList::setFolder(int node, Piece name)
{
    nodes_[std::size_t(node)].name = name;
    nodes_[std::size_t(node)].folder = true;
}

int BookmarkList::addFolder(int parent, Piece name)
{
    const int node = addNode(parent);
    setFolder(node, name);
    return node;
}

void BookmarkList::add(int folder, Piece title, Piece url)
{
    entries_.push_back(Entry{title, url, folder});
}

void BookmarkList::finish()
{
    // Nodes come after their parents, so one pass in order finds each
    // node's depth and the folder its bookmarks belong to: itself, or for a
    // container or a folder too deep, the folder its parent's belong to.
    std::vector<std::int32_t> depth(nodes_.size());
    std::vector<std::int32_t> holder(nodes_.size());
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        Node &node = nodes_[i];
        const bool top = node.parent == kTopLevel;
        const std::int32_t above = top ? kTopLevel : holder[std::size_t(node.parent)];
        // A folder cut for its depth still counts here, so folders inside it are cut too. In a
        // chain of 202 folders, nodes 200 and 201 get depths 201 and 202, flattened_ rises by 2,
        // and a bookmark in node 201 moves to node 199.
        depth[i] = (top ? 0 : depth[std::size_t(node.parent)]) + (node.folder ? 1 : 0);
        if (node.folder && depth[i] > kMaxFolderDepth) {
            node.folder = false;
            ++flattened_;
        }
        holder[i] = node.folder ? std::int32_t(i) : above;
        node.parent = above;
    }
    for (Entry &entry : entries_) {
        if (entry.folder != kTopLevel)
            entry.folder = holder[std::size_t(entry.folder)];
    }
    texts_.squeeze();
}

QString BookmarkList::text(Piece piece) const
{
    return QString::fromUtf8(texts_.constData() + piece.at, qsizetype(piece.size));
}

QString BookmarkList::title(qsizetype i) const
{
    return text(entries_[std::size_t(i)].title);
}

QString BookmarkList::url(qsizetype i) const
{
    return text(entries_[std::size_t(i)].url);
}

QStringList BookmarkList::folders(qsizetype i) const
{
    QStringList names;
    // Climbs from the innermost folder, so prepending puts the outermost first. Before finish()
    // the climb would also pass through containers and add their empty names.
    for (std::int32_t node = entries_[std::size_t(i)].folder; node != kTopLevel;
         node = nodes_[std::size_t(node)].parent)
        names.prepend(text(nodes_[std::size_t(node)].name));
    return names;
}

ImportedBookmark BookmarkList::at(qsizetype i) const
{
    return ImportedBookmark{title(i), url(i), folders(i)};
}

} // namespace db
