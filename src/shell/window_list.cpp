#include "window_list.h"

#include <algorithm>

void OpenWindowList::add(const QString &name, QWidget *window)
{
    entries_.push_back({name, window});
}

std::vector<OpenWindowList::Entry> OpenWindowList::entries() const
{
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry &e) { return e.window.isNull(); }),
                   entries_.end());
    return entries_;
}

void OpenWindowList::unloadAllBut(const QString &keepName) const
{
    // Take a copy first: closing a window may load or drop others.
    const std::vector<Entry> snapshot = entries();
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if (it->name.compare(keepName, Qt::CaseInsensitive) == 0 || it->window.isNull())
            continue;
        it->window->close();
    }
}
