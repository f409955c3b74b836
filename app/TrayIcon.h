#pragma once

#include "platform/BlockedClicks.h"
#include "platform/StatusNotifierItem.h"

#include <QObject>
#include <QPoint>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace quillbox::app {

// The program's one icon in the notification area, whichever way the
// desktop's tray host takes it: embedded in an X tray (XEmbed, Qt's own
// icon) or served on the session bus (StatusNotifierItem). It reports the
// mouse messages of the icon, with the screen position of the click where
// the host tells it.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    // menu is what hosts that draw menus themselves show; prepareMenu
    // fills it before they read it.
    TrayIcon(QMenu *menu, std::function<void()> prepareMenu, QObject *parent = nullptr);
    ~TrayIcon() override;

    // Adds the icon. Without a tray host it waits for one to appear.
    void add();
    void remove();

    // The menu's entries changed: hosts that keep a copy fetch it again.
    void menuChanged();

signals:
    // position is where the host says it was clicked; null when it does
    // not say (the menu then opens at the pointer).
    void messageArrived(int trayMessage, QPoint position);
    // An item of a host-drawn menu was chosen.
    void menuItemChosen(QAction *item);
    // No tray host was there when the icon was added, nor came within
    // seconds.
    void hostMissing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addXEmbedIcon();
    void onWatcherAppeared();
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void onHostClick(int trayMessage, QPoint position);
    void post(int trayMessage, QPoint position = QPoint());

    platform::StatusNotifierItem m_item;
    std::unique_ptr<QSystemTrayIcon> m_xembedIcon; // only on X11, and only while no D-Bus host has it
    std::unique_ptr<platform::BlockedClicks> m_blockedClicks;
    bool m_added = false;
};

} // namespace quillbox::app
