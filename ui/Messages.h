#pragma once

#include <QString>

namespace quillbox::ui {

// Kinds of one-button message box.
enum MessageKind : qint16 { Information = 1, Exclamation = 2, Critical = 3 };

// Shows text in a modal box with one OK button, the kind's icon and the
// title AppTitle. Shows nothing for a blank text or an unknown kind.
void ShowMessage(const QString &text, int kind);

// Asks text as a modal Yes/No question titled AppTitle, Yes the default.
// True only on Yes; a blank text asks nothing and gives false.
bool Ask(const QString &text);

// Who shows the boxes. Tests install a scripted presenter that records the
// texts and gives chosen answers; production shows QMessageBox.
class MessagePresenter
{
public:
    virtual ~MessagePresenter() = default;
    virtual void showMessage(const QString &text, MessageKind kind) = 0;
    virtual bool ask(const QString &text) = 0;
};

// Installs a presenter (not owned); nullptr restores the message boxes.
void SetMessagePresenter(MessagePresenter *presenter);

} // namespace quillbox::ui
