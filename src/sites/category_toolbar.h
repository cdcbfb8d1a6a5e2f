// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The category toolbar Tb: eleven positions, each button carrying an action
// tag that Tb_ButtonClick dispatches on. The category buttons bring their
// window slot to the front; the ICQ button loads the ICQ site once per life
// of the ICQ window, counting its presses in IcqPresses; the Navigator button
// runs the Navigator menu command.
#include "shell/category_buttons.h"
#include "shell/counter16.h"

#include <QObject>
#include <QString>

#include <vector>

class BrowserWindow;
class FrameHost;
class QAction;

namespace sites {

class CategoryToolbar : public QObject {
    Q_OBJECT
public:
    explicit CategoryToolbar(FrameHost &frame);

    // The button at a toolbar position, 1 to 11 with the separators counted;
    // nullptr outside.
    QAction *button(int position) const;
    int buttonCount() const { return static_cast<int>(buttons_.size()); }
    static QString tagOf(const QAction *button);

    // The text the button shows under its picture.
    void setButtonText(int position, const QString &text);
    QString buttonText(int position) const;

    void Tb_ButtonClick(QAction *button);

    // IcqPresses: presses of the ICQ button since the ICQ window last closed.
    Counter16 &icqPresses() { return icqPresses_; }

signals:
    // The Navigator button: the Navigator window is opened by its own menu
    // command, and the button runs that very command.
    void navigatorRequested();

private:
    void showCategory(const QString &slot);
    void showIcq();
    void icqWindowUnloaded(const BrowserWindow *window);
    void nameForScreenReaders(QAction *action) const;

    FrameHost &frame_;
    std::vector<QAction *> buttons_;
    Counter16 icqPresses_;
};

} // namespace sites
