#pragma once

#include <QString>

namespace quillbox::platform {

// Why the program could not open a window here, in one line; "" when it
// can. Asked before the application object exists: Qt ends the process
// with abort() when its platform plugin finds no display.
QString DisplayProblem();

} // namespace quillbox::platform
