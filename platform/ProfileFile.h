#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace quillbox::platform {

// Our own INI ("profile") reader and writer. It reads files the way the
// desktop's classic profile functions do (case-insensitive names, trimmed
// and unquoted values, first section and first key win), and writes them
// better: untouched lines keep their bytes, a write that changes nothing
// leaves the file alone, and the file is replaced atomically.
namespace ProfileFile {

// Longest value a read returns, in bytes of the file.
inline constexpr int MaxValueBytes = 254;

// What a read gives back of value once it has been written: without the
// blanks and the outer quotes a read drops, and cut as a read cuts it.
QString readBack(const QString &value);

// One INI file, read once into memory, read and edited there, and written
// back whole by save(). Bytes that are not UTF-8 come and go as ByteText
// escapes, so they survive a read and a write unchanged.
class Document
{
public:
    // Reads the file at path. A missing file reads as empty. So does one
    // that cannot be read (no access, a folder, a FIFO or device: only
    // regular files are opened, and nothing blocks; nor is a planted one,
    // see AtomicFile::isPlanted), and readError() then says why.
    explicit Document(const QString &path);
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    // 0, or the errno value of the read that failed.
    int readError() const { return m_readError; }

    // The value of key in section, cut to MaxValueBytes bytes (never inside
    // a UTF-8 character); "" for a missing section or key.
    QString read(const QString &section, const QString &key) const;

    // Stores value under key in section, creating section and key as
    // needed; std::nullopt removes every line a later read could find the
    // key by.
    void write(const QString &section, const QString &key, const std::optional<QString> &value);

    // Writes the document over the file if that changes its bytes. Returns
    // 0 when the file holds the document, else the errno value why it could
    // not be written (the read's, when the file could not be read: nothing
    // is written over a file that was not read); the file is then left as
    // it was, and the document holds what was read from it again.
    int save();

private:
    struct Lines;
    void parse();

    QString m_path;
    QByteArray m_read;
    int m_readError = 0;
    bool m_edited = false;
    std::unique_ptr<Lines> m_lines;
};

} // namespace ProfileFile

} // namespace quillbox::platform
