#pragma once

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

inline Settings MenuSettings(const QList<EntryInSlot> &folders = {}, const QList<EntryInSlot> &files = {})
{
    Settings settings;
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
