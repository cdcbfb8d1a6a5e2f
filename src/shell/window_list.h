// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

// Every window the program has loaded, with its form name, in load order.
// Shutdown and the main frame's close walk it from the newest to the oldest.
class OpenWindowList {
public:
    struct Entry {
        QString name;
        QPointer<QWidget> window; // what closing unloads (a child window's frame, a dialog)
    };

    void add(const QString &name, QWidget *window);
    // Loaded windows, oldest first; windows already destroyed are left out.
    std::vector<Entry> entries() const;
    // Hides the window named keepName (letter case ignored), then closes every
    // other listed window, newest first; each window's own close handling runs.
    void unloadAllBut(const QString &keepName) const;

private:
    mutable std::vector<Entry> entries_;
};
