#pragma once

#include <QString>

namespace quillbox::platform {

// Starts what the user chose: the program builds classic command lines and
// URLs, and the runner carries them out on this desktop. Tests install a
// recording runner; production uses the platform's own.
class Runner
{
public:
    virtual ~Runner() = default;

    // Show states of the started program's window.
    static constexpr int Minimized = 2;
    static constexpr int Maximized = 3;

    // Starts a command line of one of the two forms the program builds
    // ("explorer.exe /n,/e,\"X\"" and "rundll32.exe url.dll,FileProtocolHandler X"),
    // without waiting for it.
    virtual void startCommandLine(const QString &line, int showState) = 0;

    // Opens a URL (mailto:, http:) with the desktop's handler.
    virtual void openUrl(const QString &url) = 0;
};

// The runner in use; the platform's own unless a test installed another.
Runner &CurrentRunner();

// Installs a runner (not owned); nullptr restores the platform's own.
void SetRunner(Runner *runner);

} // namespace quillbox::platform
