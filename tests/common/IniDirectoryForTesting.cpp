#include "common/IniDirectoryForTesting.h"

#include "platform/Directories.h"
#include "settings/IniFile.h"

// The IniFilePath() of the test programs and the benchmark: linked into them
// as an object of their own, it takes the place of settings/IniFilePath.cpp,
// which the linker then leaves in the library. quillbox never has it.
namespace quillbox::settings {

namespace {

QString &testDirectory()
{
    static QString directory;
    return directory;
}

} // namespace

void SetIniDirectoryForTesting(const QString &directory) { testDirectory() = directory; }

QString IniFilePath()
{
    if (!testDirectory().isEmpty())
        return testDirectory() + QStringLiteral("/Quillbox.ini");
    return IniFileFor(platform::Directories::executableDirectory());
}

} // namespace quillbox::settings
