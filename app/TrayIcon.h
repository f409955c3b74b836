#pragma once

#include "platform/BlockedClicks.h"

#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

namespace quillbox::app {

// The program's one icon in the notification area. It reports the mouse
// messages of the icon, whichever way the tray host delivers them.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(QObject *parent = nullptr);

    void add();
    void remove();

signals:
    void messageArrived(int trayMessage);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void post(int trayMessage);

    QSystemTrayIcon m_icon;
    std::unique_ptr<platform::BlockedClicks> m_blockedClicks;
};

} // namespace quillbox::app
