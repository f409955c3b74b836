/*
 * Tests ByteText, which turns raw bytes such as file names into QString and back. decode keeps
 * each byte that is not part of valid UTF-8 as the lone low surrogate U+DC00 plus that byte, and
 * encode writes such a code unit back as the byte itself. readable takes decoded text and shows
 * the escaped bytes as Windows-1252 characters for display.
 */
#include "platform/ByteText.h"

#include <QTest>

using namespace quillbox::platform;

namespace {

// The text a byte that is not UTF-8 decodes to.
QString escaped(std::initializer_list<unsigned> bytes)
{
    QString text;
    for (unsigned byte : bytes)
        text += QChar(static_cast<char16_t>(0xDC00 + byte));
    return text;
}

} // namespace

class TestByteText : public QObject
{
    Q_OBJECT

private slots:
    void bytesSurviveDecodeAndEncode_data();
    void bytesSurviveDecodeAndEncode();
    void everyByteSurvivesAlone();
    void readableShowsWindows1252_data();
    void readableShowsWindows1252();
};

void TestByteText::bytesSurviveDecodeAndEncode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ascii") << QByteArray("C:\\Temp") << QStringLiteral("C:\\Temp");
    QTest::newRow("utf-8") << QByteArray("Caf\xC3\xA9") << QStringLiteral("Caf\u00E9");
    QTest::newRow("four-byte utf-8") << QByteArray("\xF0\x9F\x93\x81") << QStringLiteral("\U0001F4C1");
    QTest::newRow("windows-1252 byte") << QByteArray("Caf\xE9") << QStringLiteral("Caf") + escaped({0xE9});
    QTest::newRow("truncated sequence") << QByteArray("a\xC3") << QStringLiteral("a") + escaped({0xC3});
    // C0 AF would spell '/' in two bytes; decode keeps both bytes as escapes instead of yielding a
    // slash.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << escaped({0xC0, 0xAF});
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << escaped({0xED, 0xA0, 0x80});
    // F4 90 80 80 would be U+110000, one past the last code point, so all four bytes are escaped.
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << escaped({0xF4, 0x90, 0x80, 0x80});
    // F0 90 82 80 is U+10080, a surrogate pair in QString; the stray 0x80 after it must still
    // become U+DC80.
    QTest::newRow("escape after four-byte character")
        << QByteArray("\xF0\x90\x82\x80\x80") << QStringLiteral("\U00010080") + escaped({0x80});
    QTest::newRow("mixed") << QByteArray("\xC3\xA9-\xE9-\xE2\x82\xAC")
                           << QStringLiteral("\u00E9-") + escaped({0xE9}) + QStringLiteral("-\u20AC");
    // The byte-order mark is kept as U+FEFF, not stripped, in the middle or alone.
    QTest::newRow("byte-order mark inside") << QByteArray("Folde\xEF\xBB\xBFr") << QStringLiteral("Folde\uFEFFr");
    QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << QStringLiteral("\uFEFF");
    QTest::newRow("nul") << QByteArray("a\0b", 3) << QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b");
}

void TestByteText::bytesSurviveDecodeAndEncode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(ByteText::decode(bytes), text);
    QCOMPARE(ByteText::encode(text), bytes);
}

void TestByteText::everyByteSurvivesAlone()
{
    // Bytes 0x00 to 0x7F decode as ASCII, while 0x80 to 0xFF on their own are never valid UTF-8
    // and become escapes; each must come back unchanged.
    for (int byte = 0; byte < 256; ++byte) {
        const QByteArray bytes(1, static_cast<char>(byte));
        QCOMPARE(ByteText::encode(ByteText::decode(bytes)), bytes);
    }
}

void TestByteText::readableShowsWindows1252_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("latin-1 range") << QByteArray("Caf\xE9") << QStringLiteral("Caf\u00E9");
    QTest::newRow("euro sign") << QByteArray("\x80") << QStringLiteral("\u20AC");
    QTest::newRow("curly quotes") << QByteArray("\x93x\x94") << QStringLiteral("\u201Cx\u201D");
    // 0x81 has no Windows-1252 character, so it is shown as U+FFFD.
    QTest::newRow("undefined byte") << QByteArray("\x81") << QStringLiteral("\uFFFD");
    QTest::newRow("valid utf-8 untouched") << QByteArray("\xC3\xA9") << QStringLiteral("\u00E9");
    QTest::newRow("four-byte character untouched") << QByteArray("\xF0\x90\x82\x80") << QStringLiteral("\U00010080");
}

void TestByteText::readableShowsWindows1252()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    // readable is given decoded text, so only escaped bytes are reinterpreted and valid UTF-8
    // passes through.
    QCOMPARE(ByteText::readable(ByteText::decode(bytes)), shown);
}

QTEST_GUILESS_MAIN(TestByteText)
#include "tst_bytetext.moc"
