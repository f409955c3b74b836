#include "platform/ByteText.h"

#include <array>

namespace quillbox::platform {

namespace {

constexpr char16_t EscapeBase = 0xDC00;
constexpr char16_t Replacement = 0xFFFD;

unsigned byteAt(QByteArrayView bytes, qsizetype i) { return static_cast<unsigned char>(bytes[i]); }

// Length of the well-formed UTF-8 sequence starting at i and its code
// point, or 0 when the byte there does not start one. Overlong forms,
// encoded surrogates and code points past U+10FFFF are not well-formed.
int wellFormedLength(QByteArrayView bytes, qsizetype i, char32_t &codePoint)
{
    const unsigned lead = byteAt(bytes, i);
    int length = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned next = byteAt(bytes, i + k);
        if ((next & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint < minimum || codePoint > 0x10FFFF || surrogate ? 0 : length;
}

bool isEscape(char16_t unit) { return unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF; }

// Windows-1252 for 0x80..0x9F; the five bytes it leaves undefined show as
// the replacement character. 0xA0..0xFF are Latin-1's own.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, Replacement, 0x201A,      0x0192, 0x201E,      0x2026,      0x2020, 0x2021,      0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152,      Replacement, 0x017D, Replacement, Replacement, 0x2018, 0x2019,      0x201C, 0x201D, 0x2022,
    0x2013, 0x2014,      0x02DC,      0x2122, 0x0161,      0x203A,      0x0153, Replacement, 0x017E, 0x0178,
};

char16_t windows1252(unsigned byte) { return byte < 0xA0 ? Windows1252High[byte - 0x80] : static_cast<char16_t>(byte); }

} // namespace

namespace ByteText {

QString decode(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const unsigned byte = byteAt(bytes, i);
        if (byte < 0x80) {
            text += QChar(static_cast<char16_t>(byte));
            ++i;
            continue;
        }
        char32_t codePoint = 0;
        const int length = wellFormedLength(bytes, i, codePoint);
        if (length == 0) {
            text += QChar(static_cast<char16_t>(EscapeBase + byte));
            ++i;
            continue;
        }
        // Appended by hand: QString::fromUcs4 would drop a U+FEFF as a
        // byte-order mark, even in the middle of a name.
        if (QChar::requiresSurrogates(codePoint)) {
            text += QChar(QChar::highSurrogate(codePoint));
            text += QChar(QChar::lowSurrogate(codePoint));
        } else {
            text += QChar(static_cast<char16_t>(codePoint));
        }
        i += length;
    }
    return text;
}

QByteArray encode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        const bool pair =
            QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode());
        if (pair) {
            bytes += text.sliced(i, 2).toUtf8();
            ++i;
        } else if (isEscape(unit)) {
            bytes += static_cast<char>(unit - EscapeBase);
        } else {
            // A lone surrogate that is no escape encodes as U+FFFD, as Qt does.
            bytes += text.sliced(i, 1).toUtf8();
        }
    }
    return bytes;
}

QString readable(QStringView text)
{
    QString shown = text.toString();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t unit = shown[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < shown.size() && QChar::isLowSurrogate(shown[i + 1].unicode()))
            ++i;
        else if (isEscape(unit))
            shown[i] = QChar(windows1252(unit - EscapeBase));
    }
    return shown;
}

} // namespace ByteText

} // namespace quillbox::platform
