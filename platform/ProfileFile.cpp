#include "platform/ProfileFile.h"

#include "platform/AtomicFile.h"
#include "platform/ByteText.h"

#include <QHash>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <vector>

namespace quillbox::platform {

namespace {

enum class LineEnd : quint8 { None, Lf, CrLf, Cr };

QByteArrayView bytesOf(LineEnd end)
{
    switch (end) {
    case LineEnd::None:
        break;
    case LineEnd::Lf:
        return "\n";
    case LineEnd::CrLf:
        return "\r\n";
    case LineEnd::Cr:
        return "\r";
    }
    return {};
}

// A line of the file. Removed lines stay in place, so that the positions
// of the others, which the key index holds, do not move.
struct Line
{
    QByteArrayView text; // without its line end
    LineEnd end = LineEnd::None;
    bool removed = false;
};

const QByteArrayView Utf8Bom("\xEF\xBB\xBF");

// What the profile functions trim: blanks, line breaks, and ^Z, the DOS
// end-of-file mark.
bool isBlank(char c)
{
    switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case '\x1A':
        return true;
    default:
        return false;
    }
}

QByteArrayView trimBlanks(QByteArrayView bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isBlank(bytes[begin]))
        ++begin;
    while (end > begin && isBlank(bytes[end - 1]))
        --end;
    return bytes.sliced(begin, end - begin);
}

bool isBlankLine(const Line &line) { return trimBlanks(line.text).isEmpty(); }

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Names match without regard to case: they are looked up by their folded
// form. Most are ASCII, which spares decoding them.
QString foldedName(QByteArrayView fromFile)
{
    if (isAscii(fromFile))
        return QString::fromLatin1(fromFile).toLower();
    return ByteText::decode(fromFile).toCaseFolded();
}

// Whether a name from the file folds to folded, without building its
// folded form where it is ASCII.
bool foldsTo(QByteArrayView fromFile, const QString &folded)
{
    if (!isAscii(fromFile))
        return foldedName(fromFile) == folded;
    if (fromFile.size() != folded.size())
        return false;
    for (qsizetype i = 0; i < fromFile.size(); ++i) {
        if (QChar(QLatin1Char(fromFile[i])).toLower() != folded[i])
            return false;
    }
    return true;
}

// The section name of a header line "[name]", or nullopt for any other line.
std::optional<QByteArrayView> headerName(QByteArrayView text)
{
    const QByteArrayView trimmed = trimBlanks(text);
    if (!trimmed.startsWith('['))
        return std::nullopt;
    const qsizetype close = trimmed.lastIndexOf(']');
    if (close < 0)
        return std::nullopt;
    return trimBlanks(trimmed.sliced(1, close - 1));
}

struct KeyLine
{
    QByteArrayView key;
    qsizetype equalsAt;
};

std::optional<KeyLine> keyLine(QByteArrayView text)
{
    const qsizetype equals = text.indexOf('=');
    if (equals < 0)
        return std::nullopt;
    return KeyLine{trimBlanks(text.first(equals)), equals};
}

// What a read makes of the bytes after a key's "=": without the blanks
// around them, anything from a NUL on, and one pair of outer quotes.
QByteArrayView storedValue(QByteArrayView raw)
{
    QByteArrayView value = trimBlanks(raw);
    const qsizetype nul = value.indexOf('\0');
    if (nul >= 0)
        value.truncate(nul);
    if (value.size() >= 2) {
        const char first = value.front();
        if ((first == '"' || first == '\'') && value.back() == first)
            value = value.sliced(1, value.size() - 2);
    }
    return value;
}

QByteArrayView valueOf(QByteArrayView text, qsizetype equalsAt) { return storedValue(text.sliced(equalsAt + 1)); }

// Bytes that one decoded UTF-16 unit (or surrogate pair) stood for.
int encodedLength(QStringView text, qsizetype i)
{
    const char16_t unit = text[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
        return 4;
    if (QChar::isSurrogate(unit)) // an escaped byte
        return 1;
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
}

// At most maxBytes bytes of the value, never half of a UTF-8 character;
// other bytes count one each.
QString decodeCut(QByteArrayView value, qsizetype maxBytes)
{
    if (value.size() <= maxBytes)
        return ByteText::decode(value);
    // Three bytes more finish any character that starts within the limit.
    const QString head = ByteText::decode(value.first(std::min(value.size(), maxBytes + 3)));
    qsizetype bytes = 0;
    qsizetype units = 0;
    while (units < head.size()) {
        const int length = encodedLength(head, units);
        if (bytes + length > maxBytes)
            break;
        bytes += length;
        units += length == 4 ? 2 : 1;
    }
    return head.left(units);
}

// A name or value may not break the file's line structure.
QByteArray onOneLine(const QString &text)
{
    QByteArray bytes = ByteText::encode(text);
    for (char &c : bytes) {
        if (c == '\n' || c == '\r' || c == '\0')
            c = ' ';
    }
    return bytes;
}

struct Section
{
    // The header first, except in the part before the first header.
    std::vector<Line> lines;
    // Folded key -> positions of its lines, first first. A single call
    // looks into a section once or twice, and a scan is cheaper then; the
    // index is made for a section looked into again and again.
    std::optional<QHash<QString, QList<size_t>>> keys;
    int scans = 0;

    // The positions of the lines a key is found by, first first.
    QList<size_t> keyLines(const QString &foldedKey)
    {
        if (!keys && ++scans <= 2)
            return scan(foldedKey);
        if (!keys) {
            keys.emplace();
            for (size_t i = 1; i < lines.size(); ++i) {
                if (const auto parsed = keyOf(i))
                    (*keys)[foldedName(parsed->key)].append(i);
            }
        }
        return keys->value(foldedKey);
    }

    void added(const QString &foldedKey, size_t line)
    {
        if (keys)
            (*keys)[foldedKey].append(line);
    }

    void removed(const QString &foldedKey)
    {
        if (keys)
            keys->remove(foldedKey);
    }

private:
    std::optional<KeyLine> keyOf(size_t line) const
    {
        return lines[line].removed ? std::nullopt : keyLine(lines[line].text);
    }

    QList<size_t> scan(const QString &foldedKey) const
    {
        QList<size_t> found;
        for (size_t i = 1; i < lines.size(); ++i) {
            const auto parsed = keyOf(i);
            if (parsed && foldsTo(parsed->key, foldedKey))
                found.append(i);
        }
        return found;
    }
};

} // namespace

namespace ProfileFile {

QString readBack(const QString &value) { return decodeCut(storedValue(onOneLine(value)), MaxValueBytes); }

struct Document::Lines
{
    // [0]: the lines before the first header.
    std::vector<Section> sections;
    // Folded name -> the first section of that name, the only one searched.
    QHash<QString, size_t> sectionIndex;
    // The texts of the lines written since the file was read.
    std::deque<QByteArray> written;

    Section *find(const QString &name)
    {
        const auto found = sectionIndex.constFind(name.toCaseFolded());
        return found == sectionIndex.cend() ? nullptr : &sections[*found];
    }

    QByteArrayView keep(QByteArray text) { return written.emplace_back(std::move(text)); }

    // New lines end as the file's first line does.
    LineEnd lineEnd() const
    {
        for (const Section &section : sections) {
            if (!section.lines.empty())
                return section.lines.front().end == LineEnd::None ? LineEnd::Lf : section.lines.front().end;
        }
        return LineEnd::Lf;
    }

    Line *lastLine()
    {
        for (auto section = sections.rbegin(); section != sections.rend(); ++section) {
            for (auto line = section->lines.rbegin(); line != section->lines.rend(); ++line) {
                if (!line->removed)
                    return &*line;
            }
        }
        return nullptr;
    }

    // After the section's last non-blank line, so blank lines that separate
    // it from the next section stay between them.
    void insert(Section &section, QByteArrayView text)
    {
        size_t after = section.lines.size() - 1;
        while (after > 0 && (section.lines[after].removed || isBlankLine(section.lines[after])))
            --after;
        Line &previous = section.lines[after];
        if (previous.end == LineEnd::None)
            previous.end = lineEnd();
        // A bare CR before a line that starts with LF would read back as one
        // CRLF, and that line would be gone: after a line that does not end
        // in CR, the new one ends as that line does.
        LineEnd end = lineEnd();
        if (end == LineEnd::Cr && previous.end != LineEnd::Cr)
            end = previous.end;
        // Only blank and removed lines follow, none of which the index holds.
        section.lines.insert(section.lines.begin() + static_cast<std::ptrdiff_t>(after + 1), Line{text, end});
        section.added(foldedName(keyLine(text)->key), after + 1);
    }

    void appendSection(QByteArrayView header, QByteArrayView text)
    {
        const LineEnd end = lineEnd();
        if (Line *last = lastLine()) {
            if (last->end == LineEnd::None)
                last->end = end;
            // An empty LF line after a bare CR would read back as that
            // line's CRLF: after a CR line the blank line ends in CR too.
            if (!isBlankLine(*last))
                sections.back().lines.push_back(Line{QByteArrayView(), last->end == LineEnd::Cr ? LineEnd::Cr : end});
        }
        Section section;
        section.lines = {Line{header, end}, Line{text, end}};
        const QString folded = foldedName(*headerName(header));
        if (!sectionIndex.contains(folded))
            sectionIndex.insert(folded, sections.size());
        sections.push_back(std::move(section));
    }

    QByteArray joined(qsizetype sizeHint) const
    {
        QByteArray bytes;
        bytes.reserve(sizeHint);
        LineEnd lastEnd = LineEnd::None;
        const Line *removedSince = nullptr;
        for (const Section &section : sections) {
            for (const Line &line : section.lines) {
                if (line.removed) {
                    removedSince = &line;
                    continue;
                }
                // A bare CR and an empty LF line that only removed lines
                // stood between would read back as one CRLF, and the empty
                // line would be gone: a blank line keeps them apart.
                if (removedSince && lastEnd == LineEnd::Cr && line.text.isEmpty() && line.end == LineEnd::Lf)
                    bytes.append(' ').append(bytesOf(removedSince->end == LineEnd::CrLf ? LineEnd::CrLf : LineEnd::Lf));
                bytes.append(line.text).append(bytesOf(line.end));
                lastEnd = line.end;
                removedSince = nullptr;
            }
        }
        return bytes;
    }
};

Document::Document(const QString &path)
    : m_path(path)
{
    // Another user's file where others may write is never read: its
    // entries would run programs of their choosing.
    const int error = AtomicFile::isPlanted(path) ? EPERM : AtomicFile::readContents(path, m_read);
    m_readError = error == ENOENT ? 0 : error;
    parse();
}

Document::~Document() = default;

void Document::parse()
{
    m_lines = std::make_unique<Lines>();
    std::vector<Section> &sections = m_lines->sections;
    sections.emplace_back();
    const QByteArrayView data = m_read;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype stop = start;
        while (stop < data.size() && data[stop] != '\n' && data[stop] != '\r')
            ++stop;
        Line line{data.sliced(start, stop - start)};
        if (stop < data.size()) {
            const bool crLf = data[stop] == '\r' && stop + 1 < data.size() && data[stop + 1] == '\n';
            line.end = crLf ? LineEnd::CrLf : data[stop] == '\r' ? LineEnd::Cr : LineEnd::Lf;
        }
        // A byte-order mark before the first line is not part of it.
        const QByteArrayView parsed =
            start == 0 && line.text.startsWith(Utf8Bom) ? line.text.sliced(Utf8Bom.size()) : line.text;
        if (const auto name = headerName(parsed)) {
            // Of sections of the same name only the first is ever searched.
            const QString folded = foldedName(*name);
            if (!m_lines->sectionIndex.contains(folded))
                m_lines->sectionIndex.insert(folded, sections.size());
            sections.emplace_back();
        }
        sections.back().lines.push_back(line);
        start = stop + qsizetype(bytesOf(line.end).size());
    }
}

QString Document::read(const QString &section, const QString &key) const
{
    Section *found = m_lines->find(section);
    if (!found)
        return QString();
    const QList<size_t> lines = found->keyLines(key.toCaseFolded());
    if (lines.isEmpty())
        return QString();
    const QByteArrayView text = found->lines[lines.first()].text;
    return decodeCut(valueOf(text, keyLine(text)->equalsAt), MaxValueBytes);
}

void Document::write(const QString &section, const QString &key, const std::optional<QString> &value)
{
    Section *found = m_lines->find(section);
    const QString foldedKey = key.toCaseFolded();
    if (!value) {
        if (!found)
            return;
        const QList<size_t> lines = found->keyLines(foldedKey);
        for (const size_t line : lines)
            found->lines[line].removed = true;
        found->removed(foldedKey);
        m_edited = m_edited || !lines.isEmpty();
        return;
    }

    if (!found) {
        m_lines->appendSection(m_lines->keep('[' + onOneLine(section) + ']'),
                               m_lines->keep(onOneLine(key) + '=' + onOneLine(*value)));
        m_edited = true;
        return;
    }
    const QList<size_t> lines = found->keyLines(foldedKey);
    if (lines.isEmpty()) {
        m_lines->insert(*found, m_lines->keep(onOneLine(key) + '=' + onOneLine(*value)));
        m_edited = true;
        return;
    }
    Line &line = found->lines[lines.first()];
    const qsizetype equalsAt = keyLine(line.text)->equalsAt;
    QByteArray replaced = line.text.first(equalsAt + 1).toByteArray() + onOneLine(*value);
    // A value that already reads back the same is left as it stands.
    if (valueOf(replaced, equalsAt) == valueOf(line.text, equalsAt))
        return;
    line.text = m_lines->keep(std::move(replaced));
    m_edited = true;
}

int Document::save()
{
    if (!m_edited)
        return 0;
    const QByteArray bytes = m_lines->joined(m_read.size() + 1024);
    if (bytes == m_read)
        return 0;
    const int error = m_readError != 0 ? m_readError : AtomicFile::replaceContents(m_path, bytes);
    if (error == 0)
        m_read = bytes;
    m_edited = false;
    parse();
    return error;
}

} // namespace ProfileFile

} // namespace quillbox::platform
