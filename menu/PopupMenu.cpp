#include "menu/PopupMenu.h"

#include "menu/FormMenu.h"
#include "menu/PopupMenuStyle.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

namespace {

// Entry captions are the user's descriptions, shown as typed: an "&" is no
// mnemonic, and a tab no shortcut column.
QString shownAsTyped(QString caption)
{
    return caption.replace(QLatin1Char('&'), QLatin1String("&&")).replace(QLatin1Char('\t'), QLatin1Char(' '));
}

void setBold(QAction *action, bool bold)
{
    QFont font = action->font();
    font.setBold(bold);
    action->setFont(font);
}

} // namespace

PopupMenu::PopupMenu(QObject *parent)
    : QObject(parent)
    , m_style(std::make_unique<PopupMenuStyle>())
{
}

PopupMenu::~PopupMenu()
{
    for (Item &item : m_items) {
        if (item.ownSubmenu && item.action)
            item.action->setMenu(static_cast<QMenu *>(nullptr));
        delete item.ownSubmenu;
    }
    for (const QPointer<QMenu> &menu : std::as_const(m_menus)) {
        if (menu) {
            menu->removeEventFilter(this);
            menu->setStyle(nullptr);
        }
    }
}

void PopupMenu::AttachForm(FormMenu &form)
{
    std::erase_if(m_items, [](const Item &item) { return !item.action; });
    attachAction(form.mnuMainMenu->menuAction(), nullptr, true);
}

void PopupMenu::attachAction(QAction *action, QAction *parent, bool topMenu)
{
    const int index = indexOfAction(action);
    if (index < 0) {
        Item item;
        item.key = action->objectName();
        item.action = action;
        item.parent = parent;
        m_items.push_back(item);
        connect(action, &QAction::triggered, this, [this, action] {
            const int itemNumber = indexOfAction(action);
            if (itemNumber >= 0)
                emit ItemClick(itemNumber);
        });
    } else if (m_items[index].added) {
        return;
    }

    Item &item = m_items[indexOfAction(action)];
    item.caption = action->isSeparator() ? QStringLiteral("-") : action->text();
    item.iconIndex = NoIcon;
    item.bold = false;
    action->setIcon(QIcon());
    setBold(action, false);
    const QMenu *ownSubmenu = item.ownSubmenu; // item may move while children are added

    if (QMenu *menu = action->menu()) {
        if (menu != ownSubmenu)
            attachMenu(menu, topMenu);
        const QList<QAction *> children = menu->actions();
        for (QAction *child : children)
            attachAction(child, action, false);
    }
}

void PopupMenu::attachMenu(QMenu *menu, bool topMenu)
{
    menu->setStyle(m_style.get());
    menu->installEventFilter(this);
    if (!m_menus.contains(menu))
        m_menus.append(menu);
    if (topMenu && !m_topMenus.contains(menu))
        m_topMenus.append(menu);
}

void PopupMenu::Icons(const QList<QIcon> &icons)
{
    m_icons = icons;
    for (const Item &item : m_items)
        applyIcon(item);
}

void PopupMenu::ClearChildren(const QString &key)
{
    Item *head = find(key);
    if (!head)
        return;

    // Children first, then their children, in list order.
    std::vector<QAction *> doomed;
    const auto isDoomedParent = [&](const Item &item) {
        return item.parent == head->action || std::find(doomed.begin(), doomed.end(), item.parent) != doomed.end();
    };
    for (bool grew = true; grew;) {
        grew = false;
        for (const Item &item : m_items) {
            if (item.added && std::find(doomed.begin(), doomed.end(), item.action) == doomed.end()
                && isDoomedParent(item)) {
                doomed.push_back(item.action);
                grew = true;
            }
        }
    }
    QAction *headAction = head->action;
    QMenu *headSubmenu = head->ownSubmenu;
    removeItems(doomed);

    // Without children the head is a plain item; its submenu waits for the
    // next ones.
    if (headSubmenu && headSubmenu->actions().isEmpty() && headAction)
        headAction->setMenu(static_cast<QMenu *>(nullptr));
}

void PopupMenu::removeItems(const std::vector<QAction *> &actions)
{
    for (QAction *action : actions) {
        const int index = indexOfAction(action);
        if (index < 0)
            continue;
        if (QMenu *submenu = m_items[index].ownSubmenu) {
            m_menus.removeAll(submenu);
            submenu->deleteLater();
        }
        m_items.erase(m_items.begin() + index);
        delete action;
    }
}

int PopupMenu::IndexOfKey(const QString &key) const
{
    const auto found = std::find_if(m_items.begin(), m_items.end(), [&](const Item &item) { return item.key == key; });
    return found == m_items.end() ? -1 : int(found - m_items.begin());
}

QString PopupMenu::KeyOfIndex(int itemNumber) const
{
    return itemNumber >= 0 && itemNumber < ItemCount() ? m_items[itemNumber].key : QString();
}

void PopupMenu::ItemIconIndex(const QString &key, int iconIndex)
{
    if (Item *item = find(key)) {
        item->iconIndex = iconIndex;
        applyIcon(*item);
    }
}

int PopupMenu::ItemIconIndex(const QString &key) const
{
    const Item *item = find(key);
    return item ? item->iconIndex : NoIcon;
}

void PopupMenu::ItemBold(const QString &key, bool bold)
{
    Item *item = find(key);
    if (!item)
        return;
    item->bold = bold;
    if (item->action)
        setBold(item->action, bold);
}

bool PopupMenu::ItemBold(const QString &key) const
{
    const Item *item = find(key);
    return item && item->bold;
}

int PopupMenu::AddChild(const QString &caption, const QString &key, const QString &tag, int value, int parentIndex,
                        int iconIndex)
{
    if (parentIndex < 0 || parentIndex >= ItemCount() || !m_items[parentIndex].action || IndexOfKey(key) >= 0)
        return -1;

    Item &parent = m_items[parentIndex];
    QMenu *submenu = submenuFor(parent);
    auto *action = new QAction(shownAsTyped(caption), submenu);
    action->setObjectName(key);
    submenu->addAction(action);
    connect(action, &QAction::triggered, this, [this, action] {
        const int itemNumber = indexOfAction(action);
        if (itemNumber >= 0)
            emit ItemClick(itemNumber);
    });

    Item item;
    item.key = key;
    item.caption = caption;
    item.tag = tag;
    item.value = value;
    item.iconIndex = iconIndex;
    item.action = action;
    item.parent = parent.action;
    item.added = true;
    m_items.push_back(item);
    applyIcon(item);
    return ItemCount() - 1;
}

QMenu *PopupMenu::submenuFor(Item &parent)
{
    if (QMenu *menu = parent.action->menu())
        return menu;
    if (!parent.ownSubmenu) {
        parent.ownSubmenu = new QMenu;
        parent.ownSubmenu->setObjectName(parent.key);
        attachMenu(parent.ownSubmenu, false);
    }
    parent.action->setMenu(parent.ownSubmenu);
    return parent.ownSubmenu;
}

QString PopupMenu::ItemTag(const QString &key) const
{
    const Item *item = find(key);
    return item ? item->tag : QString();
}

QString PopupMenu::ItemCaption(const QString &key) const
{
    const Item *item = find(key);
    return item ? item->caption : QString();
}

void PopupMenu::BackgroundPicture(const QPixmap &picture)
{
    m_background = picture;
    m_style->setBackground(picture);
    repaintMenus();
}

void PopupMenu::ClearBackground()
{
    BackgroundPicture(QPixmap());
}

void PopupMenu::SelectionStyle(int style)
{
    m_selectionStyle = style;
    m_style->setSelection(style == 1 ? PopupMenuStyle::ButtonHighlight : PopupMenuStyle::OrdinaryHighlight);
    repaintMenus();
}

bool PopupMenu::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (m_topMenus.contains(qobject_cast<QMenu *>(watched)))
            m_openingClick.opened(QCursor::pos());
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return m_openingClick.ignorePress(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
    case QEvent::MouseButtonRelease:
        return m_openingClick.ignoreRelease();
    default:
        break;
    }
    return false;
}

PopupMenu::Item *PopupMenu::find(const QString &key)
{
    const int index = IndexOfKey(key);
    return index < 0 ? nullptr : &m_items[index];
}

const PopupMenu::Item *PopupMenu::find(const QString &key) const
{
    const int index = IndexOfKey(key);
    return index < 0 ? nullptr : &m_items[index];
}

int PopupMenu::indexOfAction(const QAction *action) const
{
    const auto found =
        std::find_if(m_items.begin(), m_items.end(), [&](const Item &item) { return item.action == action; });
    return found == m_items.end() ? -1 : int(found - m_items.begin());
}

void PopupMenu::applyIcon(const Item &item) const
{
    if (!item.action)
        return;
    const bool known = item.iconIndex >= 0 && item.iconIndex < m_icons.size();
    item.action->setIcon(known ? m_icons[item.iconIndex] : QIcon());
}

void PopupMenu::repaintMenus()
{
    for (const QPointer<QMenu> &menu : std::as_const(m_menus)) {
        if (menu)
            menu->update();
    }
}
