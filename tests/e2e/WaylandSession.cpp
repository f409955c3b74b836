/*
 * Starts a headless Wayland compositor (weston, sway or gnome-shell) in a temporary folder of its
 * own, as another user through setpriv when one is named, and gives tests its environment,
 * screenshots, input and window list. start() makes the session's folders and hands them to that
 * user, then the compositor's own start routine records the Wayland and X display names it learns
 * (for sway also its IPC socket, then the virtual input helper). sessionEnvironment() passes
 * whatever has been recorded so far to everything started later, so tool(), enter(), grab(),
 * click() and windows() give useful results only after start() has succeeded. The destructor ends
 * the compositor first and the input helper last.
 */
#include "WaylandSession.h"
#include "Processes.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Limit for each wait while the session starts, and for each answer of the input helper.
constexpr int StartTimeoutMs = 20000;

// The session's own folders, below the session's folder.
const QString RuntimeFolder = QStringLiteral("runtime");
const QString HomeFolder = QStringLiteral("home");
// Each entry is "NAME=path below the session's folder": start() makes the path, and
// sessionEnvironment() sets NAME to its absolute form, e.g. XDG_CACHE_HOME becomes
// <folder>/home/.cache.
const QStringList XdgFolders{QStringLiteral("XDG_DATA_HOME=home/.local/share"),
                             QStringLiteral("XDG_STATE_HOME=home/.local/state"),
                             QStringLiteral("XDG_CACHE_HOME=home/.cache")};

// What the tests need of sway: one output of a known size, a bar whose tray
// shows every item, and Xwayland.
QByteArray swayConfiguration()
{
    // The headless output is sized from the class's Width and Height, so screenshots and the input
    // helper's absolute coordinates share one size.
    return "output HEADLESS-1 resolution " + QByteArray::number(WaylandSession::Width) + 'x'
        + QByteArray::number(WaylandSession::Height)
        + " position 0 0\n"
          // At once, and for good: a lazy one ends with its last client, and
          // comes back without the access granted to the tests.
          "xwayland force\n"
          "bar {\n"
          "    position top\n"
          "    tray_output *\n"
          "}\n";
}

// Used to let the test's own effective user into Xwayland; "root" when the account cannot be
// looked up.
QString currentUserName()
{
    const passwd *account = ::getpwuid(::geteuid());
    return account != nullptr ? QString::fromLocal8Bit(account->pw_name) : QStringLiteral("root");
}

// Makes no parent folders, so callers create them first; true only when every byte was written and
// flushed.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

// Every view in a sway tree node and below it.
void collectWindows(const QJsonObject &node, QJsonArray &windows)
{
    // A node with a "pid" counts as a view; its children are still searched, in tiled and then
    // floating order.
    if (node.contains(QLatin1String("pid")))
        windows.append(node);
    for (const char *children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue &child : node.value(QLatin1String(children)).toArray())
            collectWindows(child.toObject(), windows);
    }
}

} // namespace

// Only stores the compositor; nothing runs until start().
WaylandSession::WaylandSession(Compositor compositor)
    : m_compositor(compositor)
{}

WaylandSession::~WaylandSession()
{
    // The compositor ends its bar, its helpers and Xwayland with it; the
    // mouse outlives it, as sway must never be left without one.
    Stop(m_compositorProcess);
    // Stopped after the compositor, for the reason given above.
    Stop(m_input);
    // eval() and grab() open a connection under this name; it is closed only when start() was
    // given a bus address.
    if (!m_busAddress.isEmpty())
        QDBusConnection::disconnectFromBus(QStringLiteral("wayland-session ") + m_busAddress);
}

// With an empty user the ids keep their initial values, and handOver() and asUser() act for the
// current user.
bool WaylandSession::start(const QString &busAddress, const QString &user)
{
    m_busAddress = busAddress;
    m_user = user;
    if (!user.isEmpty()) {
        const passwd *account = ::getpwnam(user.toLocal8Bit().constData());
        if (account == nullptr) {
            m_error = QStringLiteral("no user ") + user;
            return false;
        }
        m_userId = static_cast<int>(account->pw_uid);
        m_groupId = static_cast<int>(account->pw_gid);
    }
    QDir folder(m_folder.path());
    for (const QString &path : {RuntimeFolder, HomeFolder + QStringLiteral("/.config")})
        folder.mkpath(path);
    for (const QString &variable : XdgFolders)
        folder.mkpath(variable.section(QLatin1Char('='), 1));
    // Owner-only access on the runtime folder, as XDG_RUNTIME_DIR requires; set before handOver()
    // so the chown keeps that mode.
    QFile::setPermissions(m_folder.filePath(RuntimeFolder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Xwayland puts its socket there, and creates the folder only as root.
    if (::mkdir("/tmp/.X11-unix", 01777) == 0)
        ::chmod("/tmp/.X11-unix", 01777);
    // Hands over only what exists now; files made later (sway.conf, GNOME's keyfile) are handed
    // over again where they are written.
    if (!handOver(m_folder.path())) {
        m_error = QStringLiteral("cannot hand the session's folder to ") + user;
        return false;
    }
    // Weston leaves the switch and is started after it.
    switch (m_compositor) {
    case Compositor::Sway:
        return startSway();
    case Compositor::GnomeShell:
        return startGnomeShell();
    case Compositor::Weston:
        break;
    }
    return startWeston();
}

// Does nothing when no other user was named. lchown changes symbolic links themselves, not their
// targets; every entry is tried even after a failure, because own() is called before the && test,
// and any failure makes the result false.
bool WaylandSession::handOver(const QString &path) const
{
    if (m_userId < 0)
        return true;
    const auto own = [this](const QString &entry) {
        return ::lchown(QFile::encodeName(entry).constData(), static_cast<uid_t>(m_userId),
                        static_cast<gid_t>(m_groupId))
            == 0;
    };
    bool owned = own(path);
    QDirIterator entries(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        owned = own(entries.next()) && owned;
    return owned;
}

// Built from nothing rather than from the test's environment; display, socket and authority
// variables are added only once start() has learnt them.
QProcessEnvironment WaylandSession::sessionEnvironment() const
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("HOME"), m_folder.filePath(HomeFolder));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.filePath(RuntimeFolder));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.filePath(HomeFolder + QStringLiteral("/.config")));
    for (const QString &variable : XdgFolders)
        environment.insert(variable.section(QLatin1Char('='), 0, 0),
                           m_folder.filePath(variable.section(QLatin1Char('='), 1)));
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    // Indexed by the Compositor value, so its order must follow the enumerators' declaration
    // order.
    const char *const desktops[] = {"weston", "sway", "GNOME"};
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QLatin1String(desktops[static_cast<int>(m_compositor)]));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    if (!m_waylandDisplay.isEmpty())
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_waylandDisplay);
    if (!m_xDisplay.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), m_xDisplay);
    if (!m_systemBusAddress.isEmpty())
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_systemBusAddress);
    if (!m_xAuthority.isEmpty())
        environment.insert(QStringLiteral("XAUTHORITY"), m_xAuthority);
    if (!m_swaySocket.isEmpty())
        environment.insert(QStringLiteral("SWAYSOCK"), m_swaySocket);
    return environment;
}

void WaylandSession::enter(QProcessEnvironment &environment, const QString &qtPlatform, bool withXwayland) const
{
    // Whatever the desktop of the person running the tests put there.
    for (const QString &name : environment.keys()) {
        if (name.startsWith(QLatin1String("XDG_")) || name.startsWith(QLatin1String("QT_"))
            || name.startsWith(QLatin1String("WAYLAND_")) || name == QLatin1String("DESKTOP_SESSION")
            || name == QLatin1String("XAUTHORITY") || name == QLatin1String("SWAYSOCK"))
            environment.remove(name);
    }
    const QProcessEnvironment session = sessionEnvironment();
    for (const QString &name : session.keys()) {
        if (name != QLatin1String("PATH"))
            environment.insert(name, session.value(name));
    }
    if (!qtPlatform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), qtPlatform);
    if (!withXwayland)
        environment.remove(QStringLiteral("DISPLAY"));
}

// Example: uid 1001, gid 1001 and "sway" give setpriv --reuid=1001 --regid=1001 --clear-groups
// sway followed by the arguments.
QStringList WaylandSession::asUser(const QString &program, const QStringList &arguments) const
{
    if (m_userId < 0)
        return QStringList{program} + arguments;
    return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(m_userId),
                       QStringLiteral("--regid=%1").arg(m_groupId), QStringLiteral("--clear-groups"), program}
    + arguments;
}

// Runs the program synchronously as the session's user in the session's environment for up to 15
// seconds, with its errors forwarded; an empty result means it failed, exited non-zero or was
// stopped after the time ran out, which the WaitFor loops use as their test.
QByteArray WaylandSession::tool(const QString &program, const QStringList &arguments) const
{
    const QStringList command = asUser(program, arguments);
    QProcess process;
    process.setProcessEnvironment(sessionEnvironment());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(command.constFirst(), command.mid(1));
    if (!process.waitForFinished(15000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        Stop(process);
        return QByteArray();
    }
    const QByteArray output = process.readAllStandardOutput();
    // Something, so that a tool that prints nothing still says it worked.
    return output.isEmpty() ? QByteArray("\n") : output;
}

// Weston writes its log to the file given by --log, so its own output is discarded.
bool WaylandSession::startWeston()
{
    const QString log = m_folder.filePath(QStringLiteral("compositor.log"));
    m_waylandDisplay = QStringLiteral("wayland-1");
    m_compositorProcess.setProcessEnvironment(sessionEnvironment());
    m_compositorProcess.setProcessChannelMode(QProcess::MergedChannels);
    m_compositorProcess.setStandardOutputFile(QProcess::nullDevice());
    const QStringList command = asUser(
        QStringLiteral("weston"),
        {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--xwayland"),
         QStringLiteral("--socket=") + m_waylandDisplay, QStringLiteral("--width=%1").arg(Width),
         QStringLiteral("--height=%1").arg(Height), QStringLiteral("--no-config"), QStringLiteral("--log=") + log});
    m_compositorProcess.start(command.constFirst(), command.mid(1));
    if (!m_compositorProcess.waitForStarted()) {
        m_error = QStringLiteral("weston did not start: ") + m_compositorProcess.errorString();
        return false;
    }
    // Weston finds a free X display itself and names it in its log.
    const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
    // The wait's result is not checked; whether an X display was found decides.
    WaitFor(
        [&] {
            QFile file(log);
            const auto match =
                listening.match(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
            if (match.hasMatch())
                m_xDisplay = match.captured(1);
            return (match.hasMatch()
                    && QFileInfo::exists(m_folder.filePath(RuntimeFolder + QLatin1Char('/') + m_waylandDisplay)))
                || m_compositorProcess.state() != QProcess::Running;
        },
        StartTimeoutMs);
    if (m_xDisplay.isEmpty()) {
        QFile file(log);
        m_error = QStringLiteral("weston named no X display; it said:\n")
            + QString::fromUtf8(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        return false;
    }
    return true;
}

bool WaylandSession::startSway()
{
    // Written after start()'s handOver(), so it is handed over by itself.
    const QString configuration = m_folder.filePath(QStringLiteral("sway.conf"));
    if (!writeFile(configuration, swayConfiguration()) || !handOver(configuration)) {
        m_error = QStringLiteral("cannot write sway's configuration");
        return false;
    }
    QProcessEnvironment environment = sessionEnvironment();
    // With the headless backend and no libinput devices, the only mouse and keyboard are the
    // virtual ones from startInput().
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    // No GPU here, and none needed.
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    m_compositorProcess.setProcessEnvironment(environment);
    m_compositorProcess.setProcessChannelMode(QProcess::MergedChannels);
    m_compositorProcess.setStandardOutputFile(m_folder.filePath(QStringLiteral("compositor.log")));
    const QStringList command = asUser(QStringLiteral("sway"), {QStringLiteral("-c"), configuration});
    m_compositorProcess.start(command.constFirst(), command.mid(1));
    if (!m_compositorProcess.waitForStarted()) {
        m_error = QStringLiteral("sway did not start: ") + m_compositorProcess.errorString();
        return false;
    }
    const QDir runtime(m_folder.filePath(RuntimeFolder));
    WaitFor(
        [&] {
            // QDir::System is what lists socket files.
            const QStringList sockets = runtime.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
            if (!sockets.isEmpty())
                m_swaySocket = runtime.filePath(sockets.constFirst());
            return !sockets.isEmpty() || m_compositorProcess.state() != QProcess::Running;
        },
        StartTimeoutMs);
    if (m_swaySocket.isEmpty()) {
        QFile file(m_folder.filePath(QStringLiteral("compositor.log")));
        m_error = QStringLiteral("sway never opened its socket; it said:\n")
            + QString::fromUtf8(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        return false;
    }
    // The displays sway chose are in the environment it gives what it runs.
    const QString displays = runtime.filePath(QStringLiteral("displays"));
    // Run by sway through its shell; printenv prints one line per set variable, WAYLAND_DISPLAY
    // first, and the file is written under another name and moved so that it appears only when
    // complete. Example: "wayland-1\n:0\n" yields the two names below.
    const QString record = QStringLiteral("printenv WAYLAND_DISPLAY DISPLAY > %1.new && mv %1.new %1").arg(displays);
    // Repeated until swaymsg succeeds, as the socket may exist before sway answers on it.
    WaitFor(
        [&] {
            return !tool(QStringLiteral("swaymsg"), {QStringLiteral("exec"), record}).isEmpty();
        },
        StartTimeoutMs);
    WaitFor([&] { return QFileInfo::exists(displays); }, StartTimeoutMs);
    QFile file(displays);
    const QStringList names = QString::fromUtf8(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Fewer than two lines when either variable was unset in sway's environment.
    if (names.size() != 2) {
        m_error = QStringLiteral("sway named no Wayland and X display");
        return false;
    }
    m_waylandDisplay = names.at(0);
    m_xDisplay = names.at(1);
    // Xwayland lets in its own user only; the tests' X tools run as this one.
    if (m_userId >= 0 && ::geteuid() != static_cast<uid_t>(m_userId)
        && !WaitFor(
            [this] {
                return !tool(QStringLiteral("xhost"), {QStringLiteral("+si:localuser:") + currentUserName()}).isEmpty();
            },
            StartTimeoutMs)) {
        m_error = QStringLiteral("Xwayland on %1 never let this user in").arg(m_xDisplay);
        return false;
    }
    // Last, as the helper needs the Wayland display and sway's seat.
    return startInput();
}

bool WaylandSession::startInput()
{
    // Given the output's size so its absolute motions map one to one onto screen pixels.
    const QStringList command =
        asUser(QStringLiteral(QUILLBOX_E2E_INPUT), {QString::number(Width), QString::number(Height)});
    m_input.setProcessEnvironment(sessionEnvironment());
    m_input.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_input.start(command.constFirst(), command.mid(1));
    // An empty line writes nothing and only waits for the helper's first answer, which must be
    // "ready".
    if (!m_input.waitForStarted() || !input(QString())) {
        m_error = QStringLiteral("the virtual mouse and keyboard did not start");
        return false;
    }
    return true;
}

// Writes one command and collects output until a newline arrives or the helper ends, at most
// StartTimeoutMs; only exactly "done\n" (or "ready\n" for an empty line) counts, so "error\n", a
// partial line or silence give false.
bool WaylandSession::input(const QString &line) const
{
    if (m_input.state() != QProcess::Running)
        return false;
    if (!line.isEmpty())
        m_input.write(line.toLatin1() + '\n');
    QByteArray said;
    WaitFor(
        [&] {
            m_input.waitForReadyRead(50);
            said += m_input.readAllStandardOutput();
            return said.contains('\n') || m_input.state() != QProcess::Running;
        },
        StartTimeoutMs);
    return said == (line.isEmpty() ? QByteArray("ready\n") : QByteArray("done\n"));
}

bool WaylandSession::startGnomeShell()
{
    QProcessEnvironment environment = sessionEnvironment();
    // No dconf service runs on the test's bus: the settings live in a file
    // of the session's own.
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
    // Quoted for the GVariant array text, e.g. {"a@b", "c@d"} gives ['a@b','c@d'].
    QStringList quoted;
    for (const QString &uuid : m_gnomeExtensions)
        quoted.append(QLatin1Char('\'') + uuid + QLatin1Char('\''));
    const QString settings = m_folder.filePath(HomeFolder + QStringLiteral("/.config/glib-2.0/settings/keyfile"));
    QDir().mkpath(QFileInfo(settings).absolutePath());
    // The whole folder is handed over again, as mkpath just made new folders below home.
    if (!writeFile(settings, "[org/gnome/shell]\nenabled-extensions=[" + quoted.join(QLatin1Char(',')).toUtf8() + "]\n")
        || !handOver(m_folder.path())) {
        m_error = QStringLiteral("cannot write GNOME's settings");
        return false;
    }
    m_waylandDisplay = QStringLiteral("wayland-1");
    m_compositorProcess.setProcessEnvironment(environment);
    m_compositorProcess.setProcessChannelMode(QProcess::MergedChannels);
    m_compositorProcess.setStandardOutputFile(m_folder.filePath(QStringLiteral("compositor.log")));
    // --unsafe-mode lets the Shell's Eval method run scripts, which eval() needs.
    const QStringList command =
        asUser(QStringLiteral("gnome-shell"),
               {QStringLiteral("--headless"), QStringLiteral("--wayland"), QStringLiteral("--wayland-display"),
                m_waylandDisplay, QStringLiteral("--virtual-monitor"), QStringLiteral("%1x%2").arg(Width).arg(Height),
                QStringLiteral("--unsafe-mode")});
    m_compositorProcess.start(command.constFirst(), command.mid(1));
    if (!m_compositorProcess.waitForStarted()) {
        m_error = QStringLiteral("gnome-shell did not start: ") + m_compositorProcess.errorString();
        return false;
    }
    // Up to a minute; eval() yields Undefined, not true, while the Shell is not yet on the bus.
    const bool started = WaitFor(
        [this] {
            return eval(QStringLiteral("!Main.layoutManager._startingUp")) == QJsonValue(true)
                || m_compositorProcess.state() != QProcess::Running;
        },
        60000);
    // Its Xwayland, and the key to it, are in the environment it gives what
    // it starts.
    m_xDisplay = eval(QStringLiteral("imports.gi.GLib.getenv('DISPLAY')")).toString();
    m_xAuthority = eval(QStringLiteral("imports.gi.GLib.getenv('XAUTHORITY')")).toString();
    if (!started || m_xDisplay.isEmpty()) {
        QFile file(m_folder.filePath(QStringLiteral("compositor.log")));
        m_error = QStringLiteral("gnome-shell never got going; it said:\n")
            + QString::fromUtf8(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        return false;
    }
    return true;
}

// Eval answers with a success flag and JSON text; any failure gives Undefined. The named
// connection is created once and found again by name on later calls. Example: "true" becomes
// "[true]", whose first element is true; "\":1\"" gives the string ":1".
QJsonValue WaylandSession::eval(const QString &script) const
{
    QDBusConnection bus =
        QDBusConnection::connectToBus(m_busAddress, QStringLiteral("wayland-session ") + m_busAddress);
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                                       QStringLiteral("org.gnome.Shell"), QStringLiteral("Eval"));
    call << script;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    const QVariantList answer = reply.arguments();
    if (reply.type() != QDBusMessage::ReplyMessage || answer.size() != 2 || !answer.at(0).toBool())
        return QJsonValue(QJsonValue::Undefined);
    // The value comes as JSON text; an array around it reads any kind.
    const QJsonDocument value =
        QJsonDocument::fromJson(QByteArray("[") + answer.at(1).toString().toUtf8() + QByteArray("]"));
    return value.isArray() && !value.array().isEmpty() ? value.array().at(0) : QJsonValue(QJsonValue::Undefined);
}

QImage WaylandSession::grab() const
{
    if (m_compositor == Compositor::GnomeShell) {
        QDBusConnection bus =
            QDBusConnection::connectToBus(m_busAddress, QStringLiteral("wayland-session ") + m_busAddress);
        const QString path = m_folder.filePath(QStringLiteral("screenshot.png"));
        // Removed first so that a failed call gives a null image, not an older screenshot.
        QFile::remove(path);
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("/org/gnome/Shell/Screenshot"),
            QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("Screenshot"));
        // No cursor, no flash, then the file to write.
        call << false << false << path;
        bus.call(call, QDBus::Block, 10000);
        // RGB32 so that changedArea() can compare pixels as QRgb words.
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }
    // grim writes a PPM to standard output; an empty result from tool() gives a null image.
    const QByteArray pixels =
        tool(QStringLiteral("grim"), {QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-")});
    return QImage::fromData(pixels, "PPM").convertToFormat(QImage::Format_RGB32);
}

bool WaylandSession::click(const QPoint &point, const QString &button) const
{
    // point is in output pixels; button is left, right, middle or none, which only moves the
    // pointer.
    return input(QStringLiteral("click %1 %2 %3").arg(point.x()).arg(point.y()).arg(button));
}

bool WaylandSession::keys(const QStringList &keys) const
{
    // Stops at the first key the helper does not handle; keys before it have already been sent.
    for (const QString &key : keys) {
        if (!input(QStringLiteral("key ") + key))
            return false;
    }
    return true;
}

QJsonArray WaylandSession::windows() const
{
    // Asks swaymsg, so meaningful on sway only; when it fails the empty document yields an empty
    // list.
    const QJsonDocument tree = QJsonDocument::fromJson(
        tool(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree"), QStringLiteral("-r")}));
    QJsonArray windows;
    collectWindows(tree.object(), windows);
    return windows;
}

// The bounding box of pixels that differ inside area; images of different sizes count as changed
// all over area, and no difference gives a null QRect. Both must be 32-bit images, as rows are
// read as QRgb. Example: differences at (10,5) and (12,7) give QRect(10,5,3,3).
QRect changedArea(const QImage &before, const QImage &after, const QRect &area)
{
    if (before.size() != after.size())
        return area;
    // Keeps the scan inside the image when area reaches past its edge.
    const QRect within = area.intersected(before.rect());
    QRect changed;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const auto *old = reinterpret_cast<const QRgb *>(before.constScanLine(y));
        const auto *now = reinterpret_cast<const QRgb *>(after.constScanLine(y));
        for (int x = within.left(); x <= within.right(); ++x) {
            if (old[x] != now[x])
                changed |= QRect(x, y, 1, 1);
        }
    }
    return changed;
}
