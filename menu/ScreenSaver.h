#pragma once

#include <QString>

namespace quillbox::menu {

// The screen-saver program's full path, "" when the desktop has none.
QString GetScreenSaver();

// Starts the screen saver, or tells the user that there is none.
void StartScreenSaver();

} // namespace quillbox::menu
