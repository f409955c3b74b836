#pragma once

#include <QByteArrayList>

namespace quillbox::app {

// What to add to the command line Qt reads, so that the program runs on a
// window system where it can place its menu at the tray icon: X11 through
// Xwayland in a Wayland session that offers it. A Wayland client cannot
// place a window at a point of the screen, and a menu opened without a
// window of its own under the pointer becomes a window of its own. The
// user's choice of another platform ("-platform", or QT_QPA_PLATFORM naming
// anything but Wayland) is kept.
QByteArrayList WindowSystemArguments(int argc, const char *const *argv);

} // namespace quillbox::app
