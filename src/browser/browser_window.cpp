#include "browser_window.h"

#include "address_box.h"
#include "browser_host.h"
#include "platform/twips.h"
#include "web_view.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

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
    web1_->setWidth(pixelsToTwips(width()));
    web1_->setHeight(pixelsToTwips(height()));
}

void BrowserWindow::Form_MouseMove()
{
    fullFit();
}

void BrowserWindow::Form_Unload()
{
    if (tag_ == QLatin1String("ICQ"))
        host_.resetIcqPresses();
}

void BrowserWindow::Web1_GotFocus()
{
    host_.showFileMenu();
    setCaption(web1_->LocationName());
    fullFit();
}

void BrowserWindow::Web1_WindowActivate()
{
    setCaption(web1_->LocationName());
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
    host_.showIdlePicture();
}

void BrowserWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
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
