#include "menu/PopupMenu.h"

#include "menu/FormMenu.h"
#include "menu/PopupMenuStyle.h"
#include "platform/ByteText.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QSet>

#include <algorithm>

namespace quillbox::menu {

namespace ByteText = platform::ByteText;

namespace {

// Entry captions are the user's descriptions, shown as typed: an "&" is no
// mnemonic, a tab no shortcut column, and bytes that are not UTF-8 show as
// the characters they stand for.
QString shownAsTyped(const QString &caption)
{
    return ByteText::readable(caption)
        .replace(QLatin1Char('&'), QLatin1String("&&"))
        .replace(QLatin1Char('\t'), QLatin1Char(' '));
}

QFont fontOfWeight(bool bold)
{
    QFont font;
    font.setBold(bold);
    return font;
}

// Setting an equal icon would still make the menu measure itself again.
void setIcon(QAction *action, const QIcon &icon)
{
    if (action->icon().cacheKey() != icon.cacheKey())
        action->setIcon(icon);
}

} // namespace

PopupMenu::PopupMenu(QObject *parent)
    : QObject(parent)
    , m_regularFont(fontOfWeight(false))
    , m_boldFont(fontOfWeight(true))
    , m_style(std::make_unique<PopupMenuStyle>())
{}

PopupMenu::~PopupMenu()
{
    // The submenus made here go with m_items, after this; the actions that
    // showed them forget them then.
    for (const QPointer<QMenu> &menu : std::as_const(m_menus)) {
        if (menu) {
            menu->removeEventFilter(this);
            menu->setStyle(nullptr);
        }
    }
}

void PopupMenu::AttachForm(FormMenu &form)
{
    std::erase_if(m_items, [this](const Item &item) {
        if (item.action)
            return false;
        m_keys.remove(item.key);
        return true;
    });
    attachAction(form.mainMenu->menuAction(), nullptr, true);
}

void PopupMenu::attachAction(QAction *action, QAction *parent, bool topMenu)
{
    if (m_spares.contains(action))
        return;
    const int index = indexOfAction(action);
    if (index < 0) {
        Item item;
        item.key = action->objectName();
        item.action = action;
        item.parent = parent;
        m_keys.insert(item.key);
        m_items.push_back(std::move(item));
        connectTrigger(action);
    } else if (m_items[index].added) {
        return;
    }

    Item &item = m_items[indexOfAction(action)];
    item.iconIndex = NoIcon;
    item.bold = false;
    setIcon(action, QIcon());
    applyBold(item);
    const QMenu *ownSubmenu = item.ownSubmenu.get(); // item may move while children are added

    if (QMenu *menu = action->menu()) {
        if (menu != ownSubmenu)
            attachMenu(menu, topMenu);
        const QList<QAction *> children = menu->actions();
        for (QAction *child : children)
            attachAction(child, action, false);
    }
}

void PopupMenu::connectTrigger(QAction *action)
{
    connect(action, &QAction::triggered, this, [this, action] {
        const int itemNumber = indexOfAction(action);
        if (itemNumber >= 0)
            emit ItemClick(itemNumber);
    });
}

void PopupMenu::attachMenu(QMenu *menu, bool topMenu)
{
    // Attached again before every showing: setting the same style again
    // would still polish the menu anew.
    if (!m_menus.contains(menu)) {
        menu->setStyle(m_style.get());
        menu->installEventFilter(this);
        m_menus.append(menu);
    }
    if (topMenu && !m_topMenus.contains(menu))
        m_topMenus.append(menu);
}

void PopupMenu::Icons(const QList<QIcon> &icons)
{
    const auto sameIcon = [](const QIcon &a, const QIcon &b) { return a.cacheKey() == b.cacheKey(); };
    if (std::equal(icons.begin(), icons.end(), m_icons.begin(), m_icons.end(), sameIcon))
        return;
    m_icons = icons;
    for (const Item &item : m_items)
        applyIcon(item);
}

void PopupMenu::HideSpareItems()
{
    for (const QList<QAction *> &spares : std::as_const(m_spareOrder)) {
        for (QAction *spare : spares) {
            spare->setVisible(false);
            spare->setObjectName(QString());
        }
    }
}

void PopupMenu::ClearChildren(const QString &key)
{
    Item *head = find(key);
    if (!head)
        return;
    QAction *headAction = head->action;
    QMenu *headSubmenu = head->ownSubmenu.get();
    QMenu *childMenu = headAction ? headAction->menu() : nullptr;

    // Children are always added after their parents, so one pass in list
    // order finds the children, their children, and so on.
    QSet<const QAction *> doomedParents{headAction};
    std::vector<Item> doomed;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        Item &item = m_items[i];
        if (item.added && doomedParents.contains(item.parent)) {
            doomedParents.insert(item.action);
            m_keys.remove(item.key);
            doomed.push_back(std::move(item));
        } else {
            if (kept != i)
                m_items[kept] = std::move(item);
            ++kept;
        }
    }
    m_items.resize(kept);
    for (Item &item : doomed)
        retire(item, headAction);

    if (childMenu) {
        QList<QAction *> &spares = m_spareOrder[childMenu];
        spares.clear();
        const QList<QAction *> actions = childMenu->actions();
        for (QAction *action : actions) {
            if (m_spares.contains(action))
                spares.append(action);
        }
    }

    // Without children the head is a plain item; its submenu waits for the
    // next ones.
    if (headSubmenu && headAction && !hasShownActions(headSubmenu))
        headAction->setMenu(static_cast<QMenu *>(nullptr));
}

void PopupMenu::retire(Item &item, const QAction *head)
{
    if (item.ownSubmenu) {
        m_menus.removeAll(item.ownSubmenu.get());
        const QList<QAction *> spares = m_spareOrder.take(item.ownSubmenu.get());
        for (const QAction *spare : spares)
            m_spares.remove(spare);
        item.ownSubmenu.release()->deleteLater();
    }
    if (!item.action)
        return;
    // The head's own entries are rebuilt on every showing: their actions are
    // kept, as they are, for the next entries rather than made anew.
    if (item.parent == head && !item.ownSubmenu) {
        m_spares.insert(item.action);
    } else {
        delete item.action;
    }
}

bool PopupMenu::hasShownActions(const QMenu *menu) const
{
    const QList<QAction *> actions = menu->actions();
    return std::any_of(actions.begin(), actions.end(),
                       [this](const QAction *action) { return !m_spares.contains(action); });
}

QAction *PopupMenu::takeSpare(const QMenu *menu)
{
    // In the menu's own order, so that the reused actions show their items
    // in the order they were added.
    const auto spares = m_spareOrder.find(menu);
    if (spares == m_spareOrder.end() || spares->isEmpty())
        return nullptr;
    QAction *spare = spares->takeFirst();
    m_spares.remove(spare);
    return spare;
}

int PopupMenu::IndexOfKey(const QString &key) const
{
    if (!m_keys.contains(key))
        return -1;
    // Newest first: the builder asks for an item just after adding it.
    for (int i = ItemCount() - 1; i >= 0; --i) {
        if (m_items[i].key == key)
            return i;
    }
    return -1;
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

void PopupMenu::ItemBold(const QString &key, bool bold)
{
    Item *item = find(key);
    if (!item)
        return;
    item->bold = bold;
    applyBold(*item);
}

int PopupMenu::AddChild(const QString &caption, const QString &key, const QString &tag, int parentIndex, int iconIndex)
{
    if (parentIndex < 0 || parentIndex >= ItemCount() || !m_items[parentIndex].action || m_keys.contains(key))
        return -1;

    Item &parent = m_items[parentIndex];
    QMenu *submenu = submenuFor(parent);
    QAction *action = takeSpare(submenu);
    if (action) {
        action->setText(shownAsTyped(caption));
        action->setVisible(true);
    } else {
        action = new QAction(shownAsTyped(caption), submenu);
        submenu->addAction(action);
        connectTrigger(action);
    }
    action->setObjectName(key);

    Item item;
    item.key = key;
    item.tag = tag;
    item.iconIndex = iconIndex;
    item.action = action;
    item.parent = parent.action;
    item.added = true;
    applyIcon(item);
    applyBold(item);
    m_items.push_back(std::move(item));
    m_keys.insert(key);
    return ItemCount() - 1;
}

QMenu *PopupMenu::submenuFor(Item &parent)
{
    if (QMenu *menu = parent.action->menu())
        return menu;
    if (!parent.ownSubmenu) {
        parent.ownSubmenu = std::make_unique<QMenu>();
        parent.ownSubmenu->setObjectName(parent.key);
        attachMenu(parent.ownSubmenu.get(), false);
    }
    parent.action->setMenu(parent.ownSubmenu.get());
    return parent.ownSubmenu.get();
}

QString PopupMenu::ItemTag(const QString &key) const
{
    const Item *item = find(key);
    return item ? item->tag : QString();
}

void PopupMenu::BackgroundPicture(const QPixmap &picture)
{
    m_style->setBackground(picture);
    repaintMenus();
}

void PopupMenu::ClearBackground() { BackgroundPicture(QPixmap()); }

void PopupMenu::SelectionStyle(int style)
{
    m_style->setSelection(style == 1 ? PopupMenuStyle::ButtonHighlight : PopupMenuStyle::OrdinaryHighlight);
    repaintMenus();
}

void PopupMenu::LoadFonts(const QString &sample) const
{
    for (const QFont &font : {m_regularFont, m_boldFont})
        (void)QFontMetrics(font).horizontalAdvance(sample);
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
    case QEvent::Hide:
        if (auto *menu = qobject_cast<QMenu *>(watched))
            forgetScrolling(menu);
        break;
    default:
        break;
    }
    return false;
}

void PopupMenu::forgetScrolling(QMenu *menu)
{
    // QMenu keeps a closed menu's scroll position and places the next
    // opening of a submenu by it: scrolled to its end, the submenu would
    // open below the screen with no height at all. Turning scrolling off
    // and on again gives it a fresh scroller.
    QEvent styleChange(QEvent::StyleChange);
    m_style->setScrollable(false);
    QCoreApplication::sendEvent(menu, &styleChange);
    m_style->setScrollable(true);
    QCoreApplication::sendEvent(menu, &styleChange);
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

void PopupMenu::applyIcon(const Item &item)
{
    if (!item.action)
        return;
    const bool known = item.iconIndex >= 0 && item.iconIndex < m_icons.size();
    setIcon(item.action, known ? m_icons[item.iconIndex] : QIcon());
}

void PopupMenu::applyBold(const Item &item)
{
    if (item.action)
        item.action->setFont(item.bold ? m_boldFont : m_regularFont);
}

void PopupMenu::repaintMenus()
{
    for (const QPointer<QMenu> &menu : std::as_const(m_menus)) {
        if (menu)
            menu->update();
    }
}

} // namespace quillbox::menu
