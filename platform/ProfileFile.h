#pragma once

#include <QString>
#include <optional>

// Our own INI ("profile") reader and writer. It reads files the way the
// desktop's classic profile functions do (case-insensitive names, trimmed
// and unquoted values, first section and first key win), and writes them
// better: untouched lines keep their bytes, a write that changes nothing
// leaves the file alone, and every write replaces the file atomically.
namespace ProfileFile {

// Longest value a read returns, in bytes of the file's 8-bit text.
inline constexpr int MaxValueBytes = 254;

// The value of key in section, cut to MaxValueBytes bytes (never inside a
// UTF-8 character); "" for a missing file, section or key.
QString read(const QString &path, const QString &section, const QString &key);

// Stores value under key in section, creating file, section and key as
// needed; std::nullopt removes the key. Returns false when the file could
// not be written, in which case it is left exactly as it was.
bool write(const QString &path, const QString &section, const QString &key,
           const std::optional<QString> &value);

} // namespace ProfileFile
