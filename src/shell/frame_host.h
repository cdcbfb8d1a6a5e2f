// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the subsystems act on in the main frame MDIForm1: its window, its named
// browser window slots and MDI area, the status line, and the bars and panels
// they fill. The frame implements it; a subsystem is handed this and nothing
// more of the frame, so it cannot reach the other subsystems through it.
#include <QMainWindow>

class AddressBox;
class AppContext;
class BrowserWindow;
class QFrame;
class QGroupBox;
class QMdiArea;
class QMdiSubWindow;
class QString;
class QToolBar;
class QWidget;
class Rebar;
class RebarBand;
class WebView;

class FrameHost {
public:
    virtual ~FrameHost() = default;

    virtual AppContext &context() = 0;
    // The frame's own window: the owner of the subsystems' dialogs, and what
    // tray mode hides and brings back.
    virtual QMainWindow *frameWindow() = 0;

    // The window in a named slot, made (loaded, not shown) when the slot is
    // empty or its window was closed.
    virtual BrowserWindow *slotWindow(const QString &slot) = 0;
    virtual BrowserWindow *activeBrowserWindow() = 0;
    virtual BrowserWindow *createBrowserWindow() = 0;
    virtual QMdiArea *mdiArea() const = 0;
    // Puts content in a child window of its own, as every child window of the
    // frame starts: its first size, closed for good by its close box, listed
    // under name among the loaded windows. The content's own icon, if it set
    // one, else the frame's.
    virtual QMdiSubWindow *addChildWindow(QWidget *content, const QString &name) = 0;
    // Fits the active window's view to the frame.
    virtual void rez() = 0;

    virtual void setStatusText(const QString &text) = 0;
    virtual AddressBox *addressBox() = 0;
    // The windows the view's pages open without the user's click: refused
    // unless their site is allowed, each refusal noted in the status panel
    // with the way to allow the site.
    virtual void guardPopups(WebView *view) = 0;

    // The bars and panels by their names: the two rebars (hidden and shown
    // whole), the navigation and category toolbars, the lookup and additional-sites panels, the strip
    // under the category toolbar and the picture strip on the left.
    virtual Rebar *coolBar1() const = 0;
    virtual Rebar *coolBar2() const = 0;
    virtual QToolBar *tb2() const = 0;
    virtual QToolBar *tb() const = 0;
    virtual QGroupBox *frame1() const = 0;
    virtual QGroupBox *frame2() const = 0;
    virtual QFrame *frame3() const = 0;
    virtual QWidget *pichook() const = 0;

    // The bands the subsystems show and hide, each as its own handle: the
    // lookup panel's (Frame1), the additional-sites panel's (Frame2) and the
    // built-in sites bar's (Frame3).
    virtual RebarBand lookupBand() const = 0;
    virtual RebarBand additionalSitesBand() const = 0;
    virtual RebarBand builtinSitesBand() const = 0;

protected:
    FrameHost() = default;
    FrameHost(const FrameHost &) = delete;
    FrameHost &operator=(const FrameHost &) = delete;
};
