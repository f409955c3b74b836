#pragma once

#include <QString>

// Where the desktop keeps things, as the program's classic platform reported
// them. On Linux the "Windows directory" is the system root.
namespace Directories {

// The system directory, without a trailing separator except for a root.
QString systemDirectory();

// The directory for temporary files, always with one trailing separator.
QString tempPath();

// The directory that holds the running executable.
QString executableDirectory();

} // namespace Directories
