#pragma once

#include <QString>
#include <optional>

namespace quillbox::settings {

// Quillbox.ini beside the executable, wherever it can be kept there (see
// IniFileFor), is the only place settings live. Outside
// an IniScope every call opens, reads or writes, and closes the file;
// nothing is cached, so a change made by another program is seen by the
// next call.

// The value a write stores: text (possibly empty), or NoValue to remove the key.
using IniValue = std::optional<QString>;
inline constexpr std::nullopt_t NoValue = std::nullopt;

// The file's full path, formed anew at every call: IniFileFor the
// executable's folder (settings/IniFilePath.cpp).
QString IniFilePath();
// The Quillbox.ini a program in programFolder uses: the one beside it
// when the user may write that folder, or the file there is theirs to
// write (portable copies, per-user installs); else, as for a system
// install whose folder only root may change, or any folder under /usr,
// quillbox/Quillbox.ini in the user's config folder. "" when there is
// neither.
QString IniFileFor(const QString &programFolder);
// Start-up, under the single-instance lock: a file in the user's config
// folder gets its folder made and, at the first start, the bytes of a
// Quillbox.ini beside the program as its defaults. Returns 0, or the
// errno value why not (then nothing was written over).
int PrepareIniFile(const QString &programFolder);
// The folder that holds it: what copies of the program that share the
// file share; "" when there is none.
QString IniFolderPath();

// Whether Quillbox.ini can be used. When it cannot, the settings live in
// memory for as long as the program runs: reads and writes work on that
// copy, starting from nothing, and nothing is ever written.
enum class IniUse {
    Used,
    // The executable's folder cannot be found (no /proc): there is no path.
    NoFolder,
    // Another user's file, or link, in a folder others may write.
    Planted,
};
IniUse IniFileUse();

QString ReadIni(const QString &section, const QString &key);
void WriteIni(const QString &section, const QString &key, const IniValue &value);

QString ReadMisc(const QString &key);
void WriteMisc(const QString &key, const IniValue &value);

// While one lives, every read and write of Quillbox.ini works on one copy
// of the file, read at the first of them, and the changes reach the file
// together, in one atomic replace, at CommitIni() or when the outermost
// scope ends: all of them or none. What the file ends up holding is what
// the same calls would have left without a scope. Scopes nest; an inner
// one joins the outer.
class IniScope
{
public:
    IniScope();
    ~IniScope();
    IniScope(const IniScope &) = delete;
    IniScope &operator=(const IniScope &) = delete;
};

// Writes the open scope's changes now. Returns 0 when the file holds them
// (or there was nothing to write, or no file is used), else the errno value
// why it could not:
// the file is then left as it was, and the scope's later reads see what it
// holds. A file that could not be read is never written over.
int CommitIni();

// Removes the temporary files a writer of Quillbox.ini, killed mid-write,
// left beside it. Only for start-up, while it holds the single-instance
// lock: no other writer can be at work then.
void RemoveIniLeftovers();

} // namespace quillbox::settings
