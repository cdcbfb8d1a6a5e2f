// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Database Lookup panel: the controls of the frame Frame1 in band 3 of the
// main frame's lower rebar CoolBar1. It searches the bookmark store by title
// or the capture store by page text, lists the matching rows' addresses (each
// with its page's tooltip, result_tips.h, and their count on the status line)
// and sends the active browser window to one on a double-click; it also
// carries the capture buttons.
#include <QListView>
#include <QObject>

class FrameHost;
class QLabel;
class QLineEdit;
class QStringListModel;
class QPushButton;


namespace db {
class ResultTips;

// List1: the addresses found, one entry each, as text alone. A view of a
// list of texts rather than a widget with an item per entry: a common word
// finds tens of thousands of addresses, which the list takes in one step,
// and only the entries on the screen are ever laid out (every entry is one
// line of the same height).
class AddressList : public QListView {
    Q_OBJECT
public:
    explicit AddressList(QWidget *parent);
    int count() const;
    QString text(int row) const;
    void clear();
    // Appends, in order.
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
    QStringListModel *entries_;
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

private:
    void limitSearchText();
    // Searches one store for the search text and lists the matches; the
    // addresses found before a failure are listed too.
    void search(bool pageTexts);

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
};

} // namespace db
