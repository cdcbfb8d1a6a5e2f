// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The address box text1: the text the user types and the list of every address
// any browser window has set out for, in the order they were first seen.
#include <QComboBox>
#include <QSet>

class AddressBox : public QComboBox {
    Q_OBJECT
public:
    explicit AddressBox(QWidget *parent = nullptr);

    // A navigation is about to start: the address joins the list unless an
    // entry is already equal to it (letter case counts), and becomes the text.
    void recordNavigation(const QString &url);
    bool contains(const QString &url) const;
    // Shows a text from its start, as browsers show an address: a long one
    // shows its host, not its tail.
    void showAddress(const QString &text);
    // Takes the keyboard focus with the whole text selected, ready to be
    // typed over.
    void takeKeys();

signals:
    // An entry was chosen from the list, by mouse or by the arrow keys.
    void entryChosen();
    // A key was typed in the text; 13 is Enter.
    void keyPressed(int keyAscii);

protected:
    // Keys reach the text by two roads: a person's keys go to the combo box,
    // which has the focus and hands them straight on to its line edit (past any
    // filter on it); keys sent to the line edit itself pass the filter. Both
    // roads end in keyTyped.
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reports the key; true when it was Enter, which is then consumed.
    bool keyTyped(const QKeyEvent &key);

    // The list only grows, so a set beside it keeps the lookup off the long walk.
    QSet<QString> known_;
};
