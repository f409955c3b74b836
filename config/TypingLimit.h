#pragma once

#include <QValidator>

class QLineEdit;

namespace quillbox::config {

// Lets the user type at most limit characters into a line edit, while a
// longer text that the program puts there (a browsed path, a stored
// description) stays whole: it can be shortened or replaced, never
// lengthened, and undo and redo restore what it held.
class TypingLimit final : public QValidator
{
public:
    TypingLimit(QLineEdit *edit, int limit);

    State validate(QString &input, int &pos) const override;

private:
    QLineEdit *m_edit;
    int m_limit;
    // The text before the change being validated.
    qsizetype m_currentLength = 0;
};

} // namespace quillbox::config
