// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main frame MDIForm1: the multiple-document frame with its two rebars, its
// toolbars, status bar, picture strip, the small web view Web2 and the menu bar.
// The subsystems are built around it (subsystems.cpp), each with its own
// handlers; they see it as a FrameHost.
#include "browser/browser_host.h"
#include "browser/navigation_commands.h"
#include "main_menus.h"
#include "shell/frame_host.h"
#include "shell/rebar.h"
#include "shell/menu_handlers.h"
#include "shell/startup_hooks.h"

#include <QHash>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>

#include <memory>

class QLabel;
class QMenu;
class StatusPanel;
class WebView;
struct PagePromptServices;

class MainFrame : public QMainWindow, public FrameHost, public BrowserHost, public NavigationContext {
    Q_OBJECT
public:
    // The named browser window slots: the category windows and the help window.
    static const QStringList SlotNames;

    explicit MainFrame(AppContext &context);
    ~MainFrame() override;

    AppContext &context() override { return context_; }
    QMainWindow *frameWindow() override { return this; }
    StartupHooks &startupHooks() { return hooks_; }

    // The load sequence; false when it ended the program (the second-instance
    // question answered No).
    [[nodiscard]] bool MDIForm_Load();
    [[nodiscard]] bool prevy();
    // Whether the load found another copy running (and went on).
    bool anotherCopyRunning() const { return anotherCopyRunning_; }
    void rez() override;
    void MDIForm_Resize();
    void MDIForm_Unload();

    // Parts of the frame, by their names.
    Rebar *coolBar1() const override { return coolBar1_; }
    Rebar *coolBar2() const override { return coolBar2_; }
    QToolBar *tb2() const override { return tb2_; }
    QToolBar *tb() const override { return tb_; }
    WebView *web2() const { return web2_; }
    QMdiArea *mdiArea() const override { return mdiArea_; }
    StatusPanel *panel1() const { return panel1_; }
    QLabel *image2() const { return image2_; }
    QLabel *image3() const { return image3_; }
    QWidget *pichook() const override { return pichook_; }
    QGroupBox *frame1() const override { return frame1_; }
    QGroupBox *frame2() const override { return frame2_; }
    QFrame *frame3() const override { return frame3_; }
    RebarBand lookupBand() const override { return lookupBand_; }
    RebarBand additionalSitesBand() const override { return additionalSitesBand_; }
    RebarBand builtinSitesBand() const override { return builtinSitesBand_; }
    QMenu *menu(const QString &name) const;
    QAction *menuItem(const QString &name) const;
    NavigationCommands &navigation() { return navigation_; }
    const MainMenus &menus() const { return menus_; }
    // The menu items the frame answers itself: File, Window and Go.
    MenuHandlers menuHandlers();

    // The window in a named slot, made (loaded, not shown) when the slot is
    // empty or its window was closed.
    BrowserWindow *slotWindow(const QString &slot) override;
    QMdiSubWindow *addChildWindow(QWidget *content, const QString &name) override;
    // The slot's window if it holds a live one, without making one.
    BrowserWindow *slotWindowIfLoaded(const QString &slot) const;
    // The slot the window fills; empty for a window of no slot.
    QString slotOf(const BrowserWindow *window) const;
    QList<BrowserWindow *> browserWindows() const;
    // Moves a child window wholly inside the inner area, no larger than it;
    // one placed before the frame was first laid out in sight is fitted then.
    void fitIntoArea(QMdiSubWindow *sub);

    void guardPopups(WebView *view) override;

    // BrowserHost
    AddressBox *addressBox() override;
    void setStatusText(const QString &text) override;
    void showBusyPicture() override;
    void showIdlePicture() override;
    void showFileMenu() override;

    // NavigationContext
    BrowserWindow *activeBrowserWindow() override;
    BrowserWindow *createBrowserWindow() override;
    void setFrameCaption(const QString &caption) override;
    QString showOpenFileDialog() override;
    platform::MessageBoxes &messages() override;
    platform::LinkOpener &links() override;
    QWidget *dialogParent() override;

    void MT_Click();
    void Cascade_Click();
    void tilev_Click();
    void TileH_Click();
    void Arrange_Click();
    void Exit_Click();
    // Window > Close Window (Ctrl+W, Ctrl+F4).
    void closeActiveWindow();

    void setVisible(bool visible) override;

signals:
    void browserWindowCreated(BrowserWindow *window);
    // The frame's close box ends the program: every window goes next.
    void closingProgram();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildBars();
    // The frame's place before it first shows: where the last run left it,
    // else its first size centred on its screen.
    void placeFrame();
    QSize firstSize() const;
    // What waits for the frame's first real layout, which a window out of
    // sight does not get: Web2's fit and the child windows inside the area.
    void settleFirstLayout();
    void fitChildrenIntoArea();
    void keepPlace();
    void buildPictureStrip();
    void fitWeb2();
    int web2Left() const;
    void followButtons();
    void tellWeb2WhatShows();
    void showPanelPicture(const QLabel *image);
    void paintWorkspace();
    void notePopupBlocked(const QUrl &page);
    PagePromptServices pagePrompts();
    QList<QMdiSubWindow *> arrangeableWindows(QMdiArea::WindowOrder order) const;
    void tile(Qt::Orientation orientation);
    void updateWindowMenu();
    void subWindowActivated(QMdiSubWindow *sub);

    AppContext &context_;
    StartupHooks hooks_;
    MainMenus menus_;
    NavigationCommands navigation_;
    Rebar *coolBar1_ = nullptr;
    Rebar *coolBar2_ = nullptr;
    QToolBar *tb2_ = nullptr;
    QToolBar *tb_ = nullptr;
    WebView *web2_ = nullptr;
    AddressBox *text1_ = nullptr;
    QGroupBox *frame1_ = nullptr;
    QGroupBox *frame2_ = nullptr;
    QFrame *frame3_ = nullptr;
    // Bands 3 and 4 of CoolBar1 and 1 and 2 of CoolBar2, as buildBars placed them.
    RebarBand lookupBand_;
    RebarBand additionalSitesBand_;
    RebarBand mainToolbarBand_;
    RebarBand builtinSitesBand_;
    QMdiArea *mdiArea_ = nullptr;
    QWidget *pichook_ = nullptr;
    QLabel *image2_ = nullptr;
    QLabel *image3_ = nullptr;
    StatusPanel *panel1_ = nullptr;
    // Makes a child window see its title bar's button under a press.
    QObject *titleBarPresses_ = nullptr;
    QHash<QString, QPointer<BrowserWindow>> slots_;
    // The site whose windows the status panel's note counts, how many, and
    // the note that says so.
    QString blockedSite_;
    int blockedWindows_ = 0;
    QString blockedNote_;
    bool unloading_ = false;
    bool anotherCopyRunning_ = false;
    bool placed_ = false;
    bool shownOnce_ = false;
    bool firstLayoutPending_ = false;
    // The inner area has its real size: the frame was laid out in sight.
    bool laidOut_ = false;
    bool maximizeOnShow_ = false;
};
