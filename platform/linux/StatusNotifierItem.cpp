#include "platform/StatusNotifierItem.h"

#include "platform/linux/DBusMenu.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QtEndian>

namespace quillbox::platform {

// One picture of the icon as the protocol sends it: ARGB, 32 bits a pixel,
// in network byte order.
struct SniIconPixmap
{
    int width = 0;
    int height = 0;
    QByteArray bytes;
};
using SniIconPixmapList = QList<SniIconPixmap>;

struct SniToolTip
{
    QString iconName;
    SniIconPixmapList pixmaps;
    QString title;
    QString description;
};

} // namespace quillbox::platform

Q_DECLARE_METATYPE(quillbox::platform::SniIconPixmap)
Q_DECLARE_METATYPE(quillbox::platform::SniToolTip)

namespace quillbox::platform {

QDBusArgument &operator<<(QDBusArgument &argument, const SniIconPixmap &pixmap)
{
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.bytes;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SniIconPixmap &pixmap)
{
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.bytes;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const SniToolTip &toolTip)
{
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.pixmaps << toolTip.title << toolTip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SniToolTip &toolTip)
{
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.pixmaps >> toolTip.title >> toolTip.description;
    argument.endStructure();
    return argument;
}

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString ItemPath = QStringLiteral("/StatusNotifierItem");
const QString MenuPath = QStringLiteral("/MenuBar");
// GNOME Shell's AppIndicator extension serves the watcher from the shell.
const QString GnomeShellService = QStringLiteral("org.gnome.Shell");
constexpr int RegistrationAttempts = 25;
constexpr int RegistrationRetryMs = 200;
// Hosts scale what they get; larger pictures only cost bytes on the bus.
constexpr int LargestPixmap = 64;

SniIconPixmapList pixmapsOf(const QIcon &icon)
{
    SniIconPixmapList pixmaps;
    const QList<QSize> sizes = icon.availableSizes();
    for (const QSize &size : sizes) {
        if (size.width() > LargestPixmap)
            continue;
        const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        SniIconPixmap pixmap{image.width(), image.height(), QByteArray()};
        pixmap.bytes.resize(qsizetype(image.width()) * image.height() * 4);
        auto *out = reinterpret_cast<quint32 *>(pixmap.bytes.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                *out++ = qToBigEndian(line[x]);
        }
        pixmaps.append(pixmap);
    }
    return pixmaps;
}

} // namespace

// What the bus sees at ItemPath: the protocol's properties and methods,
// forwarded to the item.
class SniInterface : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ emptyText)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QString IconName READ emptyText)
    Q_PROPERTY(quillbox::platform::SniIconPixmapList IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyText)
    Q_PROPERTY(quillbox::platform::SniIconPixmapList OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ emptyText)
    Q_PROPERTY(quillbox::platform::SniIconPixmapList AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ emptyText)
    Q_PROPERTY(quillbox::platform::SniToolTip ToolTip READ toolTip)

public:
    SniInterface(StatusNotifierItem *item, const QIcon &icon, const QString &title)
        : QObject(item)
        , m_item(item)
        , m_icon(icon)
        , m_title(title)
    {}

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QCoreApplication::applicationName().toLower(); }
    QString title() const { return m_title; }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString emptyText() const { return QString(); }
    QDBusObjectPath menu() const { return QDBusObjectPath(MenuPath); }
    bool itemIsMenu() const { return m_itemIsMenu; }
    void setItemIsMenu(bool itemIsMenu) { m_itemIsMenu = itemIsMenu; }
    SniIconPixmapList iconPixmap() const
    {
        // Made at the first host's asking, not before the program is up.
        if (m_pixmaps.isEmpty())
            m_pixmaps = pixmapsOf(m_icon);
        return m_pixmaps;
    }
    SniIconPixmapList noPixmaps() const { return {}; }
    SniToolTip toolTip() const { return {QString(), {}, m_title, QString()}; }

public slots:
    Q_SCRIPTABLE void Activate(int x, int y)
    {
        // An item that says it is a menu has it shown by the host, which
        // may still send Activate (GNOME's extension does on a double
        // click, its own menu open): a second menu would open behind it.
        if (!m_itemIsMenu)
            emit m_item->activated(QPoint(x, y));
    }
    Q_SCRIPTABLE void SecondaryActivate(int x, int y) { emit m_item->secondaryActivated(QPoint(x, y)); }
    Q_SCRIPTABLE void ContextMenu(int x, int y) { emit m_item->contextMenuRequested(QPoint(x, y)); }
    Q_SCRIPTABLE void Scroll(int delta, const QString &orientation)
    {
        Q_UNUSED(delta);
        Q_UNUSED(orientation);
    }
    Q_SCRIPTABLE void ProvideXdgActivationToken(const QString &token) { Q_UNUSED(token); }

signals:
    Q_SCRIPTABLE void NewTitle();
    Q_SCRIPTABLE void NewIcon();
    Q_SCRIPTABLE void NewToolTip();
    Q_SCRIPTABLE void NewStatus(const QString &status);

private:
    StatusNotifierItem *m_item;
    QIcon m_icon;
    QString m_title;
    bool m_itemIsMenu = false;
    mutable SniIconPixmapList m_pixmaps;
};

class StatusNotifierItem::Private
{
public:
    QDBusConnection bus = QDBusConnection::sessionBus();
    QString service;
    SniInterface *item = nullptr;
    DBusMenu *menu = nullptr;
    QDBusServiceWatcher *watcher = nullptr;
    bool shown = false;
};

StatusNotifierItem::StatusNotifierItem(const QIcon &icon, const QString &title, QMenu *menu,
                                       std::function<void()> prepareMenu, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    qDBusRegisterMetaType<SniIconPixmap>();
    qDBusRegisterMetaType<SniIconPixmapList>();
    // The properties name the list by its alias, which Qt D-Bus finds only
    // by name.
    qRegisterMetaType<SniIconPixmapList>("quillbox::platform::SniIconPixmapList");
    qDBusRegisterMetaType<SniToolTip>();
    d->service = QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(QCoreApplication::applicationPid());
    d->item = new SniInterface(this, icon, title);
    d->menu = new DBusMenu(
        menu, std::move(prepareMenu), [this](QAction *item) { emit menuItemChosen(item); }, this);
    d->watcher = new QDBusServiceWatcher(WatcherService, d->bus, QDBusServiceWatcher::WatchForRegistration, this);
    // A panel that starts, or starts again, lists only the items that
    // register after it.
    connect(d->watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        if (d->shown)
            show();
        emit watcherAppeared();
    });
}

StatusNotifierItem::~StatusNotifierItem() { hide(); }

bool StatusNotifierItem::watcherPresent()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()->isServiceRegistered(WatcherService).value();
}

bool StatusNotifierItem::show()
{
    if (!d->bus.isConnected())
        return false;
    if (!d->shown) {
        const auto contents = QDBusConnection::ExportScriptableContents | QDBusConnection::ExportAllProperties;
        if (!d->bus.registerObject(ItemPath, d->item, contents) || !d->bus.registerObject(MenuPath, d->menu, contents)
            || !d->bus.registerService(d->service)) {
            hide();
            return false;
        }
        d->shown = true;
    }
    // Hosts that draw no menu of their own at a click are told the item is
    // a menu: GNOME's extension, and every host when the program runs on
    // Wayland, where it cannot place a menu of its own.
    const QString watcherOwner = d->bus.interface()->serviceOwner(WatcherService).value();
    const bool gnomeShell =
        !watcherOwner.isEmpty() && watcherOwner == d->bus.interface()->serviceOwner(GnomeShellService).value();
    d->item->setItemIsMenu(gnomeShell || QGuiApplication::platformName() == QLatin1String("wayland"));
    registerWithWatcher(RegistrationAttempts);
    return true;
}

void StatusNotifierItem::registerWithWatcher(int attemptsLeft)
{
    QDBusMessage registration = QDBusMessage::createMethodCall(WatcherService, WatcherPath, WatcherService,
                                                               QStringLiteral("RegisterStatusNotifierItem"));
    registration << d->service;
    auto *reply = new QDBusPendingCallWatcher(d->bus.asyncCall(registration), this);
    connect(reply, &QDBusPendingCallWatcher::finished, this, [this, attemptsLeft](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        // A watcher owns its name a moment before it answers: ask again
        // while it is there.
        if (call->isError() && attemptsLeft > 1 && d->shown)
            QTimer::singleShot(RegistrationRetryMs, this, [this, attemptsLeft] {
                if (d->shown && watcherPresent())
                    registerWithWatcher(attemptsLeft - 1);
            });
    });
}

void StatusNotifierItem::hide()
{
    if (!d->shown)
        return;
    d->shown = false;
    d->bus.unregisterService(d->service);
    d->bus.unregisterObject(MenuPath);
    d->bus.unregisterObject(ItemPath);
}

bool StatusNotifierItem::isShown() const { return d->shown; }

void StatusNotifierItem::menuChanged()
{
    if (d->shown)
        d->menu->changed();
}

} // namespace quillbox::platform

#include "StatusNotifierItem.moc"
