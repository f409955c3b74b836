#pragma once

#include <QString>
#include <optional>

// Quillbox.ini beside the executable: the only place settings live. Every
// call opens, reads or writes, and closes the file; nothing is cached, so a
// change made by another program is seen by the next call.

// The value a write stores: text (possibly empty), or NoValue to remove the key.
using IniValue = std::optional<QString>;
inline constexpr std::nullopt_t NoValue = std::nullopt;

// The file's full path, formed anew at every call.
QString IniFilePath();

QString ReadIni(const QString &section, const QString &key);
void WriteIni(const QString &section, const QString &key, const IniValue &value);

QString ReadMisc(const QString &key);
void WriteMisc(const QString &key, const IniValue &value);
QString ReadFolders(const QString &key);
void WriteFolders(const QString &key, const IniValue &value);
QString ReadFiles(const QString &key);
void WriteFiles(const QString &key, const IniValue &value);

// Tests keep their file in a directory of their own; "" restores the
// executable's directory.
void SetIniDirectoryForTesting(const QString &directory);
