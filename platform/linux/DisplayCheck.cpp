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

// The connection to the X server at $DISPLAY, as Qt's xcb plugin would
// make it; null when none answers.
xcb_connection_t *connectToX()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) == 0)
        return connection;
    xcb_disconnect(connection);
    return nullptr;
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

} // namespace

DisplayCheck::DisplayCheck()
{
    // The plugins Qt will try in turn: the user's list ("xcb",
    // "wayland;xcb", "offscreen:options"), else Wayland where the session
    // has it and X11.
    QList<QByteArray> plugins = qgetenv("QT_QPA_PLATFORM").split(';');
    plugins.removeAll(QByteArray());
    if (plugins.isEmpty())
        plugins = {"wayland", "xcb"};
    for (const QByteArray &entry : std::as_const(plugins)) {
        const QByteArray plugin = entry.split(':').constFirst().trimmed();
        if (plugin == "xcb") {
            m_connection = connectToX();
            if (m_connection)
                return;
        } else if (!plugin.startsWith("wayland") || waylandAnswers()) {
            return; // Wayland answers; Qt reports on offscreen, vnc, eglfs... itself
        }
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        m_problem = QStringLiteral("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
        return;
    }
    const QString display = qEnvironmentVariableIsEmpty("DISPLAY") ? qEnvironmentVariable("WAYLAND_DISPLAY")
                                                                   : qEnvironmentVariable("DISPLAY");
    m_problem = QStringLiteral("cannot open the display '%1'").arg(display);
}

DisplayCheck::~DisplayCheck()
{
    if (m_connection)
        xcb_disconnect(static_cast<xcb_connection_t *>(m_connection));
}

} // namespace quillbox::platform
