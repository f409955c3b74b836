#include "app/WindowSystem.h"

#include <QtGlobal>

#include <cstring>

namespace quillbox::app {

QByteArrayList WindowSystemArguments(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return {};
    }
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    // Set for every Qt program of a Wayland session, it names no choice
    // that a tray program could honour. Passed as an argument, not set in
    // the environment, so that what the menu starts still sees the user's.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("wayland"))
        return {};
    return {QByteArrayLiteral("-platform"), QByteArrayLiteral("xcb")};
}

} // namespace quillbox::app
