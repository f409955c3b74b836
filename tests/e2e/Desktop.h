#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <memory>

// A real X desktop for end-to-end tests: an Xvfb server of its own and,
// when asked, an XEmbed tray host. Everything it starts it also ends.
class Desktop
{
public:
    Desktop();
    ~Desktop();
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    // Starts the X server (and the tray host); false with a reason in error().
    bool start(bool withTrayHost = true);
    // Starts the XEmbed tray host (trayer) on the running desktop and waits
    // for its panel; false with a reason in error().
    // reserveItsSpace: a window manager keeps windows off its 32 pixels at
    // the top of the screen, as off a desktop's panel.
    bool startTrayHost(bool reserveItsSpace = false);
    QString error() const { return m_error; }

    // Uses an X server that runs already (the Xwayland of a Wayland
    // session) instead of a server of its own; false with a reason in error().
    bool attach(const QString &display);

    // Starts a window manager (openbox) on the running desktop and waits
    // until it manages windows; false with a reason in error().
    bool startWindowManager();
    // Starts a program of the desktop (a panel, a settings daemon) in this
    // desktop's environment; false with a reason in error().
    bool startProcess(QProcess &process, const QString &program, const QStringList &arguments);

    // Gives the programs started here a home of their own (HOME and the XDG
    // folders below home), so that nothing of the user's desktop, its panel
    // configuration above all, reaches them. Call before start().
    void setHome(const QString &home);
    QString configHome() const;

    QString display() const { return m_display; }
    // Programs run here see no session bus unless one is set: then they see
    // that one (and a tray icon can go over D-Bus).
    void setSessionBus(const QString &address) { m_sessionBus = address; }
    QProcessEnvironment environment() const;

    // Runs an X tool (xdotool, xwininfo, xprop, import) on this display and
    // returns what it printed; empty when it failed.
    QString tool(const QString &program, const QStringList &arguments) const;

    // Top-level windows of a class that are mapped, by X window id.
    QStringList visibleWindows(const QString &windowClass) const;
    // The window's _NET_WM_WINDOW_TYPE ("POPUP_MENU", "TOOLTIP", "DIALOG", ...).
    QString windowType(const QString &window) const;
    // True for windows placed without a window manager: menus and tooltips.
    bool isOverrideRedirect(const QString &window) const;
    // True when the window's parent is the root window, or the frame of a
    // window manager that manages it.
    bool isTopLevel(const QString &window) const;
    QRect geometry(const QString &window) const;
    // Where the window and its frame are: its own geometry grown by the
    // frame a window manager drew around it.
    QRect frameGeometry(const QString &window) const;
    QString windowName(const QString &window) const;
    // True when the window hands window managers an icon (_NET_WM_ICON).
    bool hasIcon(const QString &window) const;

    // Visible popup menus (override-redirect, not tooltips) of a class.
    QStringList popupMenus(const QString &windowClass) const;

    static QSize screenSize() { return QSize(1024, 768); }
    bool screenshot(const QString &path) const;
    // The whole screen's pixels, 8-bit RGB rows of screenSize().width().
    QByteArray screenImage() const { return windowImage(QStringLiteral("root")); }
    // The window's pixels as the screen shows them; empty when unreadable.
    QByteArray windowImage(const QString &window) const;
    // Waits until the window shows more than one colour and has stopped
    // changing: drawn, and ready for a screenshot.
    bool waitUntilDrawn(const QString &window) const;

private:
    bool startOnce(bool withTrayHost);
    bool waitUntilServerAnswers();
    QString serverState();

    QString m_display;
    QString m_home;
    QString m_sessionBus;
    QString m_error;
    QProcess m_server;
    // What the server said, for the reason of a failed start.
    QTemporaryFile m_serverLog;
    QProcess m_trayHost;
    QProcess m_windowManager;
};
