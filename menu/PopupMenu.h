#pragma once

#include "menu/OpeningClickGuard.h"

#include <QFont>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>

#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace quillbox::menu {

class FormMenu;
class PopupMenuStyle;

// The popup-menu component: it draws the menus of the form it
// is attached to and keeps one list of items, the form's own items (keyed by
// their names) and the ones added under them. Items are numbered in that
// list from 0; the numbers of later items shift when items are cleared.
class PopupMenu : public QObject
{
    Q_OBJECT

public:
    static constexpr int NoIcon = -1;

    explicit PopupMenu(QObject *parent = nullptr);
    ~PopupMenu() override;

    // Takes over the drawing of the form's menus and makes each of its items
    // an item of the component, as the form defines it (no icon, regular
    // font). Attaching again keeps the items added under them.
    void AttachForm(FormMenu &form);

    // The images ItemIconIndex and AddChild refer to, numbered from 0.
    void Icons(const QList<QIcon> &icons);

    // Removes every item added under the item; the item itself stays and,
    // without children, is a plain item again. What the removed items showed
    // stays in the menu until AddChild shows new items in its place or
    // HideSpareItems hides it: the same entries again change nothing on the
    // screen, and nothing has to be laid out anew.
    void ClearChildren(const QString &key);
    // Hides what removed items showed and no new item took over; call it
    // once the items are added, before the menu shows.
    void HideSpareItems();

    // The item's number, -1 for an unknown key.
    int IndexOfKey(const QString &key) const;
    // The item's key, "" for an unknown number.
    QString KeyOfIndex(int itemNumber) const;

    // Image iconIndex of Icons beside the item; none for NoIcon or a number
    // beyond the list, until a list that long is given.
    void ItemIconIndex(const QString &key, int iconIndex);

    void ItemBold(const QString &key, bool bold);

    // Appends an item as the last child of item parentIndex, which then opens
    // as a submenu. The caption is shown as typed ("&" is no mnemonic).
    // Returns the new item's number; -1 (nothing added) for an unknown
    // parent or a key already in use.
    int AddChild(const QString &caption, const QString &key, const QString &tag, int parentIndex,
                 int iconIndex = NoIcon);

    QString ItemTag(const QString &key) const;

    // A picture tiled under the items of every menu.
    void BackgroundPicture(const QPixmap &picture);
    void ClearBackground();

    // 1: the active item is drawn as a raised button; 0: ordinary highlight.
    void SelectionStyle(int style);

    // Loads the regular and bold faces the items are drawn in, measuring
    // sample in each, so that no showing has to wait for the desktop's fonts.
    void LoadFonts(const QString &sample) const;

signals:
    // The user chose item itemNumber.
    void ItemClick(int itemNumber);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Item
    {
        QString key;
        QString tag;
        int iconIndex = NoIcon;
        bool bold = false;
        QPointer<QAction> action;
        QPointer<QAction> parent; // null for a form's top menu
        bool added = false; // by AddChild, not by the form
        std::unique_ptr<QMenu> ownSubmenu; // made to hold added children
    };

    int ItemCount() const { return int(m_items.size()); }
    Item *find(const QString &key);
    const Item *find(const QString &key) const;
    int indexOfAction(const QAction *action) const;
    void attachAction(QAction *action, QAction *parent, bool topMenu);
    void attachMenu(QMenu *menu, bool topMenu);
    void connectTrigger(QAction *action);
    QMenu *submenuFor(Item &parent);
    void retire(Item &item, const QAction *head);
    bool hasShownActions(const QMenu *menu) const;
    QAction *takeSpare(const QMenu *menu);
    void applyIcon(const Item &item);
    void applyBold(const Item &item);
    void repaintMenus();
    void forgetScrolling(QMenu *menu);

    std::vector<Item> m_items;
    QSet<QString> m_keys; // of m_items
    // Hidden actions of removed entries, kept to show later entries; per
    // menu in the menu's order.
    QSet<const QAction *> m_spares;
    QHash<const QMenu *, QList<QAction *>> m_spareOrder;
    const QFont m_regularFont;
    const QFont m_boldFont;
    QList<QIcon> m_icons;
    std::unique_ptr<PopupMenuStyle> m_style;
    QList<QPointer<QMenu>> m_menus;
    QList<QPointer<QMenu>> m_topMenus;
    OpeningClickGuard m_openingClick;
};

} // namespace quillbox::menu
