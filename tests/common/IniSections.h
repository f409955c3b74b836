#pragma once

#include "settings/IniFile.h"

// Reads and writes of one section of Quillbox.ini by name, for tests that
// look at the file key by key. The program reaches the entry sections
// through its entry-kind table.
inline QString ReadFolders(const QString &key) { return quillbox::settings::ReadIni(QStringLiteral("Folders"), key); }
inline void WriteFolders(const QString &key, const quillbox::settings::IniValue &value)
{
    quillbox::settings::WriteIni(QStringLiteral("Folders"), key, value);
}
inline QString ReadFiles(const QString &key) { return quillbox::settings::ReadIni(QStringLiteral("Files"), key); }
inline void WriteFiles(const QString &key, const quillbox::settings::IniValue &value)
{
    quillbox::settings::WriteIni(QStringLiteral("Files"), key, value);
}
