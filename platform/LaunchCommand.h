#pragma once

#include <QString>

namespace quillbox::platform {

// What a click on an entry or on Screen Saver starts: a folder to show or a
// target to open or start. Runners act on it as it is, without a shell.
struct LaunchCommand
{
    enum Kind {
        OpenFolder, // explorer.exe /n,/e,"X": show folder X
        OpenTarget, // rundll32.exe url.dll,FileProtocolHandler X: open or start X
    };
    Kind kind = OpenTarget;
    QString target; // X, exactly as the entry or the screen-saver lookup gave it
};

} // namespace quillbox::platform
