#pragma once

#include <QString>

namespace quillbox::platform {

// Values of the desktop entry format, escaped so that a desktop reads back
// what was meant: the autostart entry's, and through
// packaging/desktop_entry_values.cpp the installed menu entry's.
namespace DesktopEntry {

// A value of the string type: backslashes, tabs and line breaks escaped, so
// that the value stays on one line and reads back as it was.
QString stringValue(const QString &value);

// The Exec value that starts program, a path of any characters, with no
// arguments: the path quoted whole as the one argument.
QString execValue(const QString &program);

} // namespace DesktopEntry

} // namespace quillbox::platform
