// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tray mode of the main frame MDIForm1: the notify-icon record, the ways into
// and out of the notification area, the decoding of the icon's mouse messages,
// the tray menu mnuBar and NavTrayCount.
#include "shell/counter16.h"
#include "shell/menu_handlers.h"
#include <QByteArray>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class FrameHost;
class QMenu;

namespace platform {
class TrayIcon;
}


namespace navigator {
namespace tray {

inline constexpr quint32 RecordSize = 88;
inline constexpr int TipSize = 64;
inline constexpr quint32 IconId = 1;
// Callback message, icon and tooltip fields valid.
inline constexpr quint32 FlagMessage = 0x1;
inline constexpr quint32 FlagIcon = 0x2;
inline constexpr quint32 FlagTip = 0x4;
inline constexpr quint32 CallbackMouseMove = 0x0200;

// The shell's notify-icon operations.
inline constexpr quint32 NotifyAdd = 0;
inline constexpr quint32 NotifyDelete = 2;

// The mouse messages the icon reports.
inline constexpr int LeftButtonDown = 0x0201;
inline constexpr int LeftDoubleClick = 0x0203;
inline constexpr int RightButtonUp = 0x0205;

inline const QString ToolTip = QStringLiteral("Pathlark - by Quillfern");
inline const QString IconResource = QStringLiteral(":/icons/tray.svg");

} // namespace tray

// The notify-icon record in its single-byte 88-byte layout, little-endian:
// six 32-bit fields and a 64-byte tooltip. The layout is ours to keep because
// the tray adapter reads the tooltip and the icon's identity from it.
struct TrayIconRecord {
    quint32 size = 0;
    quint32 ownerWindow = 0;
    quint32 iconId = 0;
    quint32 flags = 0;
    quint32 callbackMessage = 0;
    quint32 icon = 0;
    std::array<char, tray::TipSize> tip{};

    // Every field as the shell sees it: the full record for adding an icon.
    void fill(quint32 owner, quint32 iconHandle);
    // What removal needs: the shell finds the icon by owner window and identifier.
    void refreshForRemoval(quint32 owner);
    // The 88 bytes, little-endian.
    QByteArray bytes() const;
    // The tooltip up to its NUL byte.
    QString tipText() const;
};

// The notification-area side of the record: maps the shell's add and delete
// operations onto the desktop's tray icon. Window and icon "handles" are small
// numbers this adapter hands out, so no native window has to be made for them.
class TrayShell {
public:
    explicit TrayShell(platform::TrayIcon &tray);

    quint32 windowHandle(const QObject *window);
    quint32 iconHandle(const QIcon &icon);
    QIcon iconFor(quint32 handle) const;

    // Shell_NotifyIconA: code 0 adds the icon the record describes, code 2
    // removes the icon of the record's owner window and identifier.
    [[nodiscard]] bool Shell_NotifyIcon(quint32 code, const TrayIconRecord &record);

    platform::TrayIcon &icon() { return tray_; }

private:
    platform::TrayIcon &tray_;
    QHash<const QObject *, quint32> windows_;
    QList<QIcon> icons_;
    std::optional<std::pair<quint32, quint32>> added_; // owner window, identifier
};

class TrayMode : public QObject {
    Q_OBJECT
public:
    // popup: the tray menu mnuBar, which the frame's own bar never shows.
    TrayMode(FrameHost &frame, QMenu *popup);

    // The end of start-up: hides the frame into the tray. False, touching
    // nothing, where the desktop has no notification area to come back from.
    [[nodiscard]] bool placeInTray();
    // "&Place in tray": the same, or where there is no notification area,
    // the frame minimised to the task bar instead of left invisible.
    [[nodiscard]] bool Down_Click();
    // The Navigator window's "Place in System Tray".
    [[nodiscard]] bool NSSysTray_Click();
    // The icon's callback, arriving as a mouse move over pichook with the
    // mouse message scaled to twips in x.
    void Pichook_MouseMove(int button, int shift, int x, int y);
    // What the icon's double-click does: the icon goes, and the frame comes
    // back and to the front, however it went into the tray (the Navigator
    // window's way too). A frame already in sight is only brought forward.
    void restoreFromTray();
    void RestoreM_Click();
    void mnuMain_Click();
    MenuHandlers menuHandlers();

    const TrayIconRecord &frameRecord() const { return frameRecord_; }
    const TrayIconRecord &navigatorRecord() const { return navigatorRecord_; }
    TrayShell &shell() { return shell_; }
    bool isBusy() const { return busy_ != 0; }
    qint32 lastMouseMessage() const { return lastMouseMessage_; }
    // Whether the tray menu mnuBar is on offer (made "visible" on entering the
    // tray); the frame's own menu bar never shows it.
    bool isMenuOffered() const { return menuOffered_; }
    // NavTrayCount: above zero while the Navigator window has put the program
    // in the tray and it has not been brought back. While it is, the tray
    // menu is not offered and shutdown closes the Navigator object first.
    Counter16 &navTrayCount() { return navTrayCount_; }

    // Pops the tray menu up at the mouse. Replaceable so that a test can see
    // the step without a real popup; the default does not block.
    std::function<void(QMenu *, const QPoint &)> showMenu;

    // Feeds a mouse message from the desktop's tray icon to the decoding.
    void trayMessage(int message);

private:
    void setMenuOffered(bool offered);
    void fillRecord(TrayIconRecord &record);
    void removeIcon();
    void showFrame();
    void hideFrame();

    FrameHost &frame_;
    QMenu *popup_;
    TrayShell shell_;
    // One icon for every way into the tray, so both records name the same handle.
    QIcon icon_;
    TrayIconRecord frameRecord_;
    TrayIconRecord navigatorRecord_;
    qint16 busy_ = 0;
    qint32 lastMouseMessage_ = 0;
    bool menuOffered_ = false;
    Counter16 navTrayCount_;
};

} // namespace navigator
