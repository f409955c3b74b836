#include "IniRules.h"

#include "platform/ByteText.h"

#include <QSet>

using namespace quillbox::platform;

namespace IniRules {

namespace {

const QByteArray AlwaysBlank(" \t");
const QByteArray EveryBlank(" \t\r\n\v\f\x1A");
const QByteArray Utf8Bom("\xEF\xBB\xBF");

QByteArray trimmed(const QByteArray &bytes, const QByteArray &blanks)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && blanks.contains(bytes[begin]))
        ++begin;
    while (end > begin && blanks.contains(bytes[end - 1]))
        --end;
    return bytes.mid(begin, end - begin);
}

QByteArray unquoted(const QByteArray &value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// At most 254 bytes of the value, counted as the file holds them: a
// character of valid UTF-8 is kept whole or not at all, any other byte
// counts one.
QString cutAt254(const QByteArray &bytes)
{
    const QString text = ByteText::decode(bytes);
    qsizetype kept = 0;
    qsizetype size = 0;
    while (kept < text.size()) {
        const bool pair = text[kept].isHighSurrogate() && kept + 1 < text.size();
        const qsizetype units = pair ? 2 : 1;
        const qsizetype length = ByteText::encode(QStringView(text).sliced(kept, units)).size();
        if (size + length > 254)
            break;
        size += length;
        kept += units;
    }
    return text.left(kept);
}

// Names compare without regard to case: each side is looked at in its
// case-folded form, the file's once per line, not once per name.
using FoldedNames = QSet<QString>;

FoldedNames folded(const QStringList &names)
{
    FoldedNames set;
    for (const QString &name : names)
        set.insert(name.toCaseFolded());
    return set;
}

bool isOneOf(const QByteArray &fromFile, const FoldedNames &names)
{
    return names.contains(QString::fromUtf8(fromFile).toCaseFolded());
}

QByteArray withoutBom(const QByteArray &text, bool firstLine)
{
    return firstLine && text.startsWith(Utf8Bom) ? text.mid(Utf8Bom.size()) : text;
}

bool isKeyLine(const QByteArray &text, const FoldedNames &keys)
{
    const qsizetype equals = text.indexOf('=');
    if (equals < 0)
        return false;
    return isOneOf(trimmed(text.left(equals), EveryBlank), keys);
}

bool isHeaderLine(const QByteArray &text, const FoldedNames &sections)
{
    const QByteArray line = trimmed(text, EveryBlank);
    const qsizetype close = line.lastIndexOf(']');
    if (!line.startsWith('[') || close < 0)
        return false;
    return isOneOf(trimmed(line.mid(1, close - 1), EveryBlank), sections);
}

bool isBlankLine(const QByteArray &text) { return trimmed(text, EveryBlank).isEmpty(); }

QString shown(const Line &line) { return QString::fromLatin1((line.text + line.end).toPercentEncoding(" =[]/.;#")); }

} // namespace

QStringList ReadBackOf(const QString &written)
{
    QByteArray bytes = ByteText::encode(written);
    bytes.replace('\r', ' ').replace('\n', ' ');
    QStringList forms;
    for (const QByteArray &blanks : {EveryBlank, AlwaysBlank}) {
        const QString form = cutAt254(unquoted(trimmed(bytes, blanks)));
        if (!forms.contains(form))
            forms.append(form);
    }
    return forms;
}

std::vector<Line> SplitLines(const QByteArray &bytes)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r')
            continue;
        const qsizetype endLength = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
        // The three ends, shared rather than copied from each line.
        static const QByteArray ends[] = {QByteArrayLiteral("\n"), QByteArrayLiteral("\r"), QByteArrayLiteral("\r\n")};
        const QByteArray &end = endLength == 2 ? ends[2] : bytes[i] == '\n' ? ends[0] : ends[1];
        lines.push_back({bytes.mid(start, i - start), end});
        i += endLength - 1;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.push_back({bytes.mid(start), QByteArray()});
    return lines;
}

QString UntouchedLinesKept(const QByteArray &before, const QByteArray &after, const Touched &touched)
{
    const std::vector<Line> old = SplitLines(before);
    const std::vector<Line> now = SplitLines(after);
    const FoldedNames keys = folded(touched.keys);
    const FoldedNames sections = folded(touched.sections);
    size_t i = 0;
    size_t j = 0;
    // A blank line may stand where removed key lines went, keeping a bare
    // CR and an empty LF line around them apart.
    bool keyWent = false;
    // Walks both files together: equal lines pair up, touched lines of the
    // old file may go, allowed lines of the new one may come.
    while (i < old.size() || j < now.size()) {
        if (i < old.size() && j < now.size()) {
            const bool lastGotAnEnd = touched.mayAdd && i + 1 == old.size() && old[i].end.isEmpty()
                && now[j].text == old[i].text && !now[j].end.isEmpty();
            if (old[i] == now[j] || lastGotAnEnd) {
                ++i;
                ++j;
                keyWent = false;
                continue;
            }
        }
        if (i < old.size() && isKeyLine(withoutBom(old[i].text, i == 0), keys)) {
            ++i;
            keyWent = true;
            continue;
        }
        if (j < now.size() && keyWent && isBlankLine(withoutBom(now[j].text, j == 0))) {
            ++j;
            keyWent = false;
            continue;
        }
        if (j < now.size() && touched.mayAdd) {
            const QByteArray text = withoutBom(now[j].text, j == 0);
            if (isKeyLine(text, keys) || isHeaderLine(text, sections) || isBlankLine(text)) {
                ++j;
                continue;
            }
        }
        if (i < old.size())
            return QStringLiteral("line %1 \"%2\" lost or changed").arg(i + 1).arg(shown(old[i]));
        return QStringLiteral("line %1 \"%2\" appeared").arg(j + 1).arg(shown(now[j]));
    }
    return QString();
}

} // namespace IniRules
