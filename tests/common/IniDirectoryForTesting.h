#pragma once

#include <QString>

namespace quillbox::settings {

// Keeps Quillbox.ini in directory until called again; "" goes back to the
// program's own rule (IniFileFor the executable's folder). Only for test
// programs that link quillbox_test_ini_directory (tests/CMakeLists.txt).
void SetIniDirectoryForTesting(const QString &directory);

} // namespace quillbox::settings
