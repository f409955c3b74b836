#include "platform/DisplayCheck.h"

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillbox::platform {

namespace {

// True when an X server answers at $DISPLAY, as Qt's xcb plugin would ask it.
bool xServerAnswers()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// True when a Wayland compositor listens where libwayland would look:
// $WAYLAND_DISPLAY (default wayland-0), under $XDG_RUNTIME_DIR unless absolute.
bool waylandAnswers()
{
    QByteArray path = qgetenv("WAYLAND_DISPLAY");
    if (path.isEmpty())
        path = "wayland-0";
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool answers = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(socket);
    return answers;
}

bool platformAnswers(const QByteArray &plugin)
{
    if (plugin == "xcb")
        return xServerAnswers();
    if (plugin.startsWith("wayland"))
        return waylandAnswers();
    return true; // offscreen, vnc, eglfs...: Qt reports on those itself
}

} // namespace

QString DisplayProblem()
{
    // The plugins Qt will try in turn: the user's list ("xcb",
    // "wayland;xcb", "offscreen:options"), else Wayland where the session
    // has it and X11.
    QList<QByteArray> plugins = qgetenv("QT_QPA_PLATFORM").split(';');
    plugins.removeAll(QByteArray());
    if (plugins.isEmpty())
        plugins = {"wayland", "xcb"};
    for (const QByteArray &plugin : std::as_const(plugins)) {
        if (platformAnswers(plugin.split(':').constFirst().trimmed()))
            return QString();
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QStringLiteral("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    const QString display = qEnvironmentVariableIsEmpty("DISPLAY") ? qEnvironmentVariable("WAYLAND_DISPLAY")
                                                                   : qEnvironmentVariable("DISPLAY");
    return QStringLiteral("cannot open the display '%1'").arg(display);
}

} // namespace quillbox::platform
