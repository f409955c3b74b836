#include "config/TypingLimit.h"

#include <QLineEdit>

namespace quillbox::config {

TypingLimit::TypingLimit(QLineEdit *edit, int limit)
    : QValidator(edit)
    , m_edit(edit)
    , m_limit(limit)
    , m_currentLength(edit->text().size())
{
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_currentLength = text.size(); });
    edit->setValidator(this);
}

QValidator::State TypingLimit::validate(QString &input, int &) const
{
    // A text the program set has no edits behind it yet (setText starts a
    // new undo history), and undo and redo only go back to what was there.
    const bool typed = m_edit->isModified() && !m_edit->isRedoAvailable();
    if (!typed || input.size() <= m_limit || input.size() < m_currentLength)
        return Acceptable;
    return Invalid;
}

} // namespace quillbox::config
