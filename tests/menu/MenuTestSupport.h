#pragma once

#include "menu/PopupMenu.h"
#include "resources/Resources.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QList>
#include <QMenu>
#include <QStringList>

// Settings with the given display options and these entries in these slots.
struct EntryInSlot
{
    int slot;
    QString path;
    QString desc;
};

inline quillbox::settings::Settings MenuSettings(const QList<EntryInSlot> &folders = {},
                                                 const QList<EntryInSlot> &files = {})
{
    quillbox::settings::Settings settings;
    for (const EntryInSlot &e : folders)
        settings.FolderEntries[e.slot] = {e.path, e.desc};
    for (const EntryInSlot &e : files)
        settings.FileEntries[e.slot] = {e.path, e.desc};
    return settings;
}

// The items a menu shows, in order (hidden actions show nothing).
inline QList<QAction *> ShownItems(const QMenu *menu)
{
    QList<QAction *> shown;
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->isVisible())
            shown.append(action);
    }
    return shown;
}

// The texts of a menu's items as QMenu shows them, separators as "-".
inline QStringList ShownTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : ShownItems(menu))
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

inline QStringList ObjectNames(const QMenu *menu)
{
    QStringList names;
    for (const QAction *action : ShownItems(menu))
        names.append(action->objectName());
    return names;
}

// How many items the component numbers: KeyOfIndex names each of them, and
// none past the last.
inline int NumberedItems(const quillbox::menu::PopupMenu &popup)
{
    int count = 0;
    while (!popup.KeyOfIndex(count).isEmpty())
        ++count;
    return count;
}

// The menu as it looks opened, and where item is in it.
struct MenuLook
{
    QImage image;
    QRect item;
};

inline MenuLook LookOf(QMenu *menu, QAction *item, bool itemActive = false)
{
    menu->popup(QPoint(24, 24));
    if (itemActive)
        menu->setActiveAction(item);
    MenuLook look{menu->grab().toImage().convertToFormat(QImage::Format_RGB32), menu->actionGeometry(item)};
    menu->hide();
    return look;
}

// Which of the three background pictures the menu shows tiled under item,
// right of its caption; 0: none of them.
inline int ShownBackground(QMenu *menu, QAction *item)
{
    const MenuLook look = LookOf(menu, item);
    for (int number = 1; number <= 3; ++number) {
        const QImage picture =
            quillbox::resources::BackgroundPicture(number).toImage().convertToFormat(QImage::Format_RGB32);
        bool all = true;
        for (int y = look.item.top() + 1; all && y < look.item.bottom(); ++y) {
            for (int x = look.item.right() - 12; all && x < look.item.right() - 2; ++x)
                all = look.image.pixel(x, y) == picture.pixel(x % picture.width(), y % picture.height());
        }
        if (all)
            return number;
    }
    return 0;
}

// Whether the menu draws item, when active, as a raised button (light top,
// dark bottom) rather than with the ordinary highlight.
inline bool ActiveItemIsAButton(QMenu *menu, QAction *item)
{
    const MenuLook look = LookOf(menu, item, true);
    const QPalette palette = menu->palette();
    const int midX = look.item.right() - 8; // right of the caption
    return look.image.pixel(midX, look.item.top()) == palette.color(QPalette::Light).rgb()
        && look.image.pixel(midX, look.item.bottom()) == palette.color(QPalette::Shadow).rgb();
}
