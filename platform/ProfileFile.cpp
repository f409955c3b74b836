#include "platform/ProfileFile.h"

#include "platform/AtomicFile.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace {

struct Line {
    QByteArray text; // without its line end
    QByteArray end;  // "\n", "\r\n", "\r" or "" for a last line without one
};

const QByteArray Utf8Bom("\xEF\xBB\xBF");

bool isBlank(char c) { return c == ' ' || c == '\t'; }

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

// The lines share data's bytes without copying them: data must outlive them.
std::vector<Line> splitLines(const QByteArray &data)
{
    const auto slice = [&data](qsizetype from, qsizetype length) {
        return QByteArray::fromRawData(data.constData() + from, length);
    };
    std::vector<Line> lines;
    qsizetype start = 0;
    const qsizetype size = data.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\n' && c != '\r')
            continue;
        const qsizetype endLength = (c == '\r' && i + 1 < size && data[i + 1] == '\n') ? 2 : 1;
        lines.push_back({slice(start, i - start), slice(i, endLength)});
        i += endLength - 1;
        start = i + 1;
    }
    if (start < size)
        lines.push_back({slice(start, size - start), QByteArray()});
    return lines;
}

QByteArray joinLines(const std::vector<Line> &lines)
{
    QByteArray data;
    for (const Line &line : lines)
        data += line.text + line.end;
    return data;
}

// The line's text as the parser sees it: a byte-order mark before the
// first line is not part of it.
QByteArrayView parsedText(const std::vector<Line> &lines, size_t index)
{
    const QByteArrayView text = lines[index].text;
    return index == 0 && text.startsWith(Utf8Bom) ? text.sliced(Utf8Bom.size()) : text;
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Names match without regard to case. Most names are ASCII, and comparing
// their bytes spares decoding every line of the file at every lookup.
bool sameName(QByteArrayView fromFile, const QString &name, const QByteArray &nameUtf8)
{
    if (isAscii(fromFile) && isAscii(nameUtf8))
        return fromFile.size() == nameUtf8.size() && qstrnicmp(fromFile.data(), fromFile.size(), nameUtf8.constData(), nameUtf8.size()) == 0;
    return QString::fromUtf8(fromFile).compare(name, Qt::CaseInsensitive) == 0;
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

struct KeyLine {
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

QByteArray valueOf(QByteArrayView text, qsizetype equalsAt)
{
    QByteArray value = trimBlanks(text.sliced(equalsAt + 1)).toByteArray();
    const qsizetype nul = value.indexOf('\0');
    if (nul >= 0)
        value.truncate(nul);
    if (value.size() >= 2) {
        const char first = value.front();
        if ((first == '"' || first == '\'') && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return value;
}

// Where a section lies: its header line and the line after its last line.
struct SectionSpan {
    size_t header;
    size_t end;
};

std::optional<SectionSpan> findSection(const std::vector<Line> &lines, const QString &section)
{
    const QByteArray sectionUtf8 = section.toUtf8();
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto name = headerName(parsedText(lines, i));
        if (!name || !sameName(*name, section, sectionUtf8))
            continue;
        size_t end = i + 1;
        while (end < lines.size() && !headerName(parsedText(lines, end)))
            ++end;
        return SectionSpan{i, end};
    }
    return std::nullopt;
}

std::optional<size_t> findKey(const std::vector<Line> &lines, const SectionSpan &span, const QString &key)
{
    const QByteArray keyUtf8 = key.toUtf8();
    for (size_t i = span.header + 1; i < span.end; ++i) {
        const auto parsed = keyLine(lines[i].text);
        if (parsed && sameName(parsed->key, key, keyUtf8))
            return i;
    }
    return std::nullopt;
}

// Cuts to at most maxBytes without leaving half of a UTF-8 character.
QByteArray cutUtf8(const QByteArray &bytes, qsizetype maxBytes)
{
    if (bytes.size() <= maxBytes)
        return bytes;
    qsizetype cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return bytes.left(cut);
}

// A name or value may not break the file's line structure.
QByteArray onOneLine(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    for (char &c : bytes) {
        if (c == '\n' || c == '\r' || c == '\0')
            c = ' ';
    }
    return bytes;
}

QByteArray dominantLineEnd(const std::vector<Line> &lines)
{
    for (const Line &line : lines) {
        if (!line.end.isEmpty())
            return line.end;
    }
    return QByteArrayLiteral("\n");
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

namespace ProfileFile {

QString read(const QString &path, const QString &section, const QString &key)
{
    const QByteArray data = readAll(path);
    const std::vector<Line> lines = splitLines(data);
    const auto span = findSection(lines, section);
    if (!span)
        return QString();
    const auto index = findKey(lines, *span, key);
    if (!index)
        return QString();
    const QByteArray &text = lines[*index].text;
    return QString::fromUtf8(cutUtf8(valueOf(text, keyLine(text)->equalsAt), MaxValueBytes));
}

bool write(const QString &path, const QString &section, const QString &key,
           const std::optional<QString> &value)
{
    const QByteArray original = readAll(path);
    std::vector<Line> lines = splitLines(original);
    const QByteArray lineEnd = dominantLineEnd(lines);
    const auto span = findSection(lines, section);
    const auto keyIndex = span ? findKey(lines, *span, key) : std::nullopt;

    if (!value) {
        if (!keyIndex)
            return true;
        // Every line a later read could find the key by goes: a duplicate
        // left behind would bring the removed key back.
        const QByteArray keyUtf8 = key.toUtf8();
        for (size_t i = span->end; i-- > *keyIndex;) {
            const auto parsed = keyLine(lines[i].text);
            if (parsed && sameName(parsed->key, key, keyUtf8))
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        }
    } else if (keyIndex) {
        Line &line = lines[*keyIndex];
        const qsizetype equalsAt = keyLine(line.text)->equalsAt;
        const QByteArray replaced = line.text.left(equalsAt + 1) + onOneLine(*value);
        // A value that already reads back the same is left as it stands.
        if (valueOf(replaced, equalsAt) == valueOf(line.text, equalsAt))
            return true;
        line.text = replaced;
    } else {
        const Line newLine{onOneLine(key) + '=' + onOneLine(*value), lineEnd};
        if (span) {
            // After the section's last non-blank line, so blank lines that
            // separate it from the next section stay between them.
            size_t after = span->header;
            for (size_t i = span->header + 1; i < span->end; ++i) {
                if (!trimBlanks(lines[i].text).isEmpty())
                    after = i;
            }
            if (lines[after].end.isEmpty())
                lines[after].end = lineEnd;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after + 1), newLine);
        } else {
            if (!lines.empty()) {
                if (lines.back().end.isEmpty())
                    lines.back().end = lineEnd;
                if (!trimBlanks(lines.back().text).isEmpty())
                    lines.push_back({QByteArray(), lineEnd});
            }
            lines.push_back({'[' + onOneLine(section) + ']', lineEnd});
            lines.push_back(newLine);
        }
    }

    const QByteArray updated = joinLines(lines);
    if (updated == original)
        return true;
    return AtomicFile::replaceContents(path, updated);
}

} // namespace ProfileFile
