#pragma once

#include <QImage>
#include <QJsonArray>
#include <QJsonValue>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A Wayland session of its own for end-to-end tests: a headless compositor
// (weston, or sway with its bar) with Xwayland beside it, in a runtime
// folder, home and XDG folders of its own, on a session bus the test gives
// it. Nothing of the desktop of whoever runs the tests reaches it. Everything
// it starts it also ends.
class WaylandSession
{
public:
    enum class Compositor { Weston, Sway, GnomeShell };
    static constexpr int Width = 1024;
    static constexpr int Height = 768;

    explicit WaylandSession(Compositor compositor);
    ~WaylandSession();
    WaylandSession(const WaylandSession &) = delete;
    WaylandSession &operator=(const WaylandSession &) = delete;

    // Starts the compositor as user (sway will not run as root; "" runs it
    // as this process's user) on the session bus at busAddress; false with
    // a reason in error().
    bool start(const QString &busAddress, const QString &user = QString());
    // The system bus the session's programs see (GNOME Shell needs one);
    // set before start().
    void setSystemBus(const QString &address) { m_systemBusAddress = address; }
    // The GNOME Shell extensions enabled from the start, as in a session
    // that had them on at log-in; set before start().
    void setGnomeExtensions(const QStringList &uuids) { m_gnomeExtensions = uuids; }
    QString error() const { return m_error; }

    // Xwayland's X display (":N"), for X tools and X programs.
    QString xDisplay() const { return m_xDisplay; }
    // Puts a program into the session: its displays, bus, runtime folder,
    // home and XDG folders. qtPlatform "" leaves the platform to the program,
    // as a session that sets no QT_QPA_PLATFORM does; without withXwayland
    // the program sees no X display, as in a session that runs no Xwayland.
    void enter(QProcessEnvironment &environment, const QString &qtPlatform, bool withXwayland = true) const;
    // The files of a program run as the session's user must be its own.
    bool handOver(const QString &path) const;

    // Runs a program of the session (swaymsg, grim) as its user and
    // returns what it printed; empty when it failed.
    QByteArray tool(const QString &program, const QStringList &arguments) const;

    // What the output shows (sway only), the pointer drawn in.
    QImage grab() const;
    // Moves the pointer to point and, unless button is "none", clicks
    // ("left", "right", "middle") (sway only).
    bool click(const QPoint &point, const QString &button) const;
    // Presses and releases keys (xkb names: "Escape", "Down", "a") (sway only).
    bool keys(const QStringList &keys) const;
    // Every window sway manages, tiled or floating, as get_tree lists them.
    QJsonArray windows() const;
    // Runs JavaScript in GNOME Shell (which runs in unsafe mode) and returns
    // its value; undefined when it failed.
    QJsonValue eval(const QString &script) const;

private:
    bool startWeston();
    bool startSway();
    bool startGnomeShell();
    bool startInput();
    // Hands the mouse and keyboard a line, and waits until it is done.
    bool input(const QString &line) const;
    QProcessEnvironment sessionEnvironment() const;
    QStringList asUser(const QString &program, const QStringList &arguments) const;

    Compositor m_compositor;
    QTemporaryDir m_folder;
    QString m_busAddress;
    QString m_user;
    int m_userId = -1;
    int m_groupId = -1;
    QString m_waylandDisplay;
    QString m_xDisplay;
    QString m_swaySocket;
    QString m_systemBusAddress;
    QString m_xAuthority;
    QStringList m_gnomeExtensions;
    QString m_error;
    QProcess m_compositorProcess;
    // The session's one mouse and keyboard: a process that clicks and
    // types as it is told.
    mutable QProcess m_input;
};

// The smallest rectangle that holds every pixel in which after differs from
// before, within area; empty when none does.
QRect changedArea(const QImage &before, const QImage &after, const QRect &area);
