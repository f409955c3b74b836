/*
 * Finds the screen saver program on PATH, recognizes it by file name alone, and supplies the
 * argument that it is started with.
 */
#include "platform/ScreenSaverProgram.h"

#include "platform/ProgramStart.h"

#include <QFileInfo>

namespace quillbox::platform {

namespace {

const QString saverName = QStringLiteral("xdg-screensaver");

} // namespace

QString ScreenSaverProgram() { return FindProgramOnPath(saverName); }

// Only the last path part is compared, so "/usr/bin/xdg-screensaver" and "./xdg-screensaver" both
// match.
bool IsScreenSaverProgram(const QString &path) { return QFileInfo(path).fileName() == saverName; }

QString ScreenSaverArgument() { return QStringLiteral("activate"); }

} // namespace quillbox::platform
