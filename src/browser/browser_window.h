// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The browser child window form1: one web view filling a child window of the
// main frame, reporting its title, navigations and progress to the frame.
#include <QWidget>

class BrowserHost;
class FindBar;
class QMdiSubWindow;
class QWebEngineProfile;
class WebView;

class BrowserWindow : public QWidget {
    Q_OBJECT
public:
    BrowserWindow(BrowserHost &host, QWebEngineProfile *profile, QWidget *parent = nullptr);

    WebView *web() const { return web1_; }

    QString caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }
    QString tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }

    // The child window frame this window sits in, once the main frame placed it.
    QMdiSubWindow *subWindow() const;
    // Shows the window, brings it to the front and makes it the active child.
    void showWindow();
    void maximize();
    void makeVisible();

    void Web1_WindowActivate();

    // Built when first asked for: most windows never search their page.
    FindBar *findBar();
    // Opens the find bar over the foot of the page, its field ready for the word.
    void findInPage();
    // Zoom steps as every browser has them.
    void zoomIn();
    void zoomOut();
    void zoomReset();

signals:
    // The window is closing. Whoever gave it a tag that means something
    // (the ICQ window's) listens here; the window knows no tag's meaning.
    void unloaded();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void Form_Resize();
    void Form_MouseMove();
    void Form_Unload();
    void Web1_GotFocus();
    void Web1_BeforeNavigate(const QString &url);
    void Web1_ProgressChange(int progress, int progressMax);
    void Web1_StatusTextChange(const QString &text);
    void fullFit();
    void takeCaptionFromPage();
    void placeFindBar();

    BrowserHost &host_;
    WebView *web1_;
    QString tag_;
    FindBar *findBar_ = nullptr;
};
