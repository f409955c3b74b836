#include "settings/IniFile.h"

#include "platform/Directories.h"

namespace quillbox::settings {

// Alone in its file, so that a test program can bring its own IniFilePath()
// (tests/common/IniDirectoryForTesting.cpp) and keep Quillbox.ini in a folder
// of its choice: the linker then never takes this object from the library.
// The program itself has no way to move the file.
QString IniFilePath() { return IniFileFor(platform::Directories::executableDirectory()); }

} // namespace quillbox::settings
