// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Filling benchmark stores: made by the program's own schema code, the rows
// inserted in one transaction, so that the triggers keep the search index
// as they do for the program's own adds.
#include "store/database.h"
#include "store/store_schema.h"

#include <QString>
#include <QVariantList>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace benchdata {

// A step the figures rest on: after a failure they would measure nothing.
inline void must(const db::Status &s, const char *what)
{
    if (!s) {
        std::fprintf(stderr, "%s: %s\n", what, qPrintable(s.message()));
        std::exit(1);
    }
}

inline QString insertStatement(db::StoreKind kind)
{
    return kind == db::StoreKind::Bookmarks ? QStringLiteral("INSERT INTO tURL (Title, URL) VALUES (?, ?)")
                                            : QStringLiteral("INSERT INTO tURL (Title, URL, Text) VALUES (?, ?, ?)");
}

// Stores of one kind, filled side by side from one sequence of rows: row i
// goes into every store whose size is above i, so the smaller stores are
// the first rows of the larger. makeRow(i, row) gives row i.
template <typename MakeRow>
void fillStores(const std::vector<std::pair<QString, int>> &sizedPaths, db::StoreKind kind, MakeRow makeRow)
{
    std::vector<db::Database> stores(sizedPaths.size());
    int most = 0;
    for (std::size_t s = 0; s < sizedPaths.size(); ++s) {
        must(db::createStore(sizedPaths[s].first, kind), "cannot make the store");
        must(stores[s].open(sizedPaths[s].first), "cannot open the store");
        must(stores[s].execute(QStringLiteral("BEGIN")), "cannot fill the store");
        most = std::max(most, sizedPaths[s].second);
    }
    const QString insert = insertStatement(kind);
    QVariantList row;
    for (int i = 0; i < most; ++i) {
        makeRow(i, row);
        for (std::size_t s = 0; s < sizedPaths.size(); ++s) {
            if (i < sizedPaths[s].second)
                must(stores[s].execute(insert, row), "cannot fill the store");
        }
    }
    for (db::Database &store : stores)
        must(store.execute(QStringLiteral("COMMIT")), "cannot fill the store");
}

template <typename MakeRow>
void fill(const QString &path, db::StoreKind kind, int rows, MakeRow makeRow)
{
    fillStores({{path, rows}}, kind, makeRow);
}

} // namespace benchdata
