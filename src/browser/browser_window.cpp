// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser_window.h"

#include "address_box.h"
#include "browser_host.h"
#include "find_bar.h"
#include "platform/twips.h"
#include "web_view.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <array>

// Joins one web view to the main frame. The view's signals come in through the Web1_ handlers,
// which write to the frame through host_ or take the caption from the page. No layout holds the
// view: the Form_ handlers size it by hand, in twips, and the find bar is laid over its foot again
// after a resize. Showing, raising and maximising act on the QMdiSubWindow around this widget, so
// they do nothing while it has none.
BrowserWindow::BrowserWindow(BrowserHost &host, QWebEngineProfile *profile, QWidget *parent)
    : QWidget(parent), host_(host), web1_(new WebView(profile, this))
{
    setObjectName(QStringLiteral("form1"));
    web1_->setObjectName(QStringLiteral("Web1"));
    setMouseTracking(true);
    // A sensible size for a window shown before it is maximised or tiled.
    resize(640, 420);
    connect(web1_, &WebView::GotFocus, this, &BrowserWindow::Web1_GotFocus);
    connect(web1_, &WebView::BeforeNavigate, this, &BrowserWindow::Web1_BeforeNavigate);
    connect(web1_, &WebView::ProgressChange, this, &BrowserWindow::Web1_ProgressChange);
    connect(web1_, &WebView::StatusTextChange, this, &BrowserWindow::Web1_StatusTextChange);
    Form_Load();
}

void BrowserWindow::findInPage()
{
    // Opened before it is placed: placeFindBar skips a hidden bar, so in the other order a new bar
    // would have no geometry yet.
    findBar()->open();
    placeFindBar();
}

namespace {
constexpr std::array<double, 13> ZoomSteps{0.25, 0.33, 0.5, 0.67, 0.75, 0.9, 1.0, 1.1, 1.25, 1.5, 2.0, 3.0, 5.0};
}

void BrowserWindow::zoomIn()
{
    const double now = web1_->zoomFactor();
    // The margin keeps a factor read back a hair under its step from finding that step again:
    // 1.0999999 is searched as 1.1000009 and gives 1.25, not 1.1. From 5.0 up there is no next
    // step and the zoom stays.
    const auto next = std::upper_bound(ZoomSteps.begin(), ZoomSteps.end(), now + 1e-6);
    if (next != ZoomSteps.end())
        web1_->setZoomFactor(*next);
}

void BrowserWindow::zoomOut()
{
    const double now = web1_->zoomFactor();
    // Finds the first step not below the current factor; the one before it is the next smaller. At
    // 1.0 that is 0.9, at 1.05 it is 1.0, and at 0.25 there is none, so nothing changes.
    auto below = std::lower_bound(ZoomSteps.begin(), ZoomSteps.end(), now - 1e-6);
    if (below != ZoomSteps.begin())
        web1_->setZoomFactor(*(below - 1));
}

void BrowserWindow::zoomReset()
{
    web1_->setZoomFactor(1.0);
}

FindBar *BrowserWindow::findBar()
{
    if (!findBar_)
        findBar_ = new FindBar(web1_, this);
    return findBar_;
}

void BrowserWindow::placeFindBar()
{
    if (!findBar_ || !findBar_->isVisible())
        return;
    const int h = findBar_->sizeHint().height();
    findBar_->setGeometry(0, height() - h, width(), h);
    findBar_->raise();
}

QMdiSubWindow *BrowserWindow::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

void BrowserWindow::showWindow()
{
    QMdiSubWindow *sub = subWindow();
    if (!sub)
        return;
    // Showing a child window shows the frame it lives in.
    if (QWidget *frame = sub->window(); frame && !frame->isVisible())
        frame->show();
    if (!sub->isVisible())
        sub->show();
    if (QMdiArea *area = sub->mdiArea())
        area->setActiveSubWindow(sub);
    sub->raise();
}

void BrowserWindow::maximize()
{
    if (QMdiSubWindow *sub = subWindow())
        sub->showMaximized();
}

void BrowserWindow::makeVisible()
{
    if (QMdiSubWindow *sub = subWindow())
        sub->show();
}

void BrowserWindow::fullFit()
{
    web1_->setTop(1);
    web1_->setLeft(1);
    web1_->setWidth(pixelsToTwips(width()));
    web1_->setHeight(pixelsToTwips(height()));
}

void BrowserWindow::Form_Load()
{
    fullFit();
}

void BrowserWindow::Form_Resize()
{
    // Only the size follows the window here; the position stays as fullFit set it.
    web1_->setWidth(pixelsToTwips(width()));
    web1_->setHeight(pixelsToTwips(height()));
}

void BrowserWindow::Form_MouseMove()
{
    fullFit();
}

void BrowserWindow::Form_Unload()
{
    emit unloaded();
}

void BrowserWindow::Web1_GotFocus()
{
    host_.showFileMenu();
    takeCaptionFromPage();
    fullFit();
}

void BrowserWindow::Web1_WindowActivate()
{
    takeCaptionFromPage();
}

void BrowserWindow::takeCaptionFromPage()
{
    // A page still on its way has no name yet: the caption the window was
    // given ("Pathlark Help Page", a start-up page's category) stays until
    // there is one, rather than the title bar going blank.
    if (const QString name = web1_->LocationName(); !name.isEmpty())
        setCaption(name);
}

void BrowserWindow::Web1_BeforeNavigate(const QString &url)
{
    if (AddressBox *box = host_.addressBox())
        box->recordNavigation(url);
}

void BrowserWindow::Web1_ProgressChange(int, int)
{
    host_.showBusyPicture();
}

void BrowserWindow::Web1_StatusTextChange(const QString &text)
{
    host_.setStatusText(text);
    // A status text also ends the busy picture, so the picture shows which of the two reports came
    // last, progress or text.
    host_.showIdlePicture();
}

void BrowserWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
    placeFindBar();
}

void BrowserWindow::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    Form_MouseMove();
}

void BrowserWindow::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}
