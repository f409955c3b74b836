#pragma once

#include <QString>

namespace quillbox::ui {

// Removes leading and trailing space characters only: a tab or a line
// break is kept, as the classic trimming of user input did.
inline QString TrimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace quillbox::ui
