#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// What the INI layer promises, stated from outside it: how a written value
// reads back, and which lines of the file a write may touch. Lines are told
// apart loosely (every blank the platform trims counts as one), so a layer
// that trims fewer blanks is judged by the same rules.
namespace IniRules {

// The values a read of a value just written may give: line breaks written as
// spaces, outer blanks trimmed, one pair of outer quotes taken off, cut to
// 254 bytes without splitting a character. Space and tab are always trimmed;
// VT, FF and ^Z may be kept, so both forms are accepted.
QStringList ReadBackOf(const QString &written);

struct Line
{
    QByteArray text;
    QByteArray end; // "\n", "\r\n", "\r", or "" for a last line without one
    friend bool operator==(const Line &, const Line &) = default;
};
std::vector<Line> SplitLines(const QByteArray &bytes);

// What a write may do to a file: replace or remove the lines of its keys,
// and (when it stores a value) add a key line, a header of one of its
// sections, a blank line, and a line end to a last line that had none.
struct Touched
{
    QStringList sections;
    QStringList keys;
    bool mayAdd = true;
};

// "" when after is before with only the touched lines changed, in order;
// else what broke, naming the first line that should have been kept.
QString UntouchedLinesKept(const QByteArray &before, const QByteArray &after, const Touched &touched);

} // namespace IniRules
