#pragma once

#include "config/PathChooser.h"

#include <QDialog>
#include <QTest>
#include <QTimer>

#include <functional>

// Records what the definition dialog asks for and gives the scripted path
// ("" for a cancelled chooser).
class ScriptedChooser final : public quillbox::config::PathChooser
{
public:
    ScriptedChooser() { quillbox::config::SetPathChooser(this); }
    ~ScriptedChooser() override { quillbox::config::SetPathChooser(nullptr); }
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

template <typename Control> Control *Find(QWidget *window, const char *objectName)
{
    auto *control = window->findChild<Control *>(QLatin1String(objectName));
    if (!control)
        qWarning("no control %s", objectName);
    return control;
}
