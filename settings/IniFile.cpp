#include "settings/IniFile.h"

#include "platform/Directories.h"
#include "platform/ProfileFile.h"

namespace {

QString &testDirectory()
{
    static QString directory;
    return directory;
}

} // namespace

QString IniFilePath()
{
    const QString directory =
        testDirectory().isEmpty() ? Directories::executableDirectory() : testDirectory();
    // Without the executable's folder there is no file: never one elsewhere.
    if (directory.isEmpty())
        return QString();
    return directory + QStringLiteral("/Quillbox.ini");
}

void SetIniDirectoryForTesting(const QString &directory)
{
    testDirectory() = directory;
}

QString ReadIni(const QString &section, const QString &key)
{
    return ProfileFile::read(IniFilePath(), section, key);
}

void WriteIni(const QString &section, const QString &key, const IniValue &value)
{
    // A failed write is not the caller's business: the next read shows
    // what the file really holds.
    ProfileFile::write(IniFilePath(), section, key, value);
}

QString ReadMisc(const QString &key) { return ReadIni(QStringLiteral("Misc"), key); }
void WriteMisc(const QString &key, const IniValue &value) { WriteIni(QStringLiteral("Misc"), key, value); }
QString ReadFolders(const QString &key) { return ReadIni(QStringLiteral("Folders"), key); }
void WriteFolders(const QString &key, const IniValue &value) { WriteIni(QStringLiteral("Folders"), key, value); }
QString ReadFiles(const QString &key) { return ReadIni(QStringLiteral("Files"), key); }
void WriteFiles(const QString &key, const IniValue &value) { WriteIni(QStringLiteral("Files"), key, value); }
