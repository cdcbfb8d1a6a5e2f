// SPDX-License-Identifier: GPL-3.0-or-later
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
    const auto kept = [&keepName](const Entry &e) { return e.name.compare(keepName, Qt::CaseInsensitive) == 0; };
    // Everything is unloaded only as the program ends. The kept window (the
    // frame) goes out of sight first: it would otherwise be drawn again, web
    // views and all, as each window in it or over it closed, and keep the
    // user waiting on a program that has already been told to go.
    for (const Entry &e : snapshot)
        if (kept(e) && e.window)
            e.window->hide();
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if (kept(*it) || it->window.isNull())
            continue;
        it->window->close();
    }
}
