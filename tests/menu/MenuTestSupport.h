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

// The texts of a menu's items as QMenu shows them, separators as "-".
inline QStringList ShownTexts(const QMenu *menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions)
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

inline QStringList ObjectNames(const QMenu *menu)
{
    QStringList names;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions)
        names.append(action->objectName());
    return names;
}
