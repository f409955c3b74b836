#pragma once

#include <QString>

namespace quillbox::platform {

// The full path of this desktop's screen-saver program, "" when there is none.
QString ScreenSaverProgram();

// Whether path names that program, which starts the saver when run with the
// argument ScreenSaverArgument().
bool IsScreenSaverProgram(const QString &path);
QString ScreenSaverArgument();

} // namespace quillbox::platform
