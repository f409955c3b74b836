#pragma once

#include <QDBusArgument>
#include <QDBusContext>
#include <QDBusVariant>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QAction;
class QMenu;

namespace quillbox::platform {

// An item of the menu as com.canonical.dbusmenu sends it: its id, its
// properties and, for a submenu, its items.
struct DBusMenuLayoutItem
{
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};

struct DBusMenuItemProperties
{
    int id = 0;
    QVariantMap properties;
};
using DBusMenuItemPropertiesList = QList<DBusMenuItemProperties>;

struct DBusMenuItemKeys
{
    int id = 0;
    QStringList keys;
};
using DBusMenuItemKeysList = QList<DBusMenuItemKeys>;

struct DBusMenuEvent
{
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using DBusMenuEventList = QList<DBusMenuEvent>;

// A QMenu exported as com.canonical.dbusmenu, for tray hosts that draw the
// menu themselves. Ids stay with their QAction for the process's life; the
// menu itself is id 0. Hidden items are left out. A host's "clicked" on an
// item goes to choose once the host's call has been answered.
class DBusMenu : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    // prepare fills the menu; it runs before a host reads a menu that
    // changed, and whenever a host is about to show it.
    // (Not a signal: the bus relays every signal of an exported object.)
    DBusMenu(QMenu *menu, std::function<void()> prepare, std::function<void(QAction *)> choose,
             QObject *parent = nullptr);

    static void registerTypes();

    // The menu's entries changed: hosts that fetched it are told.
    void changed();

    uint version() const { return 3; }
    QString textDirection() const;
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

    // A Qt caption in the protocol's form: "_" marks the mnemonic, "__" is
    // an underscore, and Qt's "&&" is a plain "&".
    static QString labelOf(const QString &qtText);

public slots:
    Q_SCRIPTABLE uint GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
                                quillbox::platform::DBusMenuLayoutItem &layout);
    Q_SCRIPTABLE quillbox::platform::DBusMenuItemPropertiesList GetGroupProperties(const QList<int> &ids,
                                                                                   const QStringList &propertyNames);
    Q_SCRIPTABLE QDBusVariant GetProperty(int id, const QString &name);
    Q_SCRIPTABLE void Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp);
    Q_SCRIPTABLE QList<int> EventGroup(const quillbox::platform::DBusMenuEventList &events);
    Q_SCRIPTABLE bool AboutToShow(int id);
    Q_SCRIPTABLE QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors);

signals:
    Q_SCRIPTABLE void LayoutUpdated(uint revision, int parent);
    Q_SCRIPTABLE void ItemsPropertiesUpdated(const quillbox::platform::DBusMenuItemPropertiesList &updatedProps,
                                             const quillbox::platform::DBusMenuItemKeysList &removedProps);
    Q_SCRIPTABLE void ItemActivationRequested(int id, uint timestamp);

private:
    void prepareIfStale();
    int idOf(QAction *action);
    QAction *actionOf(int id) const;
    DBusMenuLayoutItem layoutOf(int id, QAction *action, int depth, const QStringList &names);
    QVariantMap propertiesOf(QAction *action, const QStringList &names) const;
    bool runEvent(int id, const QString &eventId);

    QMenu *m_menu;
    std::function<void()> m_prepare;
    std::function<void(QAction *)> m_choose;
    QHash<const QAction *, int> m_ids;
    QHash<int, QPointer<QAction>> m_actions;
    int m_nextId = 1;
    uint m_revision = 1;
    bool m_stale = true;
};

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayoutItem &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayoutItem &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemProperties &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemProperties &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemKeys &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemKeys &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event);

} // namespace quillbox::platform

Q_DECLARE_METATYPE(quillbox::platform::DBusMenuLayoutItem)
Q_DECLARE_METATYPE(quillbox::platform::DBusMenuItemProperties)
Q_DECLARE_METATYPE(quillbox::platform::DBusMenuItemKeys)
Q_DECLARE_METATYPE(quillbox::platform::DBusMenuEvent)
