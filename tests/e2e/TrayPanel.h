#pragma once

#include <QProcess>
#include <QRect>
#include <QString>

class DBusSession;
class Desktop;

// A desktop panel with a notification area, as people run it, from its
// Debian package: started on a test desktop (with its home and bus) from a
// configuration the test writes, one panel along the top of the screen that
// holds little besides the notification area. Everything it starts it
// also ends.
class TrayPanel
{
public:
    enum Host { Tint2, LxPanel, Xfce4Panel, LxqtPanel };
    // Bare: the screen stays the windows' and the notification area sits
    // where the panel packs it. AsOnADesktop (tint2): the panel keeps
    // windows and menus off its strip, and its notification area is at its
    // right end.
    enum Layout { Bare, AsOnADesktop };

    TrayPanel(Host host, Desktop &desktop, DBusSession &bus, Layout layout = Bare);
    ~TrayPanel();
    TrayPanel(const TrayPanel &) = delete;
    TrayPanel &operator=(const TrayPanel &) = delete;

    // Writes the configuration, starts the panel and waits until it has
    // drawn itself; false with a reason in error().
    bool start();
    QString error() const { return m_error; }

    // The window class of the panel's own popup menus (those it draws for
    // an item's DBusMenu).
    QString menuClass() const;
    // The part of the screen the panel covers.
    QRect area() const;

private:
    bool writeConfiguration();
    bool startSettingsDaemon();
    bool startPanel();
    QString panelWindow() const;
    bool waitUntilPainted(const QRect &area) const;

    Host m_host;
    Layout m_layout;
    Desktop &m_desktop;
    DBusSession &m_bus;
    QProcess m_settingsDaemon;
    QProcess m_panel;
    QString m_error;
};
