// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window switcher Form4: a child window of the main frame, shown maximised
// when the user leaves the Navigator window, with one button per category
// window. A button brings its window back maximised with the navigation
// toolbar and the address box, and the switcher hides itself.
#include "shell/category_buttons.h"

#include <QWidget>

#include <vector>

class FrameHost;
class QAction;
class QFrame;
class QLabel;
class QMdiSubWindow;
class QToolBar;

namespace navigator {

inline const QString SwitcherFormName = QStringLiteral("Form4");

// The switcher's buttons: the category toolbar's first seven positions, the
// six subject buttons with the separator between them, in toolbar order.
std::vector<shell::CategoryButtonInfo> switcherButtons();
// The category window slot a switcher tag shows; empty for any other tag.
QString switcherSlotForTag(const QString &tag);

class WindowSwitcher : public QWidget {
    Q_OBJECT
public:
    explicit WindowSwitcher(FrameHost &frame, QWidget *parent = nullptr);

    QToolBar *Tb() const { return tb_; }
    QLabel *Label1() const { return label1_; }
    // The button at a toolbar position, 1 to 7 with the separator counted.
    QAction *button(int position) const;
    int buttonCount() const { return static_cast<int>(buttons_.size()); }
    QMdiSubWindow *subWindow() const;

    void Form_Load();
    void Tb_ButtonClick(QAction *button);
    // Shown, not modal, then maximised: what "&Back to IE Windows" does.
    void showMaximizedInFrame();
    void hideSwitcher();

signals:
    void unloaded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    FrameHost &frame_;
    QLabel *label1_;
    QFrame *line1_;
    QFrame *line2_;
    QToolBar *tb_;
    std::vector<QAction *> buttons_;
};

} // namespace navigator
