// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Navigator window NSOLE: a child window of the main frame whose whole
// client area is the object container OLE1 holding the embedded Navigator
// object. While it is the active child its own menu mnuNetscape (with the
// object's menus merged in after it) stands in for the frame's menus, and
// while the user works in it the frame's two bars are hidden.
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class Counter16;
class FrameHost;
class QAction;
class QMenu;
class QMenuBar;
class QMdiSubWindow;

namespace ole {
class ObjectClassRegistry;
class ObjectContainer;
} // namespace ole

namespace navigator {

inline const QString NavigatorFormName = QStringLiteral("NSOLE");

class NavigatorWindow : public QWidget {
    Q_OBJECT
public:
    // navTrayCount: the tray's NavTrayCount, which every close of the window sets to 0.
    NavigatorWindow(FrameHost &frame, ole::ObjectClassRegistry &registry, Counter16 &navTrayCount,
                    QWidget *parent = nullptr);
    ~NavigatorWindow() override;

    ole::ObjectContainer *OLE1() const { return ole1_; }
    QMenu *mnuNetscape() const { return mnuNetscape_; }
    QAction *NewNS() const { return newNS_; }
    QAction *IEW() const { return iew_; }
    QAction *NSSysTray() const { return nsSysTray_; }
    QMdiSubWindow *subWindow() const;

    // The load handling: false when the object could not be made or
    // activated; the two messages were shown and the window unloaded itself.
    [[nodiscard]] bool Form_Load();
    // Shows the window, not modal, and makes it the active child (showing
    // the frame it lives in).
    void showWindow();
    // Closes the window as any unload does: its close handling runs.
    void unload();
    bool isUnloaded() const { return unloaded_; }
    // Whether the frame's menu bar shows this window's menus right now.
    bool showsOwnMenus() const { return ownMenusShown_; }

    void IEW_Click();
    void NSSysTray_Click();

    // Step 3 of "&Back to IE Windows": brings up the window switcher.
    std::function<void()> showSwitcher;
    // Places the program in the tray for "Place in System Tray"; true when it went.
    std::function<bool()> placeInTray;

signals:
    // The window was unloaded; whoever holds it lets go.
    void unloaded();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Resize();
    void Form_QueryUnload();
    void OLE1_GotFocus();
    void OLE1_LostFocus();
    void stopWaitingForRelease();
    void loadFailed(const QString &description);
    void setBarsVisible(bool visible);
    void updateMenuBar();
    void showOwnMenus();
    void showFrameMenus();
    void refreshObjectMenus();

    FrameHost &frame_;
    Counter16 &navTrayCount_;
    ole::ObjectContainer *ole1_;
    QMenu *mnuNetscape_;
    QAction *newNS_;
    QAction *iew_;
    QAction *nsSysTray_;
    bool unloaded_ = false;
    // The focus left the object under a held mouse button: the bars come
    // back once it is released.
    bool waitingForRelease_ = false;

    // The frame's menus while ours stand in for them, with the visibility
    // and the title each had, to be given back.
    struct HiddenMenu {
        QPointer<QAction> action;
        bool wasVisible;
        QString title;
    };
    QPointer<QMenuBar> menuBar_;
    bool ownMenusShown_ = false;
    std::vector<HiddenMenu> hiddenFrameMenus_;
    QList<QPointer<QAction>> mergedObjectMenus_;
};

// The texts of the failure path.
QString problemLoadingTitle();
QString problemLoadingText();

} // namespace navigator
