// No screen saver to start.
#include "platform/ScreenSaverProgram.h"

QString ScreenSaverProgram() { return QString(); }

bool IsScreenSaverProgram(const QString &) { return false; }

QString ScreenSaverArgument() { return QString(); }
