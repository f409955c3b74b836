/*
 * Starts an Xvfb server on a display the server picks itself, optionally a trayer panel as the
 * tray host and an openbox window manager, and builds the environment that programs under test
 * get. Every started process inherits environment(), so setHome and the session bus address must
 * be set before the processes that should see them are started. Windows are inspected by running X
 * command-line tools (xwininfo, xprop, xdotool, ImageMagick's import) through tool() and parsing
 * their text, and any failure reads as empty output. The destructor stops the window manager, the
 * tray host and the server in that order.
 */
#include "Desktop.h"
#include "Processes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Bounds each wait during start-up: the display number, the server's first answer, the tray panel
// and the window manager.
constexpr int StartTimeoutMs = 15000;

// What the X server writes to its -displayfd once it accepts connections:
// the number of the display it found free. "" when it ends or takes too long.
QString readDisplayNumber(int fd)
{
    // Reads in chunks of up to 16 bytes until a newline arrives. For output "1\n" it gives "1". A
    // poll timeout, an error, or end of file when Xvfb exits (it holds the only write end) each
    // give "".
    QByteArray text;
    const QDeadlineTimer deadline(StartTimeoutMs);
    while (!text.contains('\n')) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(deadline.remainingTime()));
        // A signal cut the poll short, so it is tried again with the time that is left.
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return QString();
        char buffer[16];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0)
            return QString();
        text.append(buffer, count);
    }
    return QString::fromLatin1(text.trimmed());
}

} // namespace

Desktop::Desktop() = default;

Desktop::~Desktop()
{
    // The server goes last so that its clients can end while it still answers.
    Stop(m_windowManager);
    Stop(m_trayHost);
    // Xvfb takes a moment to go: wait, so that nothing of it outlives the test.
    Stop(m_server);
}

QProcessEnvironment Desktop::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    // Without WAYLAND_DISPLAY, and with QT_QPA_PLATFORM set to xcb, programs open their windows on
    // this X display and not on a Wayland session.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The test's own session bus is never passed on. A bus reaches programs only when m_sessionBus
    // is set.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    if (!m_sessionBus.isEmpty())
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_sessionBus);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The XDG folders sit under home so that programs read and write nothing of the real user's.
    // setHome creates them.
    if (!m_home.isEmpty()) {
        environment.insert(QStringLiteral("HOME"), m_home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home + QStringLiteral("/.cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + QStringLiteral("/runtime"));
        // Nothing of the session the tests run in: no session manager to
        // register with, no desktop name that would change what a panel loads.
        for (const char *name : {"SESSION_MANAGER", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                                 "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"})
            environment.remove(QString::fromLatin1(name));
        // GTK's accessibility bridge would ask the bus to start a service,
        // which the test's bus does not do.
        environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    }
    return environment;
}

void Desktop::setHome(const QString &home)
{
    m_home = home;
    for (const QString &folder : {QStringLiteral("/.config"), QStringLiteral("/.local/share"),
                                  QStringLiteral("/.cache"), QStringLiteral("/runtime")})
        QDir().mkpath(home + folder);
    // The runtime folder must be owner-only (0700) under the XDG Base Directory rules, and Qt
    // warns about any other mode.
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString Desktop::configHome() const { return m_home + QStringLiteral("/.config"); }

// Each started program gets environment() as it is at the time of the call. Its stderr shows in
// the test log and its stdout is dropped.
bool Desktop::startProcess(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.setProcessEnvironment(environment());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (process.waitForStarted())
        return true;
    m_error = program + QStringLiteral(" did not start: ") + process.errorString();
    return false;
}

// Up to three tries. Between tries both processes are stopped so the next try starts clean, and
// after the last failure m_error holds that try's reason.
bool Desktop::start(bool withTrayHost)
{
    // Seldom, under load, the tray host cannot reach a server that has just
    // named its display; a new server on another display does.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (startOnce(withTrayHost))
            return true;
        qWarning("desktop, attempt %d: %s", attempt, qPrintable(m_error));
        Stop(m_trayHost);
        Stop(m_server);
    }
    return false;
}

bool Desktop::startOnce(bool withTrayHost)
{
    // The server picks a free display itself and names it on a pipe: a
    // number chosen here could be taken by another server before it starts.
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        m_error = QStringLiteral("no pipe for Xvfb");
        return false;
    }
    const int serverEnd = pipe[1];
    // The modifier runs in the child between fork and exec and clears close-on-exec on the write
    // end only, so Xvfb inherits that end and not the read end.
    m_server.setChildProcessModifier([serverEnd] { ::fcntl(serverEnd, F_SETFD, 0); });
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // The log is reopened on each try. Truncate empties what an earlier try wrote, and when it
    // cannot be opened the output is dropped.
    m_serverLog.close();
    m_server.setStandardOutputFile(m_serverLog.open() ? m_serverLog.fileName() : QProcess::nullDevice(),
                                   QIODevice::Truncate);
    // -noreset: an X server resets when its last client leaves, refusing
    // connections meanwhile and putting the pointer back in the middle. A
    // desktop without a tray host may have no client between two programs.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QString::number(serverEnd), QStringLiteral("-screen"),
                    QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(screenSize().width()).arg(screenSize().height()),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    ::close(serverEnd);
    // The number is read only from a server that has started. The read end is closed either way.
    const bool started = m_server.waitForStarted();
    const QString number = started ? readDisplayNumber(pipe[0]) : QString();
    ::close(pipe[0]);
    if (!started) {
        m_error = QStringLiteral("Xvfb did not start");
        return false;
    }
    if (number.isEmpty()) {
        m_error = QStringLiteral("Xvfb named no display") + serverState();
        return false;
    }
    // A number of "3" gives the display ":3".
    m_display = QLatin1Char(':') + number;
    // Naming its display does not yet mean it accepts every client, so xdpyinfo has to succeed
    // first.
    if (!waitUntilServerAnswers()) {
        m_error += serverState();
        return false;
    }
    return !withTrayHost || startTrayHost();
}

bool Desktop::startTrayHost(bool reserveItsSpace)
{
    // A 32-pixel dock along the top right edge. reserveItsSpace decides whether it sets a partial
    // strut that keeps other windows out of its strip.
    if (!startProcess(m_trayHost, QStringLiteral("trayer"),
                      {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                       QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                       QStringLiteral("--height"), QStringLiteral("32"), QStringLiteral("--SetDockType"),
                       QStringLiteral("true"), QStringLiteral("--SetPartialStrut"),
                       reserveItsSpace ? QStringLiteral("true") : QStringLiteral("false"),
                       QStringLiteral("--transparent"), QStringLiteral("false")}))
        return false;
    // Polls every 50 ms, and gives up early when trayer ends. The panel counts as shown once a
    // window named "panel" is in the root's tree.
    for (int waited = 0; waited < StartTimeoutMs && m_trayHost.state() == QProcess::Running; waited += 50) {
        if (tool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
                .contains(QLatin1String("\"panel\"")))
            return true;
        QTest::qWait(50);
    }
    m_error = QStringLiteral("the tray host never showed its panel on ") + m_display + serverState();
    return false;
}

// Uses a server started elsewhere instead of Xvfb. It succeeds once that display answers.
bool Desktop::attach(const QString &display)
{
    m_display = display;
    return waitUntilServerAnswers();
}

bool Desktop::waitUntilServerAnswers()
{
    bool answered = false;
    for (int waited = 0; waited < StartTimeoutMs && !answered; waited += 50) {
        QProcess probe;
        // The display is passed explicitly, so the probe does not need environment().
        probe.start(QStringLiteral("xdpyinfo"), {QStringLiteral("-display"), m_display});
        answered = probe.waitForFinished() && probe.exitCode() == 0;
        if (!answered)
            QTest::qWait(50);
    }
    if (!answered)
        m_error = QStringLiteral("no X server answered on ") + m_display;
    return answered;
}

bool Desktop::startWindowManager()
{
    // Now and then openbox ends at once with status 1, without a word, on a
    // server that answers everything else; started again, it takes charge.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // The system's own configuration, not the user's, whatever HOME holds.
        if (!startProcess(m_windowManager, QStringLiteral("openbox"),
                          {QStringLiteral("--config-file"), QStringLiteral("/etc/xdg/openbox/rc.xml"),
                           QStringLiteral("--sm-disable")}))
            return false;
        // A window manager that follows EWMH sets _NET_SUPPORTING_WM_CHECK on the root when it
        // takes charge. The check also ends as soon as openbox exits, so an early failure does not
        // use up the full 15 s.
        const bool managing = WaitFor(
            [this] {
                return m_windowManager.state() != QProcess::Running
                    || tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                           .contains(QLatin1String("window id"));
            },
            StartTimeoutMs);
        // Checked again because the wait above also returns true when openbox has ended.
        if (managing && m_windowManager.state() == QProcess::Running)
            return true;
        m_error = QStringLiteral("openbox never took charge of ") + m_display
            + (m_windowManager.state() == QProcess::Running
                   ? QStringLiteral(" (it runs)")
                   : QStringLiteral(" (it ended with %1)").arg(m_windowManager.exitCode()));
        qWarning("window manager, attempt %d: %s", attempt, qPrintable(m_error));
        Stop(m_windowManager);
    }
    return false;
}

// Reads the whole server log from its start on every call. It is appended to error messages.
QString Desktop::serverState()
{
    const QString running =
        m_server.state() == QProcess::Running ? QStringLiteral("; Xvfb runs") : QStringLiteral("; Xvfb has ended");
    m_serverLog.seek(0);
    return running + QStringLiteral(", it said:\n") + QString::fromLocal8Bit(m_serverLog.readAll());
}

// A timeout, a crash or a non-zero exit all give "". Callers take that to mean absent, false or 0.
QString Desktop::tool(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    if (!process.waitForFinished(15000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList Desktop::visibleWindows(const QString &windowClass) const
{
    const QString found =
        tool(QStringLiteral("xdotool"),
             {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"), windowClass});
    // xdotool prints one window id per line.
    return found.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList Desktop::popupMenus(const QString &windowClass) const
{
    QStringList menus;
    for (const QString &window : visibleWindows(windowClass)) {
        // Qt and GTK alike place their popup menus themselves.
        if (isTopLevel(window) && isOverrideRedirect(window) && windowType(window) != QLatin1String("TOOLTIP"))
            menus.append(window);
    }
    return menus;
}

QString Desktop::windowType(const QString &window) const
{
    const QString property =
        tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE")});
    // From "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_POPUP_MENU" this takes "POPUP_MENU",
    // only the first type listed. No property gives "".
    const auto match = QRegularExpression(QStringLiteral("_NET_WM_WINDOW_TYPE_(\\w+)")).match(property);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool Desktop::isOverrideRedirect(const QString &window) const
{
    return tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window})
        .contains(QLatin1String("Override Redirect State: yes"));
}

// A window counts as top level when its parent is the root, or when the window manager has
// reparented it into a frame.
bool Desktop::isTopLevel(const QString &window) const
{
    const QString info = tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window, QStringLiteral("-children")});
    if (QRegularExpression(QStringLiteral("Parent window id: \\S+ \\(the root window\\)")).match(info).hasMatch())
        return true;
    // A window manager marks the windows it puts into its frames.
    return tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_STATE")})
        .contains(QLatin1String("window state:"));
}

QRect Desktop::geometry(const QString &window) const
{
    const QString info = tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    // A label that is missing gives 0, so a vanished window gives an empty rectangle at 0,0.
    auto number = [&info](const QString &label) {
        const auto match = QRegularExpression(label + QStringLiteral(":\\s+(-?\\d+)")).match(info);
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    };
    return QRect(number(QStringLiteral("Absolute upper-left X")), number(QStringLiteral("Absolute upper-left Y")),
                 number(QStringLiteral("Width")), number(QStringLiteral("Height")));
}

// _NET_FRAME_EXTENTS lists left, right, top, bottom, and QMargins takes left, top, right, bottom,
// hence the order 1, 3, 2, 4. For "= 1, 1, 20, 1" around 100,100 300x200, the frame is 99,80
// 302x221. An unframed window gives its own geometry.
QRect Desktop::frameGeometry(const QString &window) const
{
    const QString extents =
        tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    const auto match = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    const QMargins frame = match.hasMatch() ? QMargins(match.captured(1).toInt(), match.captured(3).toInt(),
                                                       match.captured(2).toInt(), match.captured(4).toInt())
                                            : QMargins();
    return geometry(window).marginsAdded(frame);
}

QString Desktop::windowName(const QString &window) const
{
    // trimmed drops xdotool's newline.
    return tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}).trimmed();
}

bool Desktop::hasIcon(const QString &window) const
{
    // -len 8 keeps xprop from printing every pixel. Its description of an icon, which begins with
    // "Icon (", is enough.
    return tool(QStringLiteral("xprop"),
                {QStringLiteral("-id"), window, QStringLiteral("-len"), QStringLiteral("8"),
                 QStringLiteral("_NET_WM_ICON")})
        .contains(QLatin1String("Icon ("));
}

bool Desktop::screenshot(const QString &path) const
{
    // import does not create folders, so the path's folder is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

QByteArray Desktop::windowImage(const QString &window) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    // rgb:- writes the raw pixels to stdout as three 8-bit bytes each, with no header, in the
    // order RGB.
    process.start(
        QStringLiteral("import"),
        {QStringLiteral("-window"), window, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

bool Desktop::waitUntilDrawn(const QString &window) const
{
    QByteArray previous;
    return WaitFor(
        [&] {
            const QByteArray image = windowImage(window);
            bool oneColour = true;
            // Each byte is compared with the same channel of the first pixel, so (10,20,30)
            // repeated across the window counts as one colour, as does a window not yet painted.
            for (qsizetype i = 3; i < image.size() && oneColour; ++i)
                oneColour = image[i] == image[i % 3];
            // Drawn means two captures in a row match, are not empty and are not a single colour.
            const bool steady = !image.isEmpty() && !oneColour && image == previous;
            previous = image;
            return steady;
        },
        10000);
}
