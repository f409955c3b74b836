#pragma once

#include <QString>

// The screen-saver program's full path, "" when the desktop has none.
QString GetScreenSaver();

// Starts the screen saver, or tells the user that there is none.
void StartScreenSaver();
