// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Database Lookup panel: the controls of the frame Frame1 in band 3 of the
// main frame's lower rebar CoolBar1. It searches the bookmark store by title
// or the capture store by page text, lists the matching rows' addresses (each
// with its page's tooltip, result_tips.h, and their count on the status line)
// and sends the active browser window to one on a double-click; it also
// carries the capture buttons.
#include "store/db_status.h"
#include "store/store_schema.h"

#include <QListView>
#include <QObject>

class FrameHost;
class QLabel;
class QLineEdit;
class QPushButton;


namespace db {
class AddressModel;
class BackgroundSearch;
class ResultTips;

// List1: the addresses found, one entry each, as text alone. A view of a
// list of texts rather than a widget with an item per entry: a common word
// finds tens of thousands of addresses, which the list takes a batch at a
// time, and only the entries on the screen are ever laid out (every entry is
// one line of the same height).
class AddressList : public QListView {
    Q_OBJECT
public:
    explicit AddressList(QWidget *parent);
    int count() const;
    QString text(int row) const;
    void clear();
    // Appends, in order, after the entries already there: the entry the
    // keyboard is on and the scroll position stay.
    void addItems(const QStringList &addresses);
    // A few addresses high: the panel shares the frame's height with the
    // windows under it, and a longer list scrolls.
    QSize sizeHint() const override;

signals:
    // The entry was chosen to be opened: double-clicked, or Return or Space
    // pressed on it.
    void entryChosen(const QModelIndex &entry);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    AddressModel *entries_;
};

class LookupPanel : public QObject {
    Q_OBJECT
public:
    // The longest search text, in UTF-16 units: its pattern is built in well
    // under a millisecond, inside one frame of the window (building is linear;
    // 100,000 characters take about 4 ms). A longer text is cut and the
    // status bar says so.
    static constexpr int kMaxSearchChars = 32767;

    // Fills the frame's (empty) Frame1 with the panel's controls.
    explicit LookupPanel(FrameHost &frame);

    QLineEdit *qry() const { return qry_; }
    QPushButton *image1() const { return image1_; }
    QPushButton *command5() const { return command5_; }
    AddressList *list1() const { return list1_; }
    QPushButton *command1() const { return command1_; }
    QPushButton *command2() const { return command2_; }
    QLabel *label1() const { return label1_; }
    QPushButton *command3() const { return command3_; }
    QPushButton *capturePage() const { return capturePage_; }

    void image1_Click();
    void Command5_Click();
    void List1_DblClick(const QModelIndex &entry);
    void Command1_Click();
    void command2_Click();
    void Command3_Click();
    void CapturePage_Click();
    // sdb_Click and Capture_Click of the Database menu both come here.
    void showPanel();

    // Whether a search is still running (its results still coming).
    bool isSearching() const;

signals:
    // A search has ended: its results are all listed, the status line or
    // the message box has said how it went. A search replaced by another,
    // or stopped by Clear or Hide, does not end so.
    void searchFinished();

private:
    void limitSearchText();
    // Searches one store for the search text on a thread of its own, and
    // lists the matches as they are found; the addresses found before a
    // failure are listed too. A search still running is stopped first.
    void search(bool pageTexts);
    void searchEnded(const db::Status &outcome);
    // Stops the running search, if any, and empties the list.
    void dropResults();

    FrameHost &frame_;
    QLineEdit *qry_;
    QPushButton *image1_;
    QPushButton *command5_;
    AddressList *list1_;
    QPushButton *command1_;
    QPushButton *command2_;
    QLabel *label1_;
    QPushButton *command3_;
    QPushButton *capturePage_;
    ResultTips *tips_;
    BackgroundSearch *searching_;
    // The store the last search read.
    StoreKind searchedKind_ = StoreKind::Bookmarks;
};

} // namespace db
