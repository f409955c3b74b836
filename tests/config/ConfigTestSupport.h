#pragma once

#include "app/Messages.h"
#include "config/PathChooser.h"

#include <QDialog>
#include <QTest>
#include <QTimer>

#include <functional>

// The kind recorded for a Yes/No question.
inline constexpr int Question = 0;

struct ShownMessage
{
    QString text;
    int kind;
    friend bool operator==(const ShownMessage &, const ShownMessage &) = default;
};

inline char *toString(const ShownMessage &message)
{
    return QTest::toString(QStringLiteral("(%1, %2)").arg(message.text).arg(message.kind));
}

// Records every message box and answers questions from a script; whenShown
// runs while a box would be on screen.
class ScriptedPresenter final : public MessagePresenter
{
public:
    ScriptedPresenter() { SetMessagePresenter(this); }
    ~ScriptedPresenter() override { SetMessagePresenter(nullptr); }
    ScriptedPresenter(const ScriptedPresenter &) = delete;
    ScriptedPresenter &operator=(const ScriptedPresenter &) = delete;

    void showMessage(const QString &text, MessageKind kind) override
    {
        shown.append({text, kind});
        if (whenShown)
            whenShown();
    }

    bool ask(const QString &text) override
    {
        shown.append({text, Question});
        if (whenShown)
            whenShown();
        // An unexpected question is answered No, and shows up in `shown`.
        return !answers.isEmpty() && answers.takeFirst();
    }

    QList<ShownMessage> shown;
    QList<bool> answers;
    std::function<void()> whenShown;
};

// Records what the definition dialog asks for and gives the scripted path
// ("" for a cancelled chooser).
class ScriptedChooser final : public PathChooser
{
public:
    ScriptedChooser() { SetPathChooser(this); }
    ~ScriptedChooser() override { SetPathChooser(nullptr); }
    ScriptedChooser(const ScriptedChooser &) = delete;
    ScriptedChooser &operator=(const ScriptedChooser &) = delete;

    QString chooseFolder(QWidget *, const QString &prompt) override
    {
        requests.append(QStringLiteral("folder|") + prompt);
        return path;
    }

    QString chooseFile(QWidget *, const QString &title, const QString &filter) override
    {
        requests.append(QStringLiteral("file|") + title + QLatin1Char('|') + filter);
        return path;
    }

    QString path;
    QStringList requests;
};

// Acts on a modal dialog once it is open. The test then does what opens it;
// when the action leaves the dialog open, it is closed so that the test
// goes on, and leftOpen says so. Destroying the script cancels an action
// whose dialog never opened.
class ModalScript
{
public:
    ModalScript(QDialog *dialog, std::function<void()> action)
        : m_dialog(dialog)
        , m_action(std::move(action))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }

    bool ran = false;
    bool leftOpen = false;

private:
    void tick()
    {
        if (!m_dialog->isVisible())
            return;
        m_timer.stop();
        ran = true;
        m_action();
        if (m_dialog->isVisible()) {
            leftOpen = true;
            m_dialog->hide();
        }
    }

    QDialog *m_dialog;
    std::function<void()> m_action;
    QTimer m_timer;
};

template <typename Control>
Control *Find(QWidget *window, const char *objectName)
{
    auto *control = window->findChild<Control *>(QLatin1String(objectName));
    if (!control)
        qWarning("no control %s", objectName);
    return control;
}
