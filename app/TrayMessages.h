#pragma once

#include <QEvent>
#include <QPoint>
#include <QSystemTrayIcon>

#include <functional>

namespace quillbox::app {

// The tray icon's mouse messages, numbered as the classic notification area
// numbers them, and what the program does with each.
namespace TrayMessages {
inline constexpr int MouseMove = 0x200;
inline constexpr int LeftButtonDown = 0x201;
inline constexpr int LeftButtonUp = 0x202;
inline constexpr int LeftButtonDoubleClick = 0x203;
inline constexpr int RightButtonDown = 0x204;
inline constexpr int RightButtonUp = 0x205;
inline constexpr int RightButtonDoubleClick = 0x206;
inline constexpr int MiddleButtonDown = 0x207;
inline constexpr int MiddleButtonUp = 0x208;
inline constexpr int MiddleButtonDoubleClick = 0x209;
} // namespace TrayMessages

// The message for a mouse event on the icon's own window; 0 for any other event.
int TrayMessageForMouseEvent(QEvent::Type type, Qt::MouseButton button);

// The message for an activation reported by a tray host that sends no
// mouse events of its own (the D-Bus StatusNotifierItem path).
int TrayMessageForActivation(QSystemTrayIcon::ActivationReason reason);

// Releasing or double-clicking the left or right button opens the menu.
bool TrayMessageOpensMenu(int message);

// The icon's callback: decodes one message and, unless a previous message
// is still being handled (the menu or a window opened from it is open),
// runs showPopupMenu for the messages that open the menu, with the position
// the message came with (null: at the pointer). While one is, those
// messages run bringWindowsBack instead, and nothing else.
class TrayCallback
{
public:
    explicit TrayCallback(std::function<void(QPoint)> showPopupMenu, std::function<void()> bringWindowsBack = {});

    void handle(int message, QPoint position = QPoint());
    // Runs a command that did not come through the program's own menu (an
    // item of a menu the tray host draws, a command line option, a notice),
    // under the same rule:
    // nothing while a previous message is still being handled.
    void run(const std::function<void()> &command);

private:
    std::function<void(QPoint)> m_showPopupMenu;
    std::function<void()> m_bringWindowsBack;
    // The message being handled, and whether an earlier one still is.
    int m_trayMessage = 0;
    bool m_trayBusy = false;
};

} // namespace quillbox::app
