// No screen saver to start.
#include "platform/ScreenSaverProgram.h"

namespace quillbox::platform {

QString ScreenSaverProgram() { return QString(); }

bool IsScreenSaverProgram(const QString &) { return false; }

QString ScreenSaverArgument() { return QString(); }

} // namespace quillbox::platform
