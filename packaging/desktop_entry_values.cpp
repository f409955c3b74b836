// desktop_entry_values PROGRAM: prints the Exec and the TryExec value of a
// desktop entry that starts PROGRAM, each on a line of its own (an escaped
// value holds no line break). The install writes them into the menu entry,
// escaped by the code that escapes the autostart entry's. A build tool:
// never installed.

#include "platform/ByteText.h"
#include "platform/DesktopEntry.h"

#include <cstdio>

using namespace quillbox::platform;

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: desktop_entry_values PROGRAM\n", stderr);
        return 2;
    }
    // Byte for byte: the install prefix need not be UTF-8.
    const QString program = ByteText::decode(argv[1]);
    const QByteArray lines = ByteText::encode(DesktopEntry::execValue(program) + QLatin1Char('\n')
                                              + DesktopEntry::stringValue(program) + QLatin1Char('\n'));
    const auto size = static_cast<size_t>(lines.size());
    return std::fwrite(lines.constData(), 1, size, stdout) == size && std::fflush(stdout) == 0 ? 0 : 1;
}
