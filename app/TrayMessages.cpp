#include "app/TrayMessages.h"

namespace quillbox::app {

using namespace TrayMessages;

int TrayMessageForMouseEvent(QEvent::Type type, Qt::MouseButton button)
{
    int offset = 0;
    switch (type) {
    case QEvent::MouseMove:
        return MouseMove;
    case QEvent::MouseButtonPress:
        offset = 0;
        break;
    case QEvent::MouseButtonRelease:
        offset = 1;
        break;
    case QEvent::MouseButtonDblClick:
        offset = 2;
        break;
    default:
        return 0;
    }
    switch (button) {
    case Qt::LeftButton:
        return LeftButtonDown + offset;
    case Qt::RightButton:
        return RightButtonDown + offset;
    case Qt::MiddleButton:
        return MiddleButtonDown + offset;
    default:
        return 0;
    }
}

int TrayMessageForActivation(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return LeftButtonUp;
    case QSystemTrayIcon::Context:
        return RightButtonUp;
    case QSystemTrayIcon::DoubleClick:
        return LeftButtonDoubleClick;
    case QSystemTrayIcon::MiddleClick:
        return MiddleButtonUp;
    default:
        return 0;
    }
}

bool TrayMessageOpensMenu(int message)
{
    return message == LeftButtonUp || message == LeftButtonDoubleClick || message == RightButtonUp
        || message == RightButtonDoubleClick;
}

TrayCallback::TrayCallback(std::function<void(QPoint)> showPopupMenu, std::function<void()> bringWindowsBack)
    : m_showPopupMenu(std::move(showPopupMenu))
    , m_bringWindowsBack(std::move(bringWindowsBack))
{}

void TrayCallback::handle(int message, QPoint position)
{
    m_trayMessage = message;
    if (!TrayMessageOpensMenu(m_trayMessage))
        return;
    run([this, position] { m_showPopupMenu(position); });
}

void TrayCallback::run(const std::function<void()> &command)
{
    // The menu and the windows opened from it run their own event loops
    // inside this call; what arrives meanwhile does nothing.
    if (m_trayBusy) {
        // A window opened from the menu may be minimized or buried: the
        // icon is then the user's way back to it.
        if (m_bringWindowsBack)
            m_bringWindowsBack();
        return;
    }
    m_trayBusy = true;
    command();
    m_trayBusy = false;
}

} // namespace quillbox::app
