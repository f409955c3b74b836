#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private D-Bus session bus with a StatusNotifierItem watcher on it and a
// host registered with the watcher (this test process owns the host's name),
// so that Qt puts a program's tray icon on the bus instead of embedding it;
// or the bare bus, for a desktop that brings its own watcher or none.
// Everything it starts it also ends.
class DBusSession
{
public:
    DBusSession();
    ~DBusSession();
    DBusSession(const DBusSession &) = delete;
    DBusSession &operator=(const DBusSession &) = delete;

    // Starts the bus and, unless told not to, the watcher with the host
    // registered; false with a reason in error(). Programs of the user
    // userId (>= 0) may use the bus too.
    bool start(bool withWatcher = true, int userId = -1);
    // Starts the watcher and registers the host on a bus started without.
    bool startWatcher();
    // Whether a program owns name on the bus, or waits until one does.
    bool hasName(const QString &name) const;
    bool waitForName(const QString &name, int timeoutMs = 15000) const;
    // Whether the process pid is connected to the bus.
    bool hasConnectionOf(qint64 pid) const;
    QString error() const { return m_error; }

    // What DBUS_SESSION_BUS_ADDRESS must hold to reach this bus.
    QString address() const { return m_address; }

    // True once a StatusNotifierItem watcher owns its name on the bus, and
    // once it says a host has registered with it.
    bool hasWatcher() const;
    bool hasHost() const;

    // The items the watcher lists, as it lists them.
    QStringList registeredItems() const;
    // The bus name of the item that the process pid registered with the
    // watcher; "" when it has not (yet).
    QString itemOf(qint64 pid) const;
    QString waitForItemOf(qint64 pid, int timeoutMs = 20000) const;

    // A property of the item's org.kde.StatusNotifierItem interface; the
    // tool tip as its title only.
    QString itemText(const QString &item, const QString &property) const;
    bool itemFlag(const QString &item, const QString &property) const;
    QString toolTipTitle(const QString &item) const;

    // Calls a method of the item taking x and y, as a tray host does when the
    // icon is clicked, from a process of its own (gdbus). True when the item
    // answered without an error within timeoutSeconds.
    bool clickItem(const QString &item, const QString &method, int x, int y, int timeoutSeconds = 5) const;

    // An item of the menu that the program exports for hosts that draw it
    // themselves (com.canonical.dbusmenu), as a host reads it after asking
    // to show it.
    struct HostMenuItem
    {
        int id = 0;
        QString label; // "-" for a separator
        QString parentLabel; // "" at the top
        bool hasIcon = false;
    };
    QList<HostMenuItem> hostMenu(const QString &item) const;
    // Chooses an item of that menu, as a host does on a click in it: with
    // Event, or with EventGroup as libdbusmenu's hosts (xfce4-panel) do.
    bool chooseInHostMenu(const QString &item, int id, bool asGroup = false) const;

private:
    bool startDaemon(int userId);
    bool startWatcherProcess();
    bool registerHost();
    QString connectionName() const;

    QTemporaryDir m_folder; // the bus's configuration and socket
    QProcess m_daemon;
    QProcess m_watcher;
    QString m_address;
    QString m_error;
    bool m_connected = false;
};
