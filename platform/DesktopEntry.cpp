#include "platform/DesktopEntry.h"

namespace quillbox::platform {

namespace DesktopEntry {

namespace {

// An argument of an Exec line: quoted whole, with the characters that stay
// special inside the quotes escaped, and a literal % doubled so it is no
// field code.
QString quotedArgument(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

} // namespace

QString stringValue(const QString &value)
{
    QString escaped;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else
            escaped += c;
    }
    return escaped;
}

// The Exec key is of the string type too: the quoted argument is escaped
// once more as such.
QString execValue(const QString &program) { return stringValue(quotedArgument(program)); }

} // namespace DesktopEntry

} // namespace quillbox::platform
