// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_frame.h"

#include "app/app_logging.h"
#include "shell/app_context.h"
#include "browser/address_box.h"
#include "browser/browser_window.h"
#include "browser/window_repaints.h"
#include "shell/frame_downloads.h"
#include "browser/page_prompts.h"
#include "browser/web_view.h"
#include "shell/flat_toolbar.h"
#include "shell/palette_icon.h"
#include "shell/popup_sites.h"
#include "platform/guarded.h"
#include "platform/twips.h"
#include "shell/rebar.h"
#include "shell/shutdown.h"
#include "status_panel.h"
#include "strip_accessibility.h"
#include "window_placement.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>


namespace {

// Drawn at the size it is shown at and at the screen's pixel ratio, filling
// the box: a picture drawn small and stretched after is blurred.
QPixmap picture(const QString &resource, int width, int height)
{
    return paletteIcon(resource).pixmap(width, height);
}

const char *const IdlePicture = ":/pictures/idle.svg";
const char *const BusyPicture = ":/pictures/busy.svg";

// A child window notices which of its title bar's buttons is under the
// pointer only on a mouse move that starts outside the title's move area.
// A pointer that reaches the close box in one move from the title (as it is
// after dragging the window there) leaves the button unnoticed, and the
// press on it is taken for a press on the title: the click is lost. Each
// press is preceded by a move to where it is, which the window notices.
class TitleBarPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *press = static_cast<QMouseEvent *>(event);
            QMouseEvent move(QEvent::MouseMove, press->position(), press->scenePosition(), press->globalPosition(),
                             Qt::NoButton, Qt::NoButton, press->modifiers(), press->pointingDevice());
            QCoreApplication::sendEvent(watched, &move);
        }
        return QObject::eventFilter(watched, event);
    }
};

// Drops every size the layouts of a window not yet shown keep. Qt passes a
// change of a widget's size up to the layout around it only once the widget
// has been shown, so the bars filled during the load (button texts, lists)
// still count at the size they had empty.
void forgetKeptSizes(QWidget *widget)
{
    widget->updateGeometry();
    if (QLayout *layout = widget->layout())
        layout->invalidate();
    for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            forgetKeptSizes(child);
}

// Lays out a window that has not been shown yet, top down, as far as its
// layouts can without the window in sight: near enough for the sizes taken
// from it before it first shows (the first child windows' size).
void layOutWhileHidden(QWidget *widget)
{
    if (QLayout *layout = widget->layout())
        layout->activate();
    for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !child->isHidden())
            layOutWhileHidden(child);
}

} // namespace

const QStringList MainFrame::SlotNames = {
    QStringLiteral("Business"), QStringLiteral("News"),       QStringLiteral("Tool"),
    QStringLiteral("Search"),   QStringLiteral("Sift"),       QStringLiteral("Comic"),
    QStringLiteral("BRintranet"), QStringLiteral("Ads"),      QStringLiteral("HelpQFW"),
};

MainFrame::MainFrame(AppContext &context) : context_(context), navigation_(*this)
{
    setObjectName(QStringLiteral("MDIForm1"));
    titleBarPresses_ = new TitleBarPresses(this);
    setWindowTitle(QStringLiteral("Pathlark"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/pathlark.svg")));
    paceRepaints(this);

    buildBars();
    menus_ = buildMainMenus(menuBar());
    // The Personal menu waits until the user asks for it; the tray's menu is
    // never part of the frame's bar.
    menu(QStringLiteral("mnuPDs"))->menuAction()->setVisible(false);
    menu(QStringLiteral("mnuBar"))->menuAction()->setVisible(false);
    connect(menu(QStringLiteral("Window")), &QMenu::aboutToShow, this, &MainFrame::updateWindowMenu);
    // "&Built-in Sites" shows whether the bar is up, however it last changed
    // (the menu, the bar's own picture, the start-up setting). "&Main
    // Toolbar" has no check mark, by design.
    menuItem(QStringLiteral("bis"))->setCheckable(true);
    connect(menu(QStringLiteral("Toolbars")), &QMenu::aboutToShow, this,
            [this] { menuItem(QStringLiteral("bis"))->setChecked(builtinSitesBand_.isVisible()); });

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(coolBar2_);
    column->addWidget(coolBar1_);
    auto *inner = new QHBoxLayout;
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    buildPictureStrip();
    inner->addWidget(pichook_);
    mdiArea_ = new QMdiArea(central);
    mdiArea_->setObjectName(QStringLiteral("MDIClient"));
    paintWorkspace();
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    inner->addWidget(mdiArea_, 1);
    column->addLayout(inner, 1);
    setCentralWidget(central);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, &MainFrame::subWindowActivated);

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setFixedHeight(twipsToPixels(375));
    panel1_ = new StatusPanel(statusBar());
    statusBar()->addWidget(panel1_, 1);
    showIdlePicture();

    manageDownloadsInFrame(context_.browserProfile(), *this, this);
    // Exit and the tray's Quit end the program through ShutdownApp, which
    // never closes the frame itself.
    connect(&context_.shutdown(), &Shutdown::beginning, this, &MainFrame::keepPlace);
}

MainFrame::~MainFrame()
{
    // Browser windows go before the frame's own parts, while the host they
    // report to still stands.
    const auto subs = mdiArea_->subWindowList();
    for (QMdiSubWindow *sub : subs)
        delete sub;
}

void MainFrame::buildBars()
{
    // The navigation toolbar and the address box: the "Go:" and "Address:" bands.
    tb2_ = new QToolBar(this);
    tb2_->setObjectName(QStringLiteral("tb2"));
    tb2_->setIconSize(QSize(24, 24));
    tb2_->setMovable(false);
    tb2_->setFloatable(false);
    for (const NavigationCommands::Button &b : NavigationCommands::Buttons) {
        QAction *action = tb2_->addAction(paletteIcon(QString::fromLatin1(b.icon)), QString::fromLatin1(b.text));
        action->setObjectName(QString::fromLatin1(b.key));
        action->setToolTip(QString::fromLatin1(b.text));
        if (*b.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(b.shortcut)));
    }
    connect(tb2_, &QToolBar::actionTriggered, this,
            [this](QAction *action) { navigation_.tb2_ButtonClick(action->objectName()); });

    text1_ = new AddressBox(this);
    connect(text1_, &AddressBox::entryChosen, this, [this] { navigation_.Text1_Click(); });
    connect(text1_, &AddressBox::keyPressed, this, [this](int key) { navigation_.Text1_KeyPress(key); });

    frame1_ = new QGroupBox(QStringLiteral("Database Lookup"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame2_ = new QGroupBox(QStringLiteral("Additional Sites"), this);
    frame2_->setObjectName(QStringLiteral("Frame2"));

    coolBar1_ = new Rebar(QStringLiteral("CoolBar1"), this);
    coolBar1_->addBand({QStringLiteral("Go:"), tb2_, QStringLiteral("Back"), 3300, 510, 3675, false, true});
    coolBar1_->addBand({QStringLiteral("Address:"), text1_, QStringLiteral("Loadie"), 0, 315, 5370, false, true});
    // The band's caption names the combo box; its text field is what a
    // screen reader lands on when the user types, and its list of earlier
    // addresses what it reads once the list drops down.
    text1_->lineEdit()->setAccessibleName(text1_->accessibleName());
    text1_->view()->setAccessibleName(text1_->accessibleName());
    lookupBand_ = coolBar1_->addBand({QString(), frame1_, QString(), 0, 2205, 9075, true, false});
    additionalSitesBand_ = coolBar1_->addBand({QString(), frame2_, QString(), 105, 1995, 9075, true, true});

    // The category toolbar with the small web view inside it, and the built-in sites bar.
    tb_ = new QToolBar(this);
    tb_->setObjectName(QStringLiteral("Tb"));
    tb_->setIconSize(QSize(32, 32));
    tb_->setMovable(false);
    tb_->setFloatable(false);
    tb_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tb_->setAccessibleName(QStringLiteral("Main Toolbar"));
    web2_ = new WebView(context_.browserProfile(), tb_);
    web2_->setObjectName(QStringLiteral("Web2"));
    web2_->setToolTip(QStringLiteral("Interesting Information"));
    presentAsOneDocument(web2_);
    web2_->setGeometry(twipsToPixels(5760), twipsToPixels(120), twipsToPixels(3135), twipsToPixels(375));
    installPagePrompts(web2_->page(), pagePrompts());
    guardPopups(web2_);
    connect(web2_, &QWebEngineView::loadFinished, this, &MainFrame::tellWeb2WhatShows);
    web2_->setNewWindowFactory([this]() -> WebView * {
        BrowserWindow *window = createBrowserWindow();
        window->showWindow();
        return window->web();
    });
    frame3_ = new QFrame(this);
    frame3_->setObjectName(QStringLiteral("Frame3"));

    coolBar2_ = new Rebar(QStringLiteral("CoolBar2"), this);
    mainToolbarBand_ = coolBar2_->addBand({QString(), tb_, QString(), 5805, 630, 4995, false, true});
    builtinSitesBand_ = coolBar2_->addBand({QString(), frame3_, QString(), 2505, 495, 9075, true, true});
}

void MainFrame::buildPictureStrip()
{
    pichook_ = new QWidget(this);
    pichook_->setObjectName(QStringLiteral("pichook"));
    pichook_->setFixedWidth(twipsToPixels(495));
    auto *top = new QLabel(pichook_);
    top->setObjectName(QStringLiteral("pichookPicture"));
    top->setAccessibleName(QStringLiteral("Pathlark"));
    top->setPixmap(picture(QStringLiteral(":/pictures/pichook.svg"), pichook_->width(), pichook_->width()));
    top->setGeometry(0, 0, pichook_->width(), pichook_->width());
    const QRect stretched(0, twipsToPixels(600), twipsToPixels(360), twipsToPixels(210));
    image2_ = new QLabel(pichook_);
    image2_->setObjectName(QStringLiteral("Image2"));
    image2_->setAccessibleName(QStringLiteral("Idle"));
    image2_->setScaledContents(true);
    image2_->setPixmap(picture(QString::fromLatin1(IdlePicture), stretched.width(), stretched.height()));
    image2_->setGeometry(stretched);
    image3_ = new QLabel(pichook_);
    image3_->setObjectName(QStringLiteral("Image3"));
    image3_->setAccessibleName(QStringLiteral("Loading"));
    image3_->setScaledContents(true);
    image3_->setPixmap(picture(QString::fromLatin1(BusyPicture), stretched.width(), stretched.height()));
    image3_->setGeometry(stretched);
    image3_->raise();
    image3_->hide();
}

MenuHandlers MainFrame::menuHandlers()
{
    const auto nav = [this](void (NavigationCommands::*handler)()) { return [this, handler] { (navigation_.*handler)(); }; };
    // On the active child window's page; nothing without a browser window there.
    const auto inActive = [this](void (BrowserWindow::*handler)()) {
        return [this, handler] {
            if (BrowserWindow *active = activeBrowserWindow())
                (active->*handler)();
        };
    };
    return {
        {QStringLiteral("exit"), [this] { Exit_Click(); }},
        {QStringLiteral("MT"), [this] { MT_Click(); }},
        {QStringLiteral("Cascade"), [this] { Cascade_Click(); }},
        {QStringLiteral("tilev"), [this] { tilev_Click(); }},
        {QStringLiteral("TileH"), [this] { TileH_Click(); }},
        {QStringLiteral("Arrange"), [this] { Arrange_Click(); }},
        {QStringLiteral("findPG"), inActive(&BrowserWindow::findInPage)},
        {QStringLiteral("zoomIn"), inActive(&BrowserWindow::zoomIn)},
        {QStringLiteral("zoomOut"), inActive(&BrowserWindow::zoomOut)},
        {QStringLiteral("zoomOne"), inActive(&BrowserWindow::zoomReset)},
        {QStringLiteral("closeWin"), [this] { closeActiveWindow(); }},
        {QStringLiteral("nextWin"), [this] { mdiArea_->activateNextSubWindow(); }},
        {QStringLiteral("prevWin"), [this] { mdiArea_->activatePreviousSubWindow(); }},
        {QStringLiteral("NewWin"), nav(&NavigationCommands::NewWin_Click)},
        {QStringLiteral("local"), nav(&NavigationCommands::local_Click)},
        {QStringLiteral("browser"), nav(&NavigationCommands::browser_Click)},
        {QStringLiteral("GoBack"), nav(&NavigationCommands::GoBack_Click)},
        {QStringLiteral("GoForward"), nav(&NavigationCommands::GoForward_Click)},
        {QStringLiteral("GoRefresh"), nav(&NavigationCommands::GoRefresh_Click)},
        {QStringLiteral("GoHome"), nav(&NavigationCommands::GoHome_Click)},
        {QStringLiteral("GoSearch"), nav(&NavigationCommands::GoSearch_Click)},
        {QStringLiteral("GoStop"), nav(&NavigationCommands::GoStop_Click)},
        {QStringLiteral("GoAddress"), nav(&NavigationCommands::GoAddress_Click)},
    };
}

QMenu *MainFrame::menu(const QString &name) const
{
    return menus_.menus.value(name);
}

QAction *MainFrame::menuItem(const QString &name) const
{
    return menus_.items.value(name);
}

bool MainFrame::MDIForm_Load()
{
    // The other subsystems' steps come from outside the frame: one that
    // fails is logged and the load goes on with the next step.
    const auto runHook = [](QAnyStringView step, const std::function<void()> &hook) {
        if (hook)
            guarded(lcApp, step, hook);
    };
    FlatToolbar(tb2_, 1);
    FlatToolbar(tb_, 1);
    lookupBand_.setVisible(false);
    additionalSitesBand_.setVisible(false);
    anotherCopyRunning_ = context_.services().instances->previousInstanceRunning();
    if (anotherCopyRunning_ && !prevy())
        return false;
    runHook(u"applyButtonTexts", hooks_.applyButtonTexts);
    panel1_->setText(QStringLiteral("Loading initial WWW pages..."));
    // Not a number: the check fails and the band stays shown.
    const auto showBuiltins = settings::numberValue(context_.settings().get(settings::startup::showBuiltins));
    builtinSitesBand_.setVisible(!showBuiltins || *showBuiltins == 1);
    runHook(u"additems", hooks_.additems);
    // Before anything can show the frame: the windows opened next take their
    // first size from its inner area, and the tip of the day opens over it.
    placeFrame();
    runHook(u"LoadExtras", hooks_.LoadExtras);
    runHook(u"LoadSites", hooks_.LoadSites);
    additionalSitesBand_.setVisible(false);
    // Where the desktop has no notification area the frame stays in sight
    // (below), so it is not hidden first: hiding and showing it again would
    // have the window system take the window down and put it up anew, and
    // the frame, every web view in it included, be drawn again from nothing.
    if (context_.services().tray->isAvailable())
        hide();
    guarded(lcApp, u"placeInTray", [&] {
        const bool inTray = hooks_.placeInTray && hooks_.placeInTray();
        if (!inTray)
            show();
    });
    const auto showTips = settings::wholeNumberValue(context_.settings().get(settings::startup::showTips));
    if (showTips && *showTips == 1)
        runHook(u"showTipOfTheDay", hooks_.showTipOfTheDay);
    // Web2 takes its size from the bars as the user sees them. A frame that
    // went to the tray has never laid them out in sight (a Qt window out of
    // sight leaves its layouts to the moment it shows), so the fit waits for
    // that moment, and the frame comes back as it would have shown now.
    if (isVisible())
        settleFirstLayout();
    else
        firstLayoutPending_ = true;
    web2_->load(context_.welcomePage());
    // Said where it stays in sight without holding anything up: a box at
    // this point would take the next key pressed for its answer, unread.
    if (const QString problem = context_.settings().readProblem(); !problem.isEmpty())
        panel1_->showNote(problem);
    return true;
}

bool MainFrame::prevy()
{
    platform::MessageRequest request;
    request.text = QStringLiteral("Pathlark is already running, Do you want to continue ?");
    request.title = QStringLiteral("Already running");
    request.buttons = platform::MessageButtons::YesNo;
    request.icon = platform::MessageIcon::Critical;
    request.defaultButton = 1;
    if (context_.services().messages->show(this, request) == platform::MessageAnswer::Yes)
        return true;
    close();
    context_.services().process->endNow();
    return false;
}

void MainFrame::placeFrame()
{
    placed_ = true;
    forgetKeptSizes(this);
    QList<QRect> areas;
    for (const QScreen *each : QGuiApplication::screens())
        areas.append(each->availableGeometry());
    if (const std::optional<FramePlace> kept = FramePlace::read(context_.settings())) {
        // On whichever screen is there now, wholly inside it.
        setGeometry(placement::ontoAreas(kept->geometry, areas));
        maximizeOnShow_ = kept->maximized;
    } else if (const QScreen *opensOn = screen()) {
        setGeometry(placement::centredInArea(firstSize(), opensOn->availableGeometry()));
    }
    layOutWhileHidden(this);
}

QSize MainFrame::firstSize() const
{
    // The inner area at its first size, 9180 x 7920 twips, with the bars
    // around it as large as their contents ask: the menus, both rebars with
    // the category toolbar's row holding the buttons and Web2 at its first
    // width beside them, and the status bar.
    const QSize inner(twipsToPixels(9180), twipsToPixels(7920));
    const int height = menuBar()->sizeHint().height() + coolBar2_->sizeHint().height()
        + coolBar1_->sizeHint().height() + inner.height() + statusBar()->height();
    const int width = std::max({pichook_->width() + inner.width(), menuBar()->sizeHint().width(),
                                coolBar2_->sizeHint().width(), tb_->sizeHint().width() + web2_->width(),
                                coolBar1_->sizeHint().width()});
    return QSize(width, height).expandedTo(minimumSizeHint());
}

void MainFrame::settleFirstLayout()
{
    firstLayoutPending_ = false;
    // The load gave the bars new contents (button texts, lists): their
    // layouts run now, before the frame is first drawn and before the welcome
    // strip is fitted to the toolbar, not as a second layout and full redraw
    // of the frame just after it. Each round lays out one level (the
    // toolbar, its rebar, the frame's column) and may ask the level above
    // for another; the bars are few deep.
    for (int level = 0; level < 4; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    fitWeb2();
    fitChildrenIntoArea();
    tellWeb2WhatShows();
}

void MainFrame::fitChildrenIntoArea()
{
    // The windows opened during the load took their size from an inner area
    // laid out out of sight; none may reach past the area the frame shows.
    laidOut_ = true;
    for (QMdiSubWindow *sub : mdiArea_->subWindowList())
        fitIntoArea(sub);
}

void MainFrame::fitIntoArea(QMdiSubWindow *sub)
{
    if (!laidOut_ || sub->isMaximized() || sub->isMinimized())
        return;
    const QRect area = mdiArea_->viewport()->rect();
    QRect fitted = sub->geometry();
    fitted.setSize(fitted.size().boundedTo(area.size()));
    fitted = placement::keptInside(fitted, area);
    if (fitted != sub->geometry())
        sub->setGeometry(fitted);
}

void MainFrame::keepPlace()
{
    // A frame the user never saw has no place of theirs to keep: the next
    // start works it out afresh, for the screen there is then.
    if (!shownOnce_)
        return;
    const bool maximized = isMaximized();
    const QRect normal = maximized || isMinimized() || isFullScreen() ? normalGeometry() : geometry();
    if (normal.isValid())
        FramePlace{normal, maximized}.save(context_.settings());
}

void MainFrame::fitWeb2()
{
    web2_->setGeometry(web2Left(), tb_->contentsRect().top(), coolBar2_->width(), tb_->height() - twipsToPixels(75));
    // New button texts (Configure Tooltips) widen or narrow the buttons: the
    // view moves with them at once, keeping its size, rather than covering
    // the last buttons until the next start.
    for (QAction *action : tb_->actions())
        connect(action, &QAction::changed, this, &MainFrame::followButtons, Qt::UniqueConnection);
}

void MainFrame::tellWeb2WhatShows()
{
    // The view is as wide as CoolBar2, but it is a child of the category
    // toolbar, which shows it only up to the toolbar's own right edge (short
    // of the band's); at scale 2 the buttons leave room for a few words. The
    // page is told how much of it is seen and fits its words into that part
    // rather than losing them past the edge.
    const int shown = tb_->width() - web2_->x();
    web2_->page()->runJavaScript(
        QStringLiteral("document.documentElement.style.setProperty('--shown', '%1px')").arg(std::max(shown, 1)));
}

void MainFrame::followButtons()
{
    // Once the toolbar has laid its buttons out anew.
    QTimer::singleShot(0, this, [this] {
        web2_->move(web2Left(), web2_->y());
        tellWeb2WhatShows();
    });
}

int MainFrame::web2Left() const
{
    // Keep clear of the category buttons: the view starts where they end.
    int left = twipsToPixels(5760);
    if (!tb_->actions().isEmpty()) {
        const QRect last = tb_->actionGeometry(tb_->actions().constLast());
        left = std::max(left, last.right() + 8);
    }
    return left;
}

void MainFrame::rez()
{
    BrowserWindow *active = activeBrowserWindow();
    if (!active)
        return;
    WebView *web = active->web();
    const QSize inner = mdiArea_->viewport()->size();
    web->setTop(1);
    web->setLeft(1);
    web->setWidth(pixelsToTwips(inner.width()));
    web->setHeight(pixelsToTwips(inner.height()));
}

void MainFrame::MDIForm_Resize()
{
    panel1_->setPanelWidth(width());
    web2_->reload();
}

void MainFrame::setVisible(bool visible)
{
    if (!visible || isVisible()) {
        QMainWindow::setVisible(visible);
        return;
    }
    // Coming back into sight (from the tray, or from a frame hidden while
    // it loaded), the MDI area shows its child windows again one after
    // another, making each the active one and handing it the focus on the
    // way, the newest last. No one chose them: their captions stay as they
    // were, and the window that was active before is the active one again.
    QList<std::pair<QPointer<BrowserWindow>, QString>> captions;
    for (BrowserWindow *window : browserWindows())
        captions.append({window, window->caption()});
    const QPointer<QMdiSubWindow> active = mdiArea_->currentSubWindow();
    QMainWindow::setVisible(true);
    if (active && mdiArea_->currentSubWindow() != active)
        mdiArea_->setActiveSubWindow(active);
    for (const auto &[window, caption] : captions)
        if (window)
            window->setCaption(caption);
}

void MainFrame::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    shownOnce_ = true;
    // The window the frame had while out of sight is made anew as it first
    // shows with its web views, and forgets a state given before: the
    // maximised state goes to the window that is put up.
    if (maximizeOnShow_) {
        maximizeOnShow_ = false;
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    if (firstLayoutPending_)
        settleFirstLayout();
}

void MainFrame::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    MDIForm_Resize();
}

void MainFrame::MDIForm_Unload()
{
    if (unloading_)
        return;
    unloading_ = true;
    context_.windows().unloadAllBut(objectName());
}

void MainFrame::closeEvent(QCloseEvent *event)
{
    if (!context_.shutdown().isShuttingDown()) {
        emit closingProgram();
        keepPlace();
        MDIForm_Unload();
        // Every other window is closed now; with the frame gone too the program ends.
        context_.services().process->endNow();
    }
    event->accept();
}

BrowserWindow *MainFrame::slotWindow(const QString &slot)
{
    QPointer<BrowserWindow> &window = slots_[slot];
    if (!window)
        window = createBrowserWindow();
    return window;
}

BrowserWindow *MainFrame::slotWindowIfLoaded(const QString &slot) const
{
    return slots_.value(slot);
}

QString MainFrame::slotOf(const BrowserWindow *window) const
{
    for (auto it = slots_.cbegin(); it != slots_.cend(); ++it)
        if (it.value().data() == window)
            return it.key();
    return {};
}

QList<BrowserWindow *> MainFrame::browserWindows() const
{
    QList<BrowserWindow *> windows;
    for (QMdiSubWindow *sub : mdiArea_->subWindowList())
        if (auto *window = qobject_cast<BrowserWindow *>(sub->widget()))
            windows.append(window);
    return windows;
}

AddressBox *MainFrame::addressBox()
{
    return text1_;
}

void MainFrame::setStatusText(const QString &text)
{
    panel1_->setText(text);
}

void MainFrame::showBusyPicture()
{
    repaintWithWindow(pichook_);
    image3_->show();
    showPanelPicture(image3_);
}

void MainFrame::showIdlePicture()
{
    repaintWithWindow(pichook_);
    image3_->hide();
    showPanelPicture(image2_);
}

void MainFrame::showPanelPicture(const QLabel *image)
{
    // Every progress event of every page asks for the busy picture, every
    // status text for the idle one. Drawing the picture already shown again
    // changes nothing on the screen, yet each repaint makes the whole frame,
    // web views included, be composed anew; while several pages load that
    // kept the user-interface thread from the pages themselves.
    if (panel1_->pictureName() == image->objectName())
        return;
    panel1_->setPicture(image->pixmap(), image->objectName());
}

void MainFrame::paintWorkspace()
{
    // The workspace grey behind the child windows on a light palette; on a
    // dark one, a shade darker than its windows, as the grey is on a light one.
    const QColor window = palette().color(QPalette::Window);
    mdiArea_->setBackground(window.lightness() < 128 ? window.darker(140) : QColor(192, 192, 192));
}

void MainFrame::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && mdiArea_)
        paintWorkspace();
}

void MainFrame::guardPopups(WebView *view)
{
    view->setPopupPolicy([this](const QUrl &page) { return popupsAllowed(context_.settings(), page); });
    connect(view, &WebView::popupBlocked, this, &MainFrame::notePopupBlocked);
}

void MainFrame::notePopupBlocked(const QUrl &page)
{
    // A flood of windows is one note that counts them, not a note for each;
    // the count starts again once the note was closed or another took its place.
    const QString site = popupSite(page);
    if (site != blockedSite_ || panel1_->noteText() != blockedNote_)
        blockedWindows_ = 0;
    blockedSite_ = site;
    ++blockedWindows_;
    const QString from = site.isEmpty() ? tr("this page") : site;
    const QString text = blockedWindows_ == 1
        ? tr("Blocked a window %1 tried to open without a click").arg(from)
        : tr("Blocked %1 windows %2 tried to open without a click").arg(blockedWindows_).arg(from);
    blockedNote_ = text;
    if (site.isEmpty()) {
        panel1_->showNote(text);
        return;
    }
    panel1_->showNote(text, tr("Allow pop-ups from %1").arg(site), [this, page, site] {
        if (allowPopups(context_.settings(), page))
            panel1_->showNote(tr("%1 may now open windows without a click").arg(site));
        else
            panel1_->showNote(tr("%1 could not be allowed: the settings could not be saved").arg(site));
    });
}

void MainFrame::showFileMenu()
{
    if (QMenu *file = menu(QStringLiteral("File")))
        file->menuAction()->setVisible(true);
}

BrowserWindow *MainFrame::activeBrowserWindow()
{
    // The current child stays current while another top-level window (a
    // dialog, the tip window) has the focus.
    QMdiSubWindow *sub = mdiArea_->currentSubWindow();
    return sub ? qobject_cast<BrowserWindow *>(sub->widget()) : nullptr;
}

BrowserWindow *MainFrame::createBrowserWindow()
{
    auto *window = new BrowserWindow(*this, context_.browserProfile());
    installPagePrompts(window->web()->page(), pagePrompts());
    guardPopups(window->web());
    window->web()->setStartPages(context_.homePage(), context_.searchPage());
    window->web()->setNewWindowFactory([this]() -> WebView * {
        BrowserWindow *opened = createBrowserWindow();
        opened->showWindow();
        return opened->web();
    });
    addChildWindow(window, window->objectName());
    emit browserWindowCreated(window);
    return window;
}

QMdiSubWindow *MainFrame::addChildWindow(QWidget *content, const QString &name)
{
    QMdiSubWindow *sub = mdiArea_->addSubWindow(content);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The child's own window menu binds Ctrl+W and Ctrl+F4 to its Close
    // while the focus is inside it, which clashes with the Window menu's
    // Close Window (the same keys, from anywhere in the frame): with both,
    // Qt fires neither. The Window menu's item closes the active child alike.
    if (QMenu *own = sub->systemMenu())
        for (QAction *action : own->actions())
            action->setShortcuts({});
    sub->installEventFilter(titleBarPresses_);
    // The frame's own icon, shared, unless the content brings its own: a
    // fresh one would parse and draw the picture again for every title bar.
    sub->setWindowIcon(content->testAttribute(Qt::WA_SetWindowIcon) ? content->windowIcon() : windowIcon());
    // Three quarters of the inner area, within bounds, and never larger than
    // the area once the frame has its place.
    const QSize area = mdiArea_->contentsRect().size();
    QSize size(std::min(640, std::max(320, area.width() * 3 / 4)), std::min(440, std::max(240, area.height() * 3 / 4)));
    if (placed_ || isVisible())
        size = size.boundedTo(area);
    sub->resize(size);
    context_.windows().add(name, sub);
    return sub;
}

PagePromptServices MainFrame::pagePrompts()
{
    return PagePromptServices{*context_.services().messages, *context_.services().logins, [this] { return this; }};
}

void MainFrame::setFrameCaption(const QString &caption)
{
    setWindowTitle(caption);
}

QString MainFrame::showOpenFileDialog()
{
    context_.cd1().ShowOpen(this);
    return context_.cd1().FileName();
}

platform::MessageBoxes &MainFrame::messages()
{
    return *context_.services().messages;
}

platform::LinkOpener &MainFrame::links()
{
    return *context_.services().links;
}

QWidget *MainFrame::dialogParent()
{
    return this;
}

void MainFrame::subWindowActivated(QMdiSubWindow *sub)
{
    if (!sub)
        return;
    if (auto *window = qobject_cast<BrowserWindow *>(sub->widget()))
        window->Web1_WindowActivate();
}

void MainFrame::MT_Click()
{
    mainToolbarBand_.setVisible(!mainToolbarBand_.isVisible());
}

void MainFrame::Cascade_Click()
{
    // Each window a title bar's step down and right of the one behind it, all
    // of one size, the front one staying in front. Qt's own cascade sizes the
    // windows by their contents, which a web view leaves at almost nothing.
    const QList<QMdiSubWindow *> windows = arrangeableWindows(QMdiArea::StackingOrder);
    if (windows.isEmpty())
        return;
    const QRect area = mdiArea_->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    const int step = windows.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.first()) + 4;
    // A window keeps at least two thirds of the area; past that the steps start over.
    const QSize size(std::max(area.width() - step * (n - 1), area.width() * 2 / 3),
                     std::max(area.height() - step * (n - 1), area.height() * 2 / 3));
    const int room = 1 + std::min((area.width() - size.width()) / step, (area.height() - size.height()) / step);
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = windows[i];
        if (sub->isMaximized())
            sub->showNormal();
        const int offset = (i % room) * step;
        sub->setGeometry(QRect(area.topLeft() + QPoint(offset, offset), size));
        sub->raise();
    }
}

QList<QMdiSubWindow *> MainFrame::arrangeableWindows(QMdiArea::WindowOrder order) const
{
    // Cascade and tile move the windows in sight; minimised ones keep their place.
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : mdiArea_->subWindowList(order))
        if (sub->isVisible() && !sub->isMinimized())
            windows.append(sub);
    return windows;
}

void MainFrame::tilev_Click()
{
    tile(Qt::Horizontal);
}

void MainFrame::TileH_Click()
{
    tile(Qt::Vertical);
}

void MainFrame::tile(Qt::Orientation orientation)
{
    // Side by side (Qt::Horizontal) or one above the other (Qt::Vertical); the
    // minimised windows keep their place at the bottom.
    const QList<QMdiSubWindow *> windows = arrangeableWindows(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    const QRect area = mdiArea_->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = windows[i];
        if (sub->isMaximized())
            sub->showNormal();
        QRect r;
        if (orientation == Qt::Horizontal) {
            const int w = area.width() / n;
            r = QRect(area.left() + i * w, area.top(), i == n - 1 ? area.width() - i * w : w, area.height());
        } else {
            const int h = area.height() / n;
            r = QRect(area.left(), area.top() + i * h, area.width(), i == n - 1 ? area.height() - i * h : h);
        }
        sub->setGeometry(r);
    }
}

void MainFrame::Arrange_Click()
{
    // Minimised windows in a row along the bottom edge, left to right.
    const QRect area = mdiArea_->viewport()->rect();
    int x = 0;
    int y = area.bottom();
    for (QMdiSubWindow *sub : mdiArea_->subWindowList()) {
        if (!sub->isMinimized())
            continue;
        const QSize size = sub->size();
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            y -= size.height();
        }
        sub->move(x, y - size.height() + 1);
        x += size.width();
    }
}

void MainFrame::closeActiveWindow()
{
    // The current child, as the Go commands take it; any kind of child
    // window, the Navigator window and the switcher included.
    if (QMdiSubWindow *sub = mdiArea_->currentSubWindow())
        sub->close();
}

void MainFrame::Exit_Click()
{
    context_.shutdown().ShutdownApp(QStringLiteral("MDIForm1"));
}

void MainFrame::updateWindowMenu()
{
    QMenu *window = menu(QStringLiteral("Window"));
    if (!window)
        return;
    for (QAction *action : window->actions())
        if (action->property("windowListEntry").toBool()) {
            window->removeAction(action);
            action->deleteLater();
        }
    // A window hidden on purpose (the switcher between its uses) is no window
    // the user can go to.
    QList<QMdiSubWindow *> subs;
    for (QMdiSubWindow *sub : mdiArea_->subWindowList())
        if (!sub->isHidden())
            subs.append(sub);
    if (subs.isEmpty())
        return;
    QAction *separator = window->addSeparator();
    separator->setProperty("windowListEntry", true);
    int number = 1;
    for (QMdiSubWindow *sub : subs) {
        QString title = sub->windowTitle();
        if (title.isEmpty())
            title = tr("(untitled)");
        // A page title may hold an ampersand; it is text here, not a mnemonic.
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *entry = window->addAction(QStringLiteral("&%1 %2").arg(number++).arg(title));
        entry->setProperty("windowListEntry", true);
        entry->setCheckable(true);
        entry->setChecked(sub == mdiArea_->currentSubWindow());
        connect(entry, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub)
                mdiArea_->setActiveSubWindow(sub);
        });
    }
}
