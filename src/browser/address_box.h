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

signals:
    // An entry was chosen from the list, by mouse or by the arrow keys.
    void entryChosen();
    // A key was typed in the text; 13 is Enter.
    void keyPressed(int keyAscii);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The list only grows, so a set beside it keeps the lookup off the long walk.
    QSet<QString> known_;
};
