#pragma once

#include "platform/LaunchCommand.h"

#include <QString>

namespace quillbox::platform {

// Starts what the user chose: a folder or a target (LaunchCommand), or a
// URL, carried out on this desktop. Tests install a recording runner;
// production uses the platform's own.
class Runner
{
public:
    virtual ~Runner() = default;

    // Show states of the started program's window.
    static constexpr int Minimized = 2;
    static constexpr int Maximized = 3;

    // Shows the folder, or opens or starts the target, without waiting for
    // what it starts.
    virtual void launch(const LaunchCommand &command, int showState) = 0;

    // Opens a URL (mailto:, http:) with the desktop's handler.
    virtual void openUrl(const QString &url) = 0;
};

// The runner in use; the platform's own unless a test installed another.
Runner &CurrentRunner();

// Installs a runner (not owned); nullptr restores the platform's own.
void SetRunner(Runner *runner);

} // namespace quillbox::platform
