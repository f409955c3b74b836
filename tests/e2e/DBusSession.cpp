/*
 * Runs a private dbus-daemon for an end-to-end test, connects this process to it under its own
 * named Qt connection, and can start a StatusNotifierItem watcher on it and register this process
 * as a host with it. start must succeed before any query, because every query opens the connection
 * by connectionName(), which depends on the address read from the daemon. The queries read the
 * watcher's and the items' properties through the shared property() helper, and they walk an
 * item's exported menu tree. Clicks and menu group events are sent through separate gdbus
 * processes that get the bus address in their environment. The watcher and the daemon run as child
 * processes that the destructor stops.
 */
#include "DBusSession.h"
#include "Processes.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <functional>

#include <unistd.h>

namespace {

// Used for anything that must appear once at start-up: the daemon's address, the watcher's name
// and its first answer.
constexpr int StartTimeoutMs = 15000;
// Bound on each blocking call made on the bus connection.
constexpr int CallTimeoutMs = 5000;

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString ItemPath = QStringLiteral("/StatusNotifierItem");
const QString MenuInterface = QStringLiteral("com.canonical.dbusmenu");

// A bus like the desktop's session bus, minus service activation: nothing
// runs on it that the test did not start itself (Qt would otherwise wake the
// accessibility bus). Any user may connect who can reach the socket's folder.
QByteArray busConfiguration(const QString &socketDirectory)
{
    // unix:dir makes the daemon create its socket inside socketDirectory, so whoever may enter
    // that folder may connect. The allow user rule lets every uid in once there.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:dir="
        + socketDirectory.toUtf8()
        + "</listen>\n"
          "  <auth>EXTERNAL</auth>\n"
          "  <policy context=\"default\">\n"
          "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
          "    <allow eavesdrop=\"true\"/>\n"
          "    <allow own=\"*\"/>\n"
          "    <allow user=\"*\"/>\n"
          "  </policy>\n"
          "</busconfig>\n";
}

// Fetches one property through org.freedesktop.DBus.Properties.Get and unwraps the variant the
// reply carries. An error reply, a timeout or an empty reply gives an invalid QVariant, so callers
// get false from toBool and "" from toString.
QVariant property(const QDBusConnection &bus, const QString &service, const QString &path, const QString &interface,
                  const QString &name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << interface << name;
    const QDBusMessage reply = bus.call(get, QDBus::Block, CallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
}

} // namespace

DBusSession::DBusSession() = default;

// The connection goes first, then the watcher, then the daemon, so that nothing still talks to a
// bus that is going away.
DBusSession::~DBusSession()
{
    if (m_connected)
        QDBusConnection::disconnectFromBus(connectionName());
    Stop(m_watcher);
    Stop(m_daemon);
}

// Appending the address keeps two sessions in one test process from sharing a Qt named connection.
QString DBusSession::connectionName() const { return QStringLiteral("quillbox-e2e-host ") + m_address; }

bool DBusSession::start(bool withWatcher, int userId)
{
    // The watcher starts only when the daemon started, because it needs m_address.
    return startDaemon(userId) && (!withWatcher || startWatcher());
}

bool DBusSession::startWatcher() { return startWatcherProcess() && registerHost(); }

// Order matters: the folder must be handed over before the daemon creates its socket in it, and
// the configuration must be written before the daemon reads it.
bool DBusSession::startDaemon(int userId)
{
    // The socket's folder is the only door: the bus lets in whoever passes it.
    if (userId >= 0
        && ::chown(QFile::encodeName(m_folder.path()).constData(), static_cast<uid_t>(userId), static_cast<gid_t>(-1))
            != 0) {
        m_error = QStringLiteral("cannot hand the bus's folder to user %1").arg(userId);
        return false;
    }
    const QString configuration = m_folder.filePath(QStringLiteral("bus.conf"));
    QFile file(configuration);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(busConfiguration(m_folder.path())) < 0) {
        m_error = QStringLiteral("cannot write the bus configuration");
        return false;
    }
    file.close();

    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // --nofork keeps the daemon as this QProcess's child so it can be stopped, and --print-address
    // writes the address as one line on stdout.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + configuration, QStringLiteral("--nofork"),
                    QStringLiteral("--print-address")});
    if (!m_daemon.waitForStarted()) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return false;
    }
    QByteArray printed;
    // Output may arrive in pieces, so it is gathered until a full line is in or the daemon has
    // ended. The result of WaitFor is not used: the address check below decides.
    WaitFor(
        [&] {
            m_daemon.waitForReadyRead(50);
            printed += m_daemon.readAllStandardOutput();
            return printed.contains('\n') || m_daemon.state() == QProcess::NotRunning;
        },
        StartTimeoutMs);
    // Only the first line counts, trimmed of its newline.
    m_address = QString::fromUtf8(printed.left(printed.indexOf('\n'))).trimmed();
    if (m_address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon printed no address");
        return false;
    }
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, connectionName());
    // Set before the check so that the destructor also removes the named connection when
    // connecting failed.
    m_connected = true;
    if (!bus.isConnected()) {
        m_error = QStringLiteral("cannot connect to ") + m_address + QStringLiteral(": ") + bus.lastError().message();
        return false;
    }
    return true;
}

bool DBusSession::startWatcherProcess()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the watcher at this bus instead of the desktop's session bus.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    m_watcher.setProcessEnvironment(environment);
    m_watcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_watcher.setStandardOutputFile(QProcess::nullDevice());
    m_watcher.start(QStringLiteral("status-notifier-watcher"), {});
    if (!m_watcher.waitForStarted()) {
        m_error = QStringLiteral("status-notifier-watcher did not start: ") + m_watcher.errorString();
        return false;
    }
    // Once the process starts it still has to connect and claim its name, which takes time.
    if (!waitForName(WatcherService, StartTimeoutMs)) {
        m_error = QStringLiteral("the watcher never took its name on the bus");
        return false;
    }
    return true;
}

bool DBusSession::hasName(const QString &name) const
{
    // A failed call gives a QDBusReply whose value() is false.
    return QDBusConnection(connectionName()).interface()->isServiceRegistered(name).value();
}

bool DBusSession::waitForName(const QString &name, int timeoutMs) const
{
    return WaitFor([&] { return hasName(name); }, timeoutMs);
}

// Every connection holds a unique name, so listing all names and asking the bus for each owner's
// pid finds any process that is connected, including one that has claimed no well-known name.
bool DBusSession::hasConnectionOf(qint64 pid) const
{
    const QDBusConnection bus = QDBusConnection(connectionName());
    const QStringList names = bus.interface()->registeredServiceNames().value();
    return std::any_of(names.cbegin(), names.cend(), [&](const QString &name) {
        const QDBusReply<uint> owner = bus.interface()->servicePid(name);
        return owner.isValid() && owner.value() == pid;
    });
}

bool DBusSession::registerHost()
{
    // Uses the connection that startDaemon opened, which is looked up by its name.
    QDBusConnection bus = QDBusConnection(connectionName());
    // Watchers may drop a host whose name has no owner, so the name is ours.
    const QString host = QStringLiteral("org.kde.StatusNotifierHost-%1").arg(QCoreApplication::applicationPid());
    if (!bus.registerService(host)) {
        m_error = QStringLiteral("cannot own ") + host;
        return false;
    }
    QDBusMessage registration = QDBusMessage::createMethodCall(WatcherService, WatcherPath, WatcherService,
                                                               QStringLiteral("RegisterStatusNotifierHost"));
    registration << host;
    // A watcher can own its name a moment before it answers calls.
    QDBusMessage reply;
    // Each try keeps its reply in reply, so after a timeout the last error is the one reported.
    WaitFor(
        [&] {
            return (reply = bus.call(registration, QDBus::Block, CallTimeoutMs)).type() == QDBusMessage::ReplyMessage;
        },
        StartTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        m_error = QStringLiteral("RegisterStatusNotifierHost failed: ") + reply.errorName() + QLatin1Char(' ')
            + reply.errorMessage();
        return false;
    }
    // The registration counts only when the watcher's own property confirms it.
    if (!property(bus, WatcherService, WatcherPath, WatcherService, QStringLiteral("IsStatusNotifierHostRegistered"))
             .toBool()) {
        m_error = QStringLiteral("the watcher does not report the host");
        return false;
    }
    return true;
}

bool DBusSession::hasWatcher() const
{
    // The same as hasName(WatcherService).
    return QDBusConnection(connectionName()).interface()->isServiceRegistered(WatcherService).value();
}

bool DBusSession::hasHost() const
{
    return property(QDBusConnection(connectionName()), WatcherService, WatcherPath, WatcherService,
                    QStringLiteral("IsStatusNotifierHostRegistered"))
        .toBool();
}

QStringList DBusSession::registeredItems() const
{
    return property(QDBusConnection(connectionName()), WatcherService, WatcherPath, WatcherService,
                    QStringLiteral("RegisteredStatusNotifierItems"))
        .toStringList();
}

// Gives the first item whose owning process is pid, or "" when there is none. Watcher entries are
// reduced to their bus name, so the item is addressed by that name.
QString DBusSession::itemOf(qint64 pid) const
{
    const QDBusConnection bus = QDBusConnection(connectionName());
    for (const QString &entry : registeredItems()) {
        // Some watchers list "service/path", others the service alone.
        const QString service = entry.section(QLatin1Char('/'), 0, 0);
        const QDBusReply<uint> owner = bus.interface()->servicePid(service);
        if (owner.isValid() && owner.value() == pid)
            return service;
    }
    return QString();
}

QString DBusSession::waitForItemOf(qint64 pid, int timeoutMs) const
{
    QString item;
    // After a timeout item holds the last, empty, answer.
    WaitFor([&] { return !(item = itemOf(pid)).isEmpty(); }, timeoutMs);
    return item;
}

// Menu is an object path, which QVariant::toString does not turn into text, so its path is taken
// directly. Every other property goes through toString, and an error gives "".
QString DBusSession::itemText(const QString &item, const QString &name) const
{
    const QVariant value = property(QDBusConnection(connectionName()), item, ItemPath, ItemInterface, name);
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return qvariant_cast<QDBusObjectPath>(value).path();
    return value.toString();
}

bool DBusSession::itemFlag(const QString &item, const QString &name) const
{
    return property(QDBusConnection(connectionName()), item, ItemPath, ItemInterface, name).toBool();
}

// ToolTip is a D-Bus structure, so it arrives as an unparsed QDBusArgument and is read field by
// field. Anything else, an error included, gives "".
QString DBusSession::toolTipTitle(const QString &item) const
{
    const QVariant value =
        property(QDBusConnection(connectionName()), item, ItemPath, ItemInterface, QStringLiteral("ToolTip"));
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return QString();
    // (icon name, icon pixmaps a(iiay), title, description)
    const QDBusArgument toolTip = qvariant_cast<QDBusArgument>(value);
    QString iconName;
    QString title;
    QString description;
    toolTip.beginStructure();
    toolTip >> iconName;
    // The pixmap array sits before the title in the structure and has to be read through to reach
    // it. Its contents are dropped.
    toolTip.beginArray();
    while (!toolTip.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        toolTip.beginStructure();
        toolTip >> width >> height >> pixels;
        toolTip.endStructure();
    }
    toolTip.endArray();
    toolTip >> title >> description;
    toolTip.endStructure();
    return title;
}

// The item's address is its bus name and the fixed ItemPath. gdbus reads the bus address from
// DBUS_SESSION_BUS_ADDRESS and turns x and y into the two integer arguments.
bool DBusSession::clickItem(const QString &item, const QString &method, int x, int y, int timeoutSeconds) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    QProcess gdbus;
    gdbus.setProcessEnvironment(environment);
    gdbus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gdbus.setStandardOutputFile(QProcess::nullDevice());
    gdbus.start(QStringLiteral("gdbus"),
                {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), item,
                 QStringLiteral("--object-path"), ItemPath, QStringLiteral("--timeout"),
                 QString::number(timeoutSeconds), QStringLiteral("--method"), ItemInterface + QLatin1Char('.') + method,
                 QString::number(x), QString::number(y)});
    // This allows 10 s beyond gdbus's own call timeout, so gdbus normally gives up first and
    // reports it. With the default of 5 the wait is 15000 ms, and a gdbus still running after that
    // is stopped and counts as failure.
    if (!gdbus.waitForFinished((timeoutSeconds + 10) * 1000)) {
        Stop(gdbus);
        return false;
    }
    return gdbus.exitStatus() == QProcess::NormalExit && gdbus.exitCode() == 0;
}

namespace {

// Reads one (ia{sv}av) layout item and, depth first, the items under it.
void readLayout(const QDBusArgument &argument, const QString &parentLabel, QList<DBusSession::HostMenuItem> &items)
{
    // Id 0 is the menu's root. It is not listed, and its children get "" as their parent label, so
    // a tree of root, File (1) and Open (2) under File gives File with parent "" and Open with
    // parent "File".
    DBusSession::HostMenuItem item;
    QVariantMap properties;
    argument.beginStructure();
    argument >> item.id >> properties;
    item.label = properties.value(QStringLiteral("type")).toString() == QLatin1String("separator")
        ? QStringLiteral("-")
        : properties.value(QStringLiteral("label")).toString();
    item.parentLabel = parentLabel;
    // An item has an icon only when it carries icon pixels. An icon named by the item's other
    // properties does not count.
    item.hasIcon = !properties.value(QStringLiteral("icon-data")).toByteArray().isEmpty();
    const bool isRoot = item.id == 0;
    if (!isRoot)
        items.append(item);
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // Each child is a variant that wraps a nested structure of the same form, which is read by
        // the recursive call.
        readLayout(qvariant_cast<QDBusArgument>(child.variant()), isRoot ? QString() : item.label, items);
    }
    argument.endArray();
    argument.endStructure();
}

} // namespace

// Any failed call gives an empty list, the same result as a menu with no items.
QList<DBusSession::HostMenuItem> DBusSession::hostMenu(const QString &item) const
{
    const QDBusConnection bus = QDBusConnection(connectionName());
    const QString menuPath = itemText(item, QStringLiteral("Menu"));
    QDBusMessage aboutToShow =
        QDBusMessage::createMethodCall(item, menuPath, MenuInterface, QStringLiteral("AboutToShow"));
    // AboutToShow on the root, id 0, lets the program fill or update its menu before the layout is
    // read.
    aboutToShow << 0;
    if (bus.call(aboutToShow, QDBus::Block, CallTimeoutMs).type() != QDBusMessage::ReplyMessage)
        return {};
    QDBusMessage getLayout = QDBusMessage::createMethodCall(item, menuPath, MenuInterface, QStringLiteral("GetLayout"));
    // Parent 0, recursion depth -1 for every level, and an empty property list, which asks for all
    // properties.
    getLayout << 0 << -1 << QStringList();
    const QDBusMessage reply = bus.call(getLayout, QDBus::Block, CallTimeoutMs);
    // The reply is (revision, layout), and only the layout is read.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return {};
    QList<HostMenuItem> items;
    readLayout(qvariant_cast<QDBusArgument>(reply.arguments().at(1)), QString(), items);
    return items;
}

bool DBusSession::chooseInHostMenu(const QString &item, int id, bool asGroup) const
{
    const QDBusConnection bus = QDBusConnection(connectionName());
    const QString menuPath = itemText(item, QStringLiteral("Menu"));
    if (!asGroup) {
        QDBusMessage event =
            QDBusMessage::createMethodCall(item, menuPath, MenuInterface, QStringLiteral("Event"));
        // Event takes (id, event name, variant data, timestamp). The data is a variant holding 0
        // and the timestamp is 0.
        event << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
        return bus.call(event, QDBus::Block, CallTimeoutMs).type() == QDBusMessage::ReplyMessage;
    }
    // The group's a(isvu) is easiest to write as text.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    QProcess gdbus;
    gdbus.setProcessEnvironment(environment);
    gdbus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The argument is GVariant text. For id 5 it reads [(5, 'clicked', <0>, uint32 0)], a single
    // event in the group. stdout is not redirected because the reply is read from it.
    gdbus.start(QStringLiteral("gdbus"),
                {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), item,
                 QStringLiteral("--object-path"), menuPath, QStringLiteral("--method"),
                 MenuInterface + QStringLiteral(".EventGroup"),
                 QStringLiteral("[(%1, 'clicked', <0>, uint32 0)]").arg(id)});
    // Twice the call bound, 10000 ms. On overrun gdbus is stopped and the choice counts as failed.
    if (!gdbus.waitForFinished(CallTimeoutMs * 2)) {
        Stop(gdbus);
        return false;
    }
    // No id errors: "([],)".
    return gdbus.exitCode() == 0 && gdbus.readAllStandardOutput().trimmed() == "(@ai [],)";
}
