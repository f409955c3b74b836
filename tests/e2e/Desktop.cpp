#include "Desktop.h"
#include "Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

constexpr int StartTimeoutMs = 15000;

// A display number no other X server here is using.
int freeDisplayNumber()
{
    for (int number = 90; number < 200; ++number) {
        if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
            && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            return number;
    }
    return -1;
}

} // namespace

Desktop::Desktop() = default;

Desktop::~Desktop()
{
    Stop(m_windowManager);
    Stop(m_trayHost);
    // Xvfb takes a moment to go: wait, so the next test may reuse its number.
    Stop(m_server);
}

QProcessEnvironment Desktop::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    if (!m_sessionBus.isEmpty())
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_sessionBus);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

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

bool Desktop::start(bool withTrayHost)
{
    const int number = freeDisplayNumber();
    if (number < 0) {
        m_error = QStringLiteral("no free display number");
        return false;
    }
    m_display = QStringLiteral(":%1").arg(number);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.setStandardOutputFile(QProcess::nullDevice());
    m_server.start(QStringLiteral("Xvfb"),
                   {m_display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server.waitForStarted()) {
        m_error = QStringLiteral("Xvfb did not start");
        return false;
    }
    bool answered = false;
    for (int waited = 0; waited < StartTimeoutMs && !answered; waited += 50) {
        QProcess probe;
        probe.start(QStringLiteral("xdpyinfo"), {QStringLiteral("-display"), m_display});
        answered = probe.waitForFinished() && probe.exitCode() == 0;
        if (!answered)
            QTest::qWait(50);
    }
    if (!answered) {
        m_error = QStringLiteral("Xvfb never answered on ") + m_display;
        return false;
    }
    if (!withTrayHost)
        return true;

    if (!startProcess(m_trayHost, QStringLiteral("trayer"),
                      {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                       QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                       QStringLiteral("--height"), QStringLiteral("32"), QStringLiteral("--SetDockType"),
                       QStringLiteral("true"), QStringLiteral("--SetPartialStrut"), QStringLiteral("false"),
                       QStringLiteral("--transparent"), QStringLiteral("false")}))
        return false;
    for (int waited = 0; waited < StartTimeoutMs; waited += 50) {
        if (tool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
                .contains(QLatin1String("\"panel\"")))
            return true;
        QTest::qWait(50);
    }
    m_error = QStringLiteral("the tray host never showed its panel");
    return false;
}

bool Desktop::startWindowManager()
{
    // The system's own configuration, not the user's, whatever HOME holds.
    if (!startProcess(m_windowManager, QStringLiteral("openbox"),
                      {QStringLiteral("--config-file"), QStringLiteral("/etc/xdg/openbox/rc.xml"),
                       QStringLiteral("--sm-disable")}))
        return false;
    const bool managing = WaitFor(
        [this] {
            return tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains(QLatin1String("window id"));
        },
        StartTimeoutMs);
    if (!managing)
        m_error = QStringLiteral("openbox never took charge of ") + m_display;
    return managing;
}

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
    const QString found = tool(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                                windowClass});
    return found.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString Desktop::windowType(const QString &window) const
{
    const QString property =
        tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE")});
    const auto match = QRegularExpression(QStringLiteral("_NET_WM_WINDOW_TYPE_(\\w+)")).match(property);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool Desktop::isOverrideRedirect(const QString &window) const
{
    return tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window})
        .contains(QLatin1String("Override Redirect State: yes"));
}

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
    auto number = [&info](const QString &label) {
        const auto match = QRegularExpression(label + QStringLiteral(":\\s+(-?\\d+)")).match(info);
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    };
    return QRect(number(QStringLiteral("Absolute upper-left X")), number(QStringLiteral("Absolute upper-left Y")),
                 number(QStringLiteral("Width")), number(QStringLiteral("Height")));
}

QString Desktop::windowName(const QString &window) const
{
    return tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}).trimmed();
}

bool Desktop::screenshot(const QString &path) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    return process.waitForFinished(30000) && process.exitCode() == 0;
}
