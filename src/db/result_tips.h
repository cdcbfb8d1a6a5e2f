// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tooltips of List1, the lookup panel's results: the page's title and,
// after a search of the page texts, the words around the first match, the
// match in bold. Made for the entry the mouse rests on when Qt asks for its
// tooltip, from that one row of the store, read on a thread of its own (the
// store may be large, or held by another program for a while); the list
// itself holds addresses alone, so a search costs what it did.
#include "store/page_tip.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QThreadPool>

namespace db {

class AddressList;

class ResultTips : public QObject {
    Q_OBJECT
public:
    // Answers the tooltip requests of list's entries; owned by list.
    explicit ResultTips(AddressList *list);

    // The list now holds what the search of the store of kind at storePath
    // for searchText found. The tips made for earlier results are dropped.
    void searched(const QString &storePath, StoreKind kind, const QString &searchText);
    // The list was emptied to be filled again by the same search: the tips
    // made for its entries are dropped.
    void relisted();

    // The tooltip of one page, as rich text: the page's own words escaped,
    // then the match wrapped in <b>.
    static QString toolTipText(const PageTip &tip);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Made {
        int row;
        QString text;
    };
    void read(int row);
    void arrived(quint64 search, int row, const QString &text, bool keep);
    void show(int row, const QString &text, const QPoint &globalPos);

    AddressList *list_;
    QString storePath_;
    StoreKind kind_ = StoreKind::Bookmarks;
    QString searchText_;
    // Counts the searches, so a tip read for an earlier one is not shown.
    quint64 search_ = 0;
    // The last few tips made, the newest last: moving over a few entries and
    // back reads each once.
    QList<Made> made_;
    // The entry whose tip is being read, and where the mouse asked for it;
    // -1 once the mouse has left it.
    int waitingRow_ = -1;
    QPoint waitingAt_;
    // Last, so that it is gone (its read finished) before the rest.
    QThreadPool readers_;
};

} // namespace db
