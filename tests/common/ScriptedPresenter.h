#pragma once

#include "ui/Messages.h"

#include <QList>
#include <QString>
#include <QTest>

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

// Records every message box and answers questions from a script, while it
// lives; whenShown runs while a box would be on screen.
class ScriptedPresenter final : public quillbox::ui::MessagePresenter
{
public:
    ScriptedPresenter() { quillbox::ui::SetMessagePresenter(this); }
    ~ScriptedPresenter() override { quillbox::ui::SetMessagePresenter(nullptr); }
    ScriptedPresenter(const ScriptedPresenter &) = delete;
    ScriptedPresenter &operator=(const ScriptedPresenter &) = delete;

    void showMessage(const QString &text, quillbox::ui::MessageKind kind) override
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
