#pragma once

#include <QString>

namespace quillbox::platform {

// The two classic command lines the program builds, taken apart again so the
// runner can carry them out without a shell.
struct ParsedCommandLine
{
    enum Kind {
        Unknown,
        OpenFolder, // explorer.exe /n,/e,"X": show folder X
        OpenTarget, // rundll32.exe url.dll,FileProtocolHandler X: open or start X
    };
    Kind kind = Unknown;
    QString target; // X, exactly as it stood in the line
};

// The command line of kind for target; ParseCommandLine gives both back.
// Unknown builds an empty line.
QString BuildCommandLine(ParsedCommandLine::Kind kind, const QString &target);

ParsedCommandLine ParseCommandLine(const QString &line);

} // namespace quillbox::platform
