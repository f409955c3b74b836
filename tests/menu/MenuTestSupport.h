#pragma once

#include "app/Messages.h"
#include "platform/Runner.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QList>
#include <QMenu>
#include <QPair>
#include <QStringList>

// Records the command lines and URLs instead of starting anything, while
// it lives.
class RecordingRunner final : public Runner
{
public:
    RecordingRunner() { SetRunner(this); }
    ~RecordingRunner() override { SetRunner(nullptr); }
    RecordingRunner(const RecordingRunner &) = delete;
    RecordingRunner &operator=(const RecordingRunner &) = delete;

    void startCommandLine(const QString &line, int showState) override { lines.append({line, showState}); }
    void openUrl(const QString &url) override { urls.append(url); }

    QList<QPair<QString, int>> lines;
    QStringList urls;
};

// Records the message boxes instead of showing them, while it lives.
class RecordingPresenter final : public MessagePresenter
{
public:
    RecordingPresenter() { SetMessagePresenter(this); }
    ~RecordingPresenter() override { SetMessagePresenter(nullptr); }
    RecordingPresenter(const RecordingPresenter &) = delete;
    RecordingPresenter &operator=(const RecordingPresenter &) = delete;

    void showMessage(const QString &text, MessageKind kind) override { messages.append({text, kind}); }
    bool ask(const QString &text) override
    {
        questions.append(text);
        return false;
    }

    QList<QPair<QString, MessageKind>> messages;
    QStringList questions;
};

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
