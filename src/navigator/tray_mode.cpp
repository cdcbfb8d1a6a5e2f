// SPDX-License-Identifier: GPL-3.0-or-later
#include "tray_mode.h"

#include "navigator/navigator_logging.h"
#include "shell/app_context.h"
#include "shell/frame_host.h"
#include "platform/guarded.h"
#include "platform/services.h"
#include "platform/twips.h"

#include <QCursor>
#include <QMenu>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace navigator {

namespace {

void putLittleEndian(QByteArray &bytes, int offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

} // namespace

void TrayIconRecord::fill(quint32 owner, quint32 iconHandle)
{
    size = tray::RecordSize;
    ownerWindow = owner;
    iconId = tray::IconId;
    flags = tray::FlagMessage | tray::FlagIcon | tray::FlagTip;
    callbackMessage = tray::CallbackMouseMove;
    icon = iconHandle;
    // The text, one NUL, then blanks to the end of the field.
    tip.fill(' ');
    const QByteArray text = tray::ToolTip.toLatin1().left(tray::TipSize - 1);
    std::memcpy(tip.data(), text.constData(), static_cast<size_t>(text.size()));
    tip[static_cast<size_t>(text.size())] = '\0';
}

void TrayIconRecord::refreshForRemoval(quint32 owner)
{
    size = tray::RecordSize;
    ownerWindow = owner;
    iconId = tray::IconId;
}

QByteArray TrayIconRecord::bytes() const
{
    QByteArray out(static_cast<int>(tray::RecordSize), '\0');
    putLittleEndian(out, 0, size);
    putLittleEndian(out, 4, ownerWindow);
    putLittleEndian(out, 8, iconId);
    putLittleEndian(out, 12, flags);
    putLittleEndian(out, 16, callbackMessage);
    putLittleEndian(out, 20, icon);
    std::memcpy(out.data() + 24, tip.data(), tip.size());
    return out;
}

QString TrayIconRecord::tipText() const
{
    const auto end = std::find(tip.begin(), tip.end(), '\0');
    return QString::fromLatin1(tip.data(), static_cast<qsizetype>(end - tip.begin()));
}

TrayShell::TrayShell(platform::TrayIcon &tray) : tray_(tray) {}

quint32 TrayShell::windowHandle(const QObject *window)
{
    if (!window)
        return 0;
    auto it = windows_.find(window);
    if (it == windows_.end())
        it = windows_.insert(window, static_cast<quint32>(windows_.size()) + 1);
    return *it;
}

quint32 TrayShell::iconHandle(const QIcon &icon)
{
    for (qsizetype i = 0; i < icons_.size(); ++i)
        if (icons_[i].cacheKey() == icon.cacheKey())
            return static_cast<quint32>(i) + 1;
    icons_.append(icon);
    return static_cast<quint32>(icons_.size());
}

QIcon TrayShell::iconFor(quint32 handle) const
{
    if (handle == 0 || handle > static_cast<quint32>(icons_.size()))
        return QIcon();
    return icons_[static_cast<qsizetype>(handle) - 1];
}

bool TrayShell::Shell_NotifyIcon(quint32 code, const TrayIconRecord &record)
{
    if (record.size != tray::RecordSize)
        return false;
    switch (code) {
    case tray::NotifyAdd:
        if (!tray_.isAvailable())
            return false;
        tray_.show(record.flags & tray::FlagIcon ? iconFor(record.icon) : QIcon(),
                   record.flags & tray::FlagTip ? record.tipText() : QString());
        added_ = std::make_pair(record.ownerWindow, record.iconId);
        return true;
    case tray::NotifyDelete:
        if (!added_ || added_->first != record.ownerWindow || added_->second != record.iconId)
            return false;
        tray_.hide();
        added_.reset();
        return true;
    default:
        return false;
    }
}

TrayMode::TrayMode(FrameHost &frame, QMenu *popup)
    : QObject(frame.frameWindow()), frame_(frame), popup_(popup), shell_(*frame.context().services().tray), icon_(tray::IconResource)
{
    setObjectName(QStringLiteral("TrayMode"));
    showMenu = [](QMenu *menu, const QPoint &at) { menu->popup(at); };
    connect(&shell_.icon(), &platform::TrayIcon::mouseMessage, this, &TrayMode::trayMessage);
}

void TrayMode::setMenuOffered(bool offered)
{
    // The frame's menu bar keeps the tray menu out of sight at all times: the
    // bar is hidden with the frame while the menu is offered, and a frame
    // shown by any other way (a browser window coming up) should not suddenly
    // carry a "PopupMenu" entry.
    menuOffered_ = offered;
}

void TrayMode::fillRecord(TrayIconRecord &record)
{
    record.fill(shell_.windowHandle(frame_.pichook()), shell_.iconHandle(icon_));
}

void TrayMode::removeIcon()
{
    frameRecord_.refreshForRemoval(shell_.windowHandle(frame_.pichook()));
    // Refused only when no icon of ours is shown: then there is none to remove.
    (void)shell_.Shell_NotifyIcon(tray::NotifyDelete, frameRecord_);
}

void TrayMode::hideFrame()
{
    // Hiding the frame hides its child windows with it, and on the Linux
    // desktops it also takes the program off the task list: a hidden
    // top-level window has no task bar entry, so nothing more is needed for
    // "hide the application from the task list".
    frame_.frameWindow()->hide();
}

void TrayMode::showFrame()
{
    QMainWindow *window = frame_.frameWindow();
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

bool TrayMode::Down_Click()
{
    if (placeInTray())
        return true;
    // Without a notification area no icon could bring the frame back.
    frame_.frameWindow()->showMinimized();
    return false;
}

bool TrayMode::placeInTray()
{
    if (!shell_.icon().isAvailable())
        return false;
    hideFrame();
    setMenuOffered(true);
    fillRecord(frameRecord_);
    // The record is ours and the area was there a moment ago: the add cannot be refused.
    (void)shell_.Shell_NotifyIcon(tray::NotifyAdd, frameRecord_);
    hideFrame();
    return true;
}

bool TrayMode::NSSysTray_Click()
{
    navTrayCount_.increment();
    if (!shell_.icon().isAvailable()) {
        frame_.frameWindow()->showMinimized();
        return false;
    }
    hideFrame();
    setMenuOffered(false);
    // Same content as the frame's record, owner window still pichook.
    fillRecord(navigatorRecord_);
    // The record is ours and the area was there a moment ago: the add cannot be refused.
    (void)shell_.Shell_NotifyIcon(tray::NotifyAdd, navigatorRecord_);
    hideFrame();
    return true;
}

void TrayMode::trayMessage(int message)
{
    Pichook_MouseMove(0, 0, pixelsToTwips(message), 0);
}

void TrayMode::Pichook_MouseMove(int, int, int x, int)
{
    lastMouseMessage_ = twipsToPixels(x);
    // A callback that arrives while another is handled (the menu is up) is
    // dropped, not queued.
    if (busy_)
        return;
    busy_ = 1;
    switch (lastMouseMessage_) {
    case tray::LeftDoubleClick:
        restoreFromTray();
        break;
    case tray::RightButtonUp:
        // Sent to the tray by the Navigator window: no menu until it is back.
        if (navTrayCount_.value() < 1 && popup_ && showMenu)
            guarded(lcNavigator, "show the tray menu", [&] { showMenu(popup_, QCursor::pos()); });
        break;
    case tray::LeftButtonDown:
    default:
        break;
    }
    busy_ = 0;
}

void TrayMode::restoreFromTray()
{
    removeIcon();
    showFrame();
    setMenuOffered(false);
    navTrayCount_.reset();
}

void TrayMode::RestoreM_Click()
{
    removeIcon();
    showFrame();
    setMenuOffered(false);
}

void TrayMode::mnuMain_Click()
{
    // The icon goes first, so that none is left behind once the process ends.
    removeIcon();
    showFrame();
    setMenuOffered(false);
    // Shutting down runs what other parts of the program connected to its beginning.
    guarded(lcNavigator, "shut the program down",
            [&] { frame_.context().shutdown().ShutdownApp(QStringLiteral("MDIForm1")); });
}

MenuHandlers TrayMode::menuHandlers()
{
    return {
        // Without a notification area the frame went to the task bar instead; nothing more to do.
        {QStringLiteral("Down"), [this] { (void)Down_Click(); }},
        {QStringLiteral("RestoreM"), [this] { RestoreM_Click(); }},
        {QStringLiteral("mnuMain"), [this] { mnuMain_Click(); }},
    };
}

} // namespace navigator
