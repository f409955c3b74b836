/*
 * Serves a QMenu over D-Bus in the com.canonical.dbusmenu form: hosts ask by item id for layouts
 * or properties, and each answer is built on the spot from the menu's visible actions. Ids are
 * handed out as layoutOf walks the menu, kept in two hashes both ways and dropped when their
 * action is destroyed. changed marks the menu stale and raises the revision; the next read runs
 * prepare first, while AboutToShow runs it every time. A click reaches choose from the event loop,
 * after the reply has gone out. The streaming operators at the end marshal the protocol's
 * structures, which registerTypes makes known to Qt D-Bus.
 */
#include "platform/linux/DBusMenu.h"

#include <QAction>
#include <QBuffer>
#include <QDBusMetaType>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

namespace quillbox::platform {

namespace {

// Id 0 stands for m_menu itself, which has no QAction; idOf counts from 1, so no action ever gets
// it.
constexpr int RootId = 0;
// The size hosts draw menu icons at.
constexpr int IconSize = 16;

// An empty list asks for every property; otherwise only the listed names are filled in.
bool wanted(const QStringList &names, const QString &name) { return names.isEmpty() || names.contains(name); }

QByteArray pngOf(const QIcon &icon)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.pixmap(IconSize, IconSize).save(&buffer, "PNG");
    return png;
}

// Hidden actions are dropped here, so a host never sees them and they get no id until a layout
// shows them.
QList<QAction *> shownActions(const QMenu *menu)
{
    QList<QAction *> shown;
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->isVisible())
            shown.append(action);
    }
    return shown;
}

} // namespace

DBusMenu::DBusMenu(QMenu *menu, std::function<void()> prepare, std::function<void(QAction *)> choose, QObject *parent)
    : QObject(parent)
    , m_menu(menu)
    , m_prepare(std::move(prepare))
    , m_choose(std::move(choose))
{
    registerTypes();
}

void DBusMenu::registerTypes()
{
    // The static initializer runs the registrations once per process, however many DBusMenu
    // objects are made.
    static const bool registered = [] {
        qDBusRegisterMetaType<DBusMenuLayoutItem>();
        qDBusRegisterMetaType<DBusMenuItemProperties>();
        qDBusRegisterMetaType<DBusMenuItemPropertiesList>();
        qDBusRegisterMetaType<DBusMenuItemKeys>();
        qDBusRegisterMetaType<DBusMenuItemKeysList>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<DBusMenuEventList>();
        // The slots and signals name the lists by these aliases, which Qt
        // D-Bus finds only by name: a method it cannot find a type for is
        // left off the bus (hosts call EventGroup).
        qRegisterMetaType<DBusMenuItemPropertiesList>("quillbox::platform::DBusMenuItemPropertiesList");
        qRegisterMetaType<DBusMenuItemKeysList>("quillbox::platform::DBusMenuItemKeysList");
        qRegisterMetaType<DBusMenuEventList>("quillbox::platform::DBusMenuEventList");
        return true;
    }();
    Q_UNUSED(registered);
}

QString DBusMenu::textDirection() const
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
}

QString DBusMenu::labelOf(const QString &qtText)
{
    QString label;
    label.reserve(qtText.size());
    // Example: "Save &As_x" becomes "Save _As__x", and "A&&B" becomes "A&B"; a lone "&" at the
    // very end is copied as it is.
    for (qsizetype i = 0; i < qtText.size(); ++i) {
        const QChar c = qtText.at(i);
        if (c == QLatin1Char('_')) {
            label += QLatin1String("__");
        } else if (c == QLatin1Char('&') && i + 1 < qtText.size()) {
            // "&&" is a plain "&"; "&x" makes x the mnemonic.
            if (qtText.at(++i) == QLatin1Char('&'))
                label += QLatin1Char('&');
            else
                label += QLatin1Char('_') + QString(qtText.at(i)).replace(QLatin1Char('_'), QLatin1String("__"));
        } else {
            label += c;
        }
    }
    return label;
}

void DBusMenu::changed()
{
    m_stale = true;
    // Hosts that keep the layout fetch it again; the others read it anew
    // when they show it.
    emit LayoutUpdated(++m_revision, RootId);
}

void DBusMenu::prepareIfStale()
{
    if (!m_stale)
        return;
    // Cleared before prepare runs, so a changed() called from inside prepare marks the menu stale
    // again rather than being lost.
    m_stale = false;
    m_prepare();
}

int DBusMenu::idOf(QAction *action)
{
    const auto known = m_ids.constFind(action);
    if (known != m_ids.cend())
        return *known;
    // The counter only grows: ids are never reused, even after their action is gone.
    const int id = m_nextId++;
    m_ids.insert(action, id);
    m_actions.insert(id, action);
    // An action that goes takes its id along: a later action at the same
    // address is a different item.
    connect(action, &QObject::destroyed, this, [this, action, id] {
        // With this as the connection's context, the handler cannot run after the DBusMenu is
        // destroyed.
        m_ids.remove(action);
        m_actions.remove(id);
    });
    return id;
}

// Gives null for RootId, which is never inserted, and for ids never handed out.
QAction *DBusMenu::actionOf(int id) const { return m_actions.value(id); }

QVariantMap DBusMenu::propertiesOf(QAction *action, const QStringList &names) const
{
    QVariantMap properties;
    // A null action is the root menu, whose only property is its submenu marker.
    if (!action) {
        if (wanted(names, QStringLiteral("children-display")))
            properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        return properties;
    }
    // Only values that differ from the protocol's defaults are sent.
    if (action->isSeparator()) {
        if (wanted(names, QStringLiteral("type")))
            properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
        return properties;
    }
    if (wanted(names, QStringLiteral("label")))
        properties.insert(QStringLiteral("label"), labelOf(action->text()));
    if (!action->isEnabled() && wanted(names, QStringLiteral("enabled")))
        properties.insert(QStringLiteral("enabled"), false);
    if (!action->icon().isNull() && wanted(names, QStringLiteral("icon-data")))
        properties.insert(QStringLiteral("icon-data"), pngOf(action->icon()));
    // The marker tells the host this item has children to ask for.
    if (action->menu() && wanted(names, QStringLiteral("children-display")))
        properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    return properties;
}

DBusMenuLayoutItem DBusMenu::layoutOf(int id, QAction *action, int depth, const QStringList &names)
{
    DBusMenuLayoutItem item;
    item.id = id;
    item.properties = propertiesOf(action, names);
    // The root's children come from m_menu, any other item's from its own submenu; a plain action
    // has none.
    const QMenu *menu = id == RootId ? m_menu : (action ? action->menu() : nullptr);
    // Depth 0 returns the item bare; a negative depth is passed down unchanged and means no limit.
    // Example: depth 1 from the root gives the top-level items, each with no children.
    if (!menu || depth == 0)
        return item;
    const QList<QAction *> children = shownActions(menu);
    for (QAction *child : children)
        item.children.append(layoutOf(idOf(child), child, depth < 0 ? depth : depth - 1, names));
    return item;
}

uint DBusMenu::GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames, DBusMenuLayoutItem &layout)
{
    prepareIfStale();
    // Looked up after prepare, which may have rebuilt the menu's actions.
    QAction *parent = parentId == RootId ? nullptr : actionOf(parentId);
    if (parentId != RootId && !parent) {
        // sendErrorReply answers the call with this error in place of the layout.
        sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                       QStringLiteral("No menu item with id %1").arg(parentId));
        return m_revision;
    }
    layout = layoutOf(parentId, parent, recursionDepth, propertyNames);
    return m_revision;
}

DBusMenuItemPropertiesList DBusMenu::GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames)
{
    prepareIfStale();
    DBusMenuItemPropertiesList result;
    for (const int id : ids) {
        // Unknown ids are skipped, not reported; the root is always answered.
        if (id != RootId && !actionOf(id))
            continue;
        result.append({id, propertiesOf(actionOf(id), propertyNames)});
    }
    return result;
}

QDBusVariant DBusMenu::GetProperty(int id, const QString &name)
{
    prepareIfStale();
    // A property at its default is absent from the map, so asking for it gives an empty variant.
    return QDBusVariant(propertiesOf(actionOf(id), {name}).value(name));
}

bool DBusMenu::runEvent(int id, const QString &eventId)
{
    QAction *action = actionOf(id);
    if (!action)
        return false;
    // Only enabled plain items act; submenus, separators and other event kinds are still accepted,
    // so their ids are not errors.
    if (eventId == QLatin1String("clicked") && !action->menu() && !action->isSeparator() && action->isEnabled()) {
        // After the reply: the command may open a window and wait in it.
        QPointer<QAction> chosenAction = action;
        // The QPointer is checked because the action may be deleted before the timer fires; the
        // timer itself dies with this.
        QTimer::singleShot(0, this, [this, chosenAction] {
            if (chosenAction)
                m_choose(chosenAction);
        });
    }
    return true;
}

void DBusMenu::Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp)
{
    Q_UNUSED(data);
    Q_UNUSED(timestamp);
    // data and timestamp carry nothing this menu uses.
    runEvent(id, eventId);
}

QList<int> DBusMenu::EventGroup(const DBusMenuEventList &events)
{
    QList<int> idErrors;
    for (const DBusMenuEvent &event : events) {
        // Only unknown ids are errors; an event that does nothing for a known item is not.
        if (!runEvent(event.id, event.eventId))
            idErrors.append(event.id);
    }
    return idErrors;
}

bool DBusMenu::AboutToShow(int id)
{
    Q_UNUSED(id);
    // Every showing is built from the settings, as the program's own menu
    // is; a change there has already told the hosts.
    m_stale = false;
    // The id is ignored: the whole menu is rebuilt. Returning false tells the host no further
    // update is needed for it.
    m_prepare();
    return false;
}

QList<int> DBusMenu::AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors)
{
    for (const int id : ids) {
        if (id != RootId && !actionOf(id))
            idErrors.append(id);
    }
    // One rebuild serves every id; the empty list returned says no item needs refetching.
    AboutToShow(RootId);
    return {};
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayoutItem &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    // Each child goes in wrapped as a variant, so a nested item fits the signature (ia{sv}av)
    // however deep it is.
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const DBusMenuLayoutItem &child : item.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayoutItem &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.beginArray();
    // Cleared first, so an item read into twice keeps no children from before.
    item.children.clear();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // Each child variant is unwrapped with qdbus_cast, recursing through this same operator.
        item.children.append(qdbus_cast<DBusMenuLayoutItem>(child.variant()));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemKeys &item)
{
    argument.beginStructure();
    argument << item.id << item.keys;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemKeys &item)
{
    argument.beginStructure();
    argument >> item.id >> item.keys;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event)
{
    argument.beginStructure();
    // The field order must match the protocol's event structure, (isvu); reading below uses the
    // same order.
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event)
{
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

} // namespace quillbox::platform
