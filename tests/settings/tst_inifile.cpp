/*
 * Tests the layer that reads and writes Quillbox.ini: ReadIni and WriteIni with their Misc,
 * Folders and Files wrappers, IniScope and CommitIni that batch those calls, RemoveIniLeftovers,
 * AtomicFile::replaceContents, and the choice of where the file lives. Most tests take an
 * IniFixture, whose file the settings calls then use, put exact bytes in it, make the calls, and
 * compare the bytes left behind with the expected ones. Some also compare the file's time and
 * inode. Data functions hold the cases as rows of bytes before and after. Tests that hand files or
 * folders to another user need root and skip without it.
 */
#include "common/IniFixture.h"

#include "common/BrokenIni.h"
#include "common/IniDirectoryForTesting.h"
#include "common/IniSections.h"

#include "platform/AtomicFile.h"
#include "platform/ByteText.h"
#include "platform/ProfileFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace quillbox::platform;
using namespace quillbox::settings;

namespace {

// Comparing both fields tells whether the file was touched at all: rewriting it in place moves the
// time, and replacing it with a new file changes the inode.
struct Stamp
{
    time_t modified;
    ino_t inode;
    // Two stamps are equal only when both fields match.
    friend bool operator==(const Stamp &, const Stamp &) = default;
};

// Sets the file's time into the past and returns it with its inode, so
// that a rewrite shows even within the same second.
Stamp agedStamp(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // A fixed moment in the past, so any write after it leaves a different time, even within the
    // same second as the fixture's own write.
    const utimbuf past{1000000000, 1000000000};
    utime(name.constData(), &past);
    struct stat status
    {};
    stat(name.constData(), &status);
    return {status.st_mtime, status.st_ino};
}

// Reads the same two fields without touching the file, to compare with an agedStamp taken earlier.
Stamp stampOf(const QString &path)
{
    struct stat status
    {};
    stat(QFile::encodeName(path).constData(), &status);
    return {status.st_mtime, status.st_ino};
}

// Lists hidden and system entries too, leaving out . and .., so any temporary file, folder or link
// left beside the settings shows up.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// QTest runs these slots in the order they are declared, and settings a run keeps in memory last
// from one slot to the next.
class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void readCutsLongValuesAt254Bytes_data();
    void readCutsLongValuesAt254Bytes();
    void bytesSurviveReadAndWrite_data();
    void bytesSurviveReadAndWrite();
    void write_data();
    void write();
    void writeKeepsUntouchedLinesByteForByte_data();
    void writeKeepsUntouchedLinesByteForByte();
    void writeCreatesFileInTheIniDirectory();
    void writeNeverBreaksTheLineStructure();
    void removalNeverJoinsTheLinesAround_data();
    void removalNeverJoinsTheLinesAround();
    void newSectionNeverJoinsTheLineBefore();
    void writeThatChangesNothingLeavesTheFileAlone();
    void readOnlyFileIsNeverReplaced();
    void writeKeepsPermissions();
    void symbolicLinkStaysALink();
    void hostileFilesReadWithoutHarm_data();
    void hostileFilesReadWithoutHarm();
    void sectionPairsForwardToTheirSections();
    void scopeEndsWithTheBytesTheCallsWouldLeave_data();
    void scopeEndsWithTheBytesTheCallsWouldLeave();
    void scopeReadsOnceAndWritesAtItsEnd();
    void failedSaveIsReportedAndChangesNothing_data();
    void failedSaveIsReportedAndChangesNothing();
    void ownerAndGroupAreKept();
    void leftoversOfAKilledWriterAreRemoved_data();
    void leftoversOfAKilledWriterAreRemoved();
    void emptyPathIsRefusedBeforeAnythingIsMade();
    void plantedFileIsNeitherReadNorWritten_data();
    void plantedFileIsNeitherReadNorWritten();
    void fileBesideTheProgramWhereTheUserMayKeepIt_data();
    void fileBesideTheProgramWhereTheUserMayKeepIt();
    void systemFolderKeepsNoSettings_data();
    void systemFolderKeepsNoSettings();
};

// Each row gives the whole file, the section and key asked for, and the value expected. A null
// file means no file is written at all, which differs from an empty one.
void TestIniFile::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QString folders = QStringLiteral("Folders");
    const QString key = QStringLiteral("Folder3Path");
    QTest::newRow("no file") << QByteArray() << folders << key << QString();
    QTest::newRow("no section") << QByteArray("[Misc]\nFolder3Path=x\n") << folders << key << QString();
    QTest::newRow("no key") << QByteArray("[Folders]\nFolder2Path=x\n") << folders << key << QString();
    // "key=" reads as an empty string, the same as a missing key.
    QTest::newRow("empty value") << QByteArray("[Folders]\nFolder3Path=\n") << folders << key << QString();
    QTest::newRow("plain") << QByteArray("[Folders]\nFolder3Path=C:\\x\n") << folders << key << QStringLiteral("C:\\x");
    QTest::newRow("names ignore case") << QByteArray("[fOLDERS]\nfolder3path=x\n") << folders << key
                                       << QStringLiteral("x");
    QTest::newRow("blanks around names and value")
        << QByteArray("  [ Folders ]  \n  Folder3Path \t=  a b \t\n") << folders << key << QStringLiteral("a b");
    // Blanks around the value go first, then one pair of matching quotes, so blanks inside the
    // quotes stay.
    QTest::newRow("double quotes stripped")
        << QByteArray("[Folders]\nFolder3Path=\" a \"\n") << folders << key << QStringLiteral(" a ");
    QTest::newRow("single quotes stripped")
        << QByteArray("[Folders]\nFolder3Path='a'\n") << folders << key << QStringLiteral("a");
    // An opening quote without its match stays part of the value.
    QTest::newRow("unmatched quote kept")
        << QByteArray("[Folders]\nFolder3Path=\"a\n") << folders << key << QStringLiteral("\"a");
    QTest::newRow("lone quote kept") << QByteArray("[Folders]\nFolder3Path=\"\n") << folders << key
                                     << QStringLiteral("\"");
    // Only the first [Folders] section is searched, so the key in the second one is not found.
    QTest::newRow("first section wins") << QByteArray("[Folders]\nFolder1Path=a\n[Folders]\nFolder3Path=b\n") << folders
                                        << key << QString();
    QTest::newRow("first key wins") << QByteArray("[Folders]\nFolder3Path=a\nFolder3Path=b\n") << folders << key
                                    << QStringLiteral("a");
    // A header's name runs from the first '[' to the last ']', so "[Fol]ders]" names the section
    // Fol]ders.
    QTest::newRow("header ends at last bracket")
        << QByteArray("[Fol]ders]\nFolder3Path=a\n") << QStringLiteral("Fol]ders") << key << QStringLiteral("a");
    // Lines that start with ';' or '#' are not comments: their keys are ";Folder3Path" and
    // "#Folder3Path", and neither is the one asked for.
    QTest::newRow("comment marker is part of the key")
        << QByteArray("[Folders]\n;Folder3Path=a\n#Folder3Path=b\n") << folders << key << QString();
    QTest::newRow("line without equals is no key")
        << QByteArray("[Folders]\nFolder3Path\n") << folders << key << QString();
    QTest::newRow("equals in value") << QByteArray("[Folders]\nFolder3Path=a=b\n") << folders << key
                                     << QStringLiteral("a=b");
    QTest::newRow("CRLF") << QByteArray("[Folders]\r\nFolder3Path=a\r\n") << folders << key << QStringLiteral("a");
    // A bare CR ends a line just as LF and CRLF do.
    QTest::newRow("CR only") << QByteArray("[Folders]\rFolder3Path=a\r") << folders << key << QStringLiteral("a");
    QTest::newRow("mixed line ends") << QByteArray("[Misc]\r\nX=1\r[Folders]\nFolder3Path=a") << folders << key
                                     << QStringLiteral("a");
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Folders]\nFolder3Path=a\n") << folders << key
                                     << QStringLiteral("a");
    QTest::newRow("UTF-8 value") << QByteArray("[Folders]\nFolder3Path=/home/zoë/日本\n") << folders << key
                                 << QStringLiteral("/home/zoë/日本");
    // The explicit length of 28 keeps the bytes after the NUL in the array, but the value still
    // stops at the NUL.
    QTest::newRow("NUL ends a value") << QByteArray("[Folders]\nFolder3Path=ab\0cd\n", 28) << folders << key
                                      << QStringLiteral("ab");
    // A key above every header belongs to no section.
    QTest::newRow("key before any section") << QByteArray("Folder3Path=a\n[Folders]\n") << folders << key << QString();
    // "[Files" without its ']' is no header, so the key after it still belongs to [Folders].
    QTest::newRow("bracket without close is no header")
        << QByteArray("[Folders]\n[Files\nFolder3Path=a\n") << folders << key << QStringLiteral("a");
    // The DOS end-of-file byte 0x1A counts as a blank at the end of a value and of the file.
    QTest::newRow("DOS end-of-file mark after the value")
        << QByteArray("[Folders]\nFolder3Path=a\x1A\n\x1A") << folders << key << QStringLiteral("a");
    QTest::newRow("vertical tab and form feed are blanks")
        << QByteArray("\v[\fFolders\v]\f\n\vFolder3Path\f=\v a\f\x1A\n") << folders << key << QStringLiteral("a");
    // Blanks, 0x1A among them, are stripped before the quotes, so the quoted " a " keeps its
    // spaces.
    QTest::newRow("quotes inside blanks")
        << QByteArray("[Folders]\nFolder3Path=\x1A\" a \"\v\n") << folders << key << QStringLiteral(" a ");
}

void TestIniFile::read()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    IniFixture ini;
    if (!file.isNull())
        ini.write(file);
    const QString value = ReadIni(section, key);
    QCOMPARE(value, expected);
    QVERIFY(!value.isNull() || expected.isEmpty());
}

// The limit is 254 bytes of the value as encoded, cut back to the start of a character rather than
// through one.
void TestIniFile::readCutsLongValuesAt254Bytes_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("300 characters") << QByteArray(300, 'a') << QByteArray(254, 'a');
    QTest::newRow("exactly 254") << QByteArray(254, 'b') << QByteArray(254, 'b');
    QTest::newRow("255") << QByteArray(255, 'c') << QByteArray(254, 'c');
    // 253 ASCII bytes then a two-byte character: cutting at 254 would split it.
    QTest::newRow("never splits a character") << QByteArray(253, 'd') + "\xC3\xA9\xC3\xA9" << QByteArray(253, 'd');
    // 252 + 4 is 256, over the limit, so the whole four-byte character goes and 252 bytes remain.
    QTest::newRow("never splits a four-byte character")
        << QByteArray(252, 'e') + "\xF0\x9F\x93\x81" << QByteArray(252, 'e');
    // Each 0xE9 counts as one byte, so 253 + 1 fills the 254 and the second 0xE9 is dropped.
    QTest::newRow("bytes that are not UTF-8 count one each")
        << QByteArray(253, 'f') + "\xE9\xE9" << QByteArray(253, 'f') + "\xE9";
    // 0xE2 0x82 starts a three-byte character that 'g' breaks off, so these bytes count one each:
    // 0xE2 is the 254th and stays, and 0x82 goes.
    QTest::newRow("broken sequence at the limit")
        << QByteArray(253, 'g') + "\xE2\x82g" << QByteArray(253, 'g') + "\xE2";
}

void TestIniFile::readCutsLongValuesAt254Bytes()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, expected);
    IniFixture ini;
    ini.write("[Misc]\nKey=" + stored + "\n");
    // ByteText::encode turns the text read back into the file's bytes, so the cut is measured in
    // bytes.
    QCOMPARE(ByteText::encode(ReadMisc(QStringLiteral("Key"))), expected);
}

// Values in an 8-bit code page, or broken UTF-8, read as text that gives
// the same bytes back: an unchanged write leaves the file alone, and a copy
// stores them exactly.
void TestIniFile::bytesSurviveReadAndWrite_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("Windows-1252") << QByteArray("C:\\Caf\xE9 \x80 \x93quoted\x94 Stra\xDF"
                                                "e");
    QTest::newRow("invalid UTF-8") << QByteArray("\xFF\xFE \xC3( \xED\xA0\x80 \xC0\xAF \xF4\x90\x80\x80 \xE2\x82");
    QTest::newRow("mixed") << QByteArray("/home/zo\xC3\xAB/Caf\xE9/\xE6\x97\xA5\xE6\x9C\xAC/\xF0\x9F\x93\x81\x81");
}

void TestIniFile::bytesSurviveReadAndWrite()
{
    QFETCH(QByteArray, value);
    IniFixture ini;
    // The value is stored twice: bare as a path, and in double quotes as a description. With the
    // quotes stripped, both must read as the same text.
    const QByteArray original = "[Folders]\nFolder0Path=" + value + "\nFolder0Desc=\"" + value + "\"\n";
    ini.write(original);
    // The stamp is aged before any call, so a rewrite that gave the same bytes would still show in
    // the time or the inode.
    const Stamp stamp = agedStamp(ini.path());

    const QString path = ReadFolders(QStringLiteral("Folder0Path"));
    const QString desc = ReadFolders(QStringLiteral("Folder0Desc"));
    QCOMPARE(ByteText::encode(path), value);
    QCOMPARE(desc, path);
    WriteFolders(QStringLiteral("Folder0Path"), path);
    WriteFolders(QStringLiteral("Folder0Desc"), desc);
    // Writing back what was read changes nothing: the bytes are the same, and so is the stamp, so
    // the file was not even rewritten.
    QCOMPARE(ini.bytes(), original);
    QCOMPARE(stampOf(ini.path()), stamp);

    WriteFolders(QStringLiteral("Folder1Path"), path);
    // A new key carries the same bytes out, after the section's last line.
    QCOMPARE(ini.bytes(), original + "Folder1Path=" + value + "\n");
}

// Rows give the file before, the write, and the exact file after. IniValue holds text or NoValue,
// and NoValue removes the key.
void TestIniFile::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<IniValue>("value");
    QTest::addColumn<QByteArray>("after");

    const QString folders = QStringLiteral("Folders");
    // With no file, the write makes the file, the header and the key, each line ending in LF.
    QTest::newRow("creates file, section and key")
        << QByteArray() << folders << QStringLiteral("Folder0Path") << IniValue(QStringLiteral("/"))
        << QByteArray("[Folders]\nFolder0Path=/\n");
    QTest::newRow("replaces in place, one key")
        << QByteArray("[Folders]\nFolder0Path=a\nFolder0Desc=b\n") << folders << QStringLiteral("Folder0Path")
        << IniValue(QStringLiteral("c")) << QByteArray("[Folders]\nFolder0Path=c\nFolder0Desc=b\n");
    // The stored spelling of section and key, and the blanks before '=', stay; everything after
    // '=' is replaced, blanks included.
    QTest::newRow("replace keeps the stored spelling")
        << QByteArray("[folders]\n folder0path = a\n") << folders << QStringLiteral("Folder0Path")
        << IniValue(QStringLiteral("c")) << QByteArray("[folders]\n folder0path =c\n");
    // An empty string is a value: the key stays, with nothing after '='.
    QTest::newRow("empty string leaves key=")
        << QByteArray("[Folders]\nFolder0Path=a\n") << folders << QStringLiteral("Folder0Path") << IniValue(QString())
        << QByteArray("[Folders]\nFolder0Path=\n");
    QTest::newRow("no value removes the line")
        << QByteArray("[Folders]\nFolder0Path=a\nFolder0Desc=b\n") << folders << QStringLiteral("Folder0Path")
        << IniValue(NoValue) << QByteArray("[Folders]\nFolder0Desc=b\n");
    QTest::newRow("removing the last key keeps the header")
        << QByteArray("[Folders]\nFolder0Path=a\n") << folders << QStringLiteral("Folder0Path") << IniValue(NoValue)
        << QByteArray("[Folders]\n");
    QTest::newRow("no value of an absent key changes nothing")
        << QByteArray("[Misc]\nA=1\n") << folders << QStringLiteral("Folder0Path") << IniValue(NoValue)
        << QByteArray("[Misc]\nA=1\n");
    // Keys match as whole names: File10Path is not found in File1Path, so it is added.
    QTest::newRow("index 10 is not index 1")
        << QByteArray("[Files]\nFile1Path=one\n") << QStringLiteral("Files") << QStringLiteral("File10Path")
        << IniValue(QStringLiteral("ten")) << QByteArray("[Files]\nFile1Path=one\nFile10Path=ten\n");
    // The new key follows the section's last non-blank line, so the blank line still parts it from
    // the next section.
    QTest::newRow("new key goes after the section's last line, before blank lines")
        << QByteArray("[Misc]\nA=1\n\n[Folders]\nB=2\n") << QStringLiteral("Misc") << QStringLiteral("C")
        << IniValue(QStringLiteral("3")) << QByteArray("[Misc]\nA=1\nC=3\n\n[Folders]\nB=2\n");
    // The last line gets its missing LF, then comes a blank line, then the new section.
    QTest::newRow("new section goes at the end after a blank line")
        << QByteArray("[Misc]\nA=1") << folders << QStringLiteral("B") << IniValue(QStringLiteral("2"))
        << QByteArray("[Misc]\nA=1\n\n[Folders]\nB=2\n");
    QTest::newRow("first of duplicate keys is replaced")
        << QByteArray("[Misc]\nA=1\nA=2\n") << QStringLiteral("Misc") << QStringLiteral("a")
        << IniValue(QStringLiteral("3")) << QByteArray("[Misc]\nA=3\nA=2\n");
    // Removal takes every A in the first [Misc], whatever its case or blanks, " a =3" too; the A
    // in [Other] and the one in the second [Misc] stay.
    QTest::newRow("no value removes duplicate keys too")
        << QByteArray("[Misc]\nA=1\nB=2\n a =3\n[Other]\nA=4\n[Misc]\nA=5\n") << QStringLiteral("Misc")
        << QStringLiteral("A") << IniValue(NoValue) << QByteArray("[Misc]\nB=2\n[Other]\nA=4\n[Misc]\nA=5\n");
    // The write finds the first [Misc], where B is new, and adds B there rather than replacing the
    // B of the second [Misc].
    QTest::newRow("first of duplicate sections is written")
        << QByteArray("[Misc]\nA=1\n[Misc]\nB=2\n") << QStringLiteral("Misc") << QStringLiteral("B")
        << IniValue(QStringLiteral("3")) << QByteArray("[Misc]\nA=1\nB=3\n[Misc]\nB=2\n");
    // New lines take the file's CRLF.
    QTest::newRow("CRLF file gets CRLF lines")
        << QByteArray("[Misc]\r\nA=1\r\n") << QStringLiteral("Misc") << QStringLiteral("B")
        << IniValue(QStringLiteral("2")) << QByteArray("[Misc]\r\nA=1\r\nB=2\r\n");
    // The last line is ended with CRLF like the rest of the file before the new key follows.
    QTest::newRow("last line without line end")
        << QByteArray("[Misc]\r\nA=1") << QStringLiteral("Misc") << QStringLiteral("B") << IniValue(QStringLiteral("2"))
        << QByteArray("[Misc]\r\nA=1\r\nB=2\r\n");
    QTest::newRow("byte-order mark kept")
        << QByteArray("\xEF\xBB\xBF[Misc]\nA=1\n") << QStringLiteral("Misc") << QStringLiteral("A")
        << IniValue(QStringLiteral("2")) << QByteArray("\xEF\xBB\xBF[Misc]\nA=2\n");
    // The bare "A" line has no '=', so it is no key, and it stays.
    QTest::newRow("removing a key removes its duplicates")
        << QByteArray("[Misc]\nA=1\nB=2\n a =3\nA\n") << QStringLiteral("Misc") << QStringLiteral("A")
        << IniValue(NoValue) << QByteArray("[Misc]\nB=2\nA\n");
    // Section names match without regard to case, but only the first such section is touched.
    QTest::newRow("removal leaves a later section of the same name alone")
        << QByteArray("[Misc]\nA=1\n[misc]\nA=2\n") << QStringLiteral("Misc") << QStringLiteral("A")
        << IniValue(NoValue) << QByteArray("[Misc]\n[misc]\nA=2\n");
    // The new key goes before the 0x1A, which stays the file's last byte.
    QTest::newRow("new key goes before a final DOS end-of-file mark")
        << QByteArray("[Misc]\nA=1\n\x1A") << QStringLiteral("Misc") << QStringLiteral("B")
        << IniValue(QStringLiteral("2")) << QByteArray("[Misc]\nA=1\nB=2\n\x1A");
    // Folder100Path is not Folder10Path, so removing Folder10Path finds nothing and changes
    // nothing.
    QTest::newRow("Folder100Path is a key of its own")
        << QByteArray("[Folders]\nFolder100Path=x\nFolder100Desc=y\n") << folders << QStringLiteral("Folder10Path")
        << IniValue(NoValue) << QByteArray("[Folders]\nFolder100Path=x\nFolder100Desc=y\n");
}

void TestIniFile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(IniValue, value);
    QFETCH(QByteArray, after);
    IniFixture ini;
    if (!before.isNull())
        ini.write(before);
    WriteIni(section, key, value);
    QCOMPARE(ini.bytes(), after);
    // Reading back gives the written text, or an empty string for NoValue.
    QCOMPARE(ReadIni(section, key), value.value_or(QString()));
}

void TestIniFile::writeKeepsUntouchedLinesByteForByte_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CRLF") << QByteArray("\r\n");
    QTest::newRow("CR") << QByteArray("\r");
}

void TestIniFile::writeKeepsUntouchedLinesByteForByte()
{
    QFETCH(QByteArray, lineEnd);
    // Hand-written lines of every sort the code does not own: a comment, an unknown section, odd
    // spacing, a blank line, a ';' inside a value, and a key with a longer number.
    const QList<QByteArray> lines = {
        "; Quillbox settings, edited by hand",
        "[Unknown]",
        "  Weird  Key =  spaced value  ",
        "",
        "[Misc]",
        "# a comment",
        "IconEffect=1",
        "Colour = blue ; not ours",
        "[Folders]",
        "Folder100Path=/far",
        "Folder0Path=old",
        "Folder0Desc=Old",
    };
    IniFixture ini;
    ini.write(lines.join(lineEnd) + lineEnd);

    WriteMisc(QStringLiteral("IconEffect"), QStringLiteral("0"));
    WriteFolders(QStringLiteral("Folder0Path"), QStringLiteral("new"));
    WriteFolders(QStringLiteral("Folder0Desc"), NoValue);

    // These are indexes into the list above: 6 is IconEffect, 10 is Folder0Path, and 11 is
    // Folder0Desc, which the NoValue removes. A line added above them shifts all three.
    QList<QByteArray> expected = lines;
    expected[6] = "IconEffect=0";
    expected[10] = "Folder0Path=new";
    expected.removeAt(11);
    // With LF, CRLF and bare CR alike, every untouched line comes back byte for byte.
    QCOMPARE(ini.bytes(), expected.join(lineEnd) + lineEnd);
}

void TestIniFile::writeCreatesFileInTheIniDirectory()
{
    IniFixture ini;
    QVERIFY(!ini.exists());
    WriteMisc(QStringLiteral("IconEffect"), QStringLiteral("1"));
    // The file lands in the fixture's directory, not in the working folder.
    QCOMPARE(QFileInfo(ini.path()).absolutePath(), QDir(ini.directory()).absolutePath());
    QCOMPARE(ini.bytes(), QByteArray("[Misc]\nIconEffect=1\n"));
    // Nothing but the file itself is left in the directory.
    QCOMPARE(QDir(ini.directory()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Quillbox.ini")});
}

void TestIniFile::writeNeverBreaksTheLineStructure()
{
    IniFixture ini;
    ini.write("[Folders]\nFolder0Desc=a\n[Files]\nFile0Path=x\n");
    // CR and LF in a value must not start a new line, or a header or key hidden in the value would
    // take effect.
    WriteFolders(QStringLiteral("Folder0Desc"), QStringLiteral("one\r\n[Files]\nFile0Path=evil\rtwo"));
    // Section and key names get the same treatment as values.
    WriteIni(QStringLiteral("New\nSection"), QStringLiteral("Key\nName"), QStringLiteral("v"));
    // File0Path still reads x, so the "[Files]" inside the value became no header.
    QCOMPARE(ReadFiles(QStringLiteral("File0Path")), QStringLiteral("x"));
    // Each CR and each LF becomes one space, so "\r\n" gives the two spaces after "one".
    QCOMPARE(ReadFolders(QStringLiteral("Folder0Desc")), QStringLiteral("one  [Files] File0Path=evil two"));
    QCOMPARE(ReadIni(QStringLiteral("New Section"), QStringLiteral("Key Name")), QStringLiteral("v"));
    // The four lines from before, plus a blank line, a header and a key for the new section, make
    // seven LFs; any more would mean a value broke out into lines of its own.
    QCOMPARE(ini.bytes().count('\n'), 7);
}

// In a file of mixed line ends, a removed key may be all that stood between
// a bare CR and an empty LF line; joined they would read as one CRLF.
void TestIniFile::removalNeverJoinsTheLinesAround_data()
{
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // Removing "B=2\n" outright would leave "A=1\r" right before the empty "\n" line, and the two
    // would read as one CRLF line. So a line of one space stays instead, with B's LF.
    QTest::newRow("one key") << QStringList{QStringLiteral("B")} << QByteArray("[Misc]\rA=1\rB=2\n\nC=3\r")
                             << QByteArray("[Misc]\rA=1\r \n\nC=3\r");
    // Once A and B are gone, "[Misc]\r" would meet the empty LF line, so B's "\r\n" line stays as
    // a single space.
    QTest::newRow("two keys, CRLF") << QStringList{QStringLiteral("A"), QStringLiteral("B")}
                                    << QByteArray("[Misc]\rA=1\rB=2\r\n\nC=3\r")
                                    << QByteArray("[Misc]\r \r\n\nC=3\r");
    // Here the next line starts with a bare CR, which cannot join "A=1\r" into a CRLF, so B goes
    // entirely.
    QTest::newRow("a CR line between") << QStringList{QStringLiteral("B")}
                                       << QByteArray("[Misc]\rA=1\rB=2\r\rC=3\n") << QByteArray("[Misc]\rA=1\r\rC=3\n");
}

void TestIniFile::removalNeverJoinsTheLinesAround()
{
    QFETCH(QStringList, removed);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    IniFixture ini;
    ini.write(before);
    for (const QString &key : removed)
        WriteMisc(key, NoValue);
    QCOMPARE(ini.bytes(), after);
    // C still reads 3, so the blank line before it was not swallowed.
    QCOMPARE(ReadMisc(QStringLiteral("C")), QStringLiteral("3"));
}

// The blank line before a new section, after a last line ending in a bare
// CR, must not make that line's end a CRLF.
void TestIniFile::newSectionNeverJoinsTheLineBefore()
{
    IniFixture ini;
    ini.write("[Misc]\nA=1\r[Other]\r");
    WriteFolders(QStringLiteral("Folder0Path"), QStringLiteral("/x"));
    // The blank line is a bare CR, not an LF that would join the CR before it; the header and key
    // still end in LF, like the file's first line.
    QCOMPARE(ini.bytes(), QByteArray("[Misc]\nA=1\r[Other]\r\r[Folders]\nFolder0Path=/x\n"));
}

void TestIniFile::writeThatChangesNothingLeavesTheFileAlone()
{
    IniFixture ini;
    // Spaces around a value, an empty value, and quotes: each read gives back exactly what the
    // writes below write, so none of those writes is a change.
    ini.write("[Misc]\nIconEffect = 1 \nEmpty=\n[Folders]\nFolder0Path=\"/x\"\n");
    const QByteArray path = QFile::encodeName(ini.path());
    // The time is set into the past so that a rewrite shows even within the same second.
    const utimbuf past{1000000000, 1000000000};
    QCOMPARE(utime(path.constData(), &past), 0);
    struct stat before
    {};
    QCOMPARE(stat(path.constData(), &before), 0);

    WriteMisc(QStringLiteral("IconEffect"), QStringLiteral("1"));
    WriteMisc(QStringLiteral("Empty"), QString());
    // Removing a key that is not there is no change either.
    WriteMisc(QStringLiteral("Absent"), NoValue);
    WriteFolders(QStringLiteral("Folder0Path"), QStringLiteral("/x"));

    struct stat after
    {};
    QCOMPARE(stat(path.constData(), &after), 0);
    // The file was neither rewritten in place nor replaced by a new one.
    QCOMPARE(after.st_mtime, before.st_mtime);
    QCOMPARE(after.st_ino, before.st_ino);
}

void TestIniFile::readOnlyFileIsNeverReplaced()
{
    IniFixture ini;
    const QByteArray original("[Misc]\nIconEffect=0\n");
    ini.write(original);
    // The file is read-only for everyone, the user included.
    QVERIFY(QFile::setPermissions(ini.path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    WriteMisc(QStringLiteral("IconEffect"), QStringLiteral("1"));
    // A new key is refused as well as a changed one.
    WriteMisc(QStringLiteral("BoldEffect"), QStringLiteral("1"));
    QCOMPARE(ini.bytes(), original);
    // Nothing is kept in memory instead: the read still gives the file's 0.
    QCOMPARE(ReadMisc(QStringLiteral("IconEffect")), QStringLiteral("0"));
}

void TestIniFile::writeKeepsPermissions()
{
    IniFixture ini;
    ini.write("[Misc]\nIconEffect=0\n");
    // 0640: the owner reads and writes, and the group reads.
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(ini.path(), mode));
    WriteMisc(QStringLiteral("IconEffect"), QStringLiteral("1"));
    QCOMPARE(ReadMisc(QStringLiteral("IconEffect")), QStringLiteral("1"));
    // ReadUser and WriteUser describe the running user's own access and come along with the
    // owner's bits. Without them only the mode remains, which must still be 0640 after the
    // replace.
    QCOMPARE(QFileInfo(ini.path()).permissions() & ~(QFile::ReadUser | QFile::WriteUser), mode);
}

void TestIniFile::symbolicLinkStaysALink()
{
    IniFixture ini;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("real.ini"));
    QFile targetFile(target);
    QVERIFY(targetFile.open(QIODevice::WriteOnly));
    targetFile.write("[Misc]\nIconEffect=0\n");
    targetFile.close();
    // Quillbox.ini becomes a link to a file in another folder.
    QVERIFY(QFile::link(target, ini.path()));

    WriteMisc(QStringLiteral("IconEffect"), QStringLiteral("1"));

    // The write went through the link to its target instead of replacing the link with a plain
    // file.
    QVERIFY(QFileInfo(ini.path()).isSymLink());
    QCOMPARE(QFileInfo(ini.path()).symLinkTarget(), target);
    QVERIFY(targetFile.open(QIODevice::ReadOnly));
    QCOMPARE(targetFile.readAll(), QByteArray("[Misc]\nIconEffect=1\n"));
}

void TestIniFile::hostileFilesReadWithoutHarm_data()
{
    QTest::addColumn<QByteArray>("hostile");

    // 64 KiB of random bytes; the fixed seed gives the same bytes on every run.
    QByteArray garbage(64 * 1024, '\0');
    QRandomGenerator random(42);
    for (char &c : garbage)
        c = static_cast<char>(random.bounded(256));
    QTest::newRow("binary garbage") << garbage;
    // The explicit length keeps the NUL bytes, 26 bytes in all.
    QTest::newRow("NUL bytes") << QByteArray("[Misc\0]\nIconEffect=\0\0\n\0\0\0\n", 26);
    // One line of 10 MB with no LF.
    QTest::newRow("10 MB line") << QByteArray(10 * 1024 * 1024, 'x');
    QTest::newRow("10 MB value") << "[Misc]\nIconEffect=" + QByteArray(10 * 1024 * 1024, 'y');
    QTest::newRow("brackets and equals only") << QByteArray("[\n]\n[[]]\n=\n==\n[=]\n=x\n");
    QTest::newRow("invalid UTF-8") << QByteArray("[Misc]\nIconEffect=\xff\xfe\xc3\n");
}

void TestIniFile::hostileFilesReadWithoutHarm()
{
    QFETCH(QByteArray, hostile);
    IniFixture ini;
    ini.write(hostile);
    const QString value = ReadMisc(QStringLiteral("IconEffect"));
    // The 254-byte cap holds even for the 10 MB value.
    QVERIFY(ByteText::encode(value).size() <= 254);
    QCOMPARE(ReadFolders(QStringLiteral("Folder0Path")), QString());

    // A write must work whatever the file held.
    WriteFolders(QStringLiteral("Folder0Path"), QStringLiteral("/x"));
    QCOMPARE(ReadFolders(QStringLiteral("Folder0Path")), QStringLiteral("/x"));
    // Whatever was there before is still there, untouched, in front.
    QVERIFY(ini.bytes().startsWith(hostile));
}

void TestIniFile::sectionPairsForwardToTheirSections()
{
    IniFixture ini;
    WriteMisc(QStringLiteral("K"), QStringLiteral("m"));
    WriteFolders(QStringLiteral("K"), QStringLiteral("d"));
    WriteFiles(QStringLiteral("K"), QStringLiteral("f"));
    // Each section is made at its first write, after a blank line, in the order the writes came.
    QCOMPARE(ini.bytes(), QByteArray("[Misc]\nK=m\n\n[Folders]\nK=d\n\n[Files]\nK=f\n"));
    // Keys are read without regard to case.
    QCOMPARE(ReadMisc(QStringLiteral("k")), QStringLiteral("m"));
    QCOMPARE(ReadFolders(QStringLiteral("k")), QStringLiteral("d"));
    QCOMPARE(ReadFiles(QStringLiteral("k")), QStringLiteral("f"));
}

// A scope changes when the bytes reach the disk, never which: after random
// reads and writes in a scope, reads gave and the file holds exactly what
// the same calls made one by one give and leave.
void TestIniFile::scopeEndsWithTheBytesTheCallsWouldLeave_data()
{
    // Each row gives the starting file and the seed for its random calls.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("no file") << QByteArray() << 1u;
    QTest::newRow("plain") << QByteArray("[Misc]\nA=1\n\n[Folders]\nFolder0Path=/\nK=\n") << 2u;
    QTest::newRow("hand-edited: mark, CRLF, duplicates, no final line end")
        << QByteArray("\xEF\xBB\xBF; mine\r\n[misc]\r\n a = 1 \r\nA=2\r\n\r\n[Folders]\r\nFolder0Path=x\r\n"
                      "[Other]\r\nK=v\r\n[MISC]\r\nB=3")
        << 3u;
    QTest::newRow("CR line ends and a DOS end-of-file mark") << QByteArray("[Files]\rFile1Desc=a\r\r\x1A") << 4u;
}

void TestIniFile::scopeEndsWithTheBytesTheCallsWouldLeave()
{
    QFETCH(QByteArray, file);
    QFETCH(quint32, seed);
    // "New" is in no starting file, so writes to it make a section.
    const QStringList sections = {QStringLiteral("Misc"), QStringLiteral("Folders"), QStringLiteral("Files"),
                                  QStringLiteral("New")};
    // "A" and "a" are the same key, read and written under two spellings.
    const QStringList keys = {QStringLiteral("A"),           QStringLiteral("a"),         QStringLiteral("B"),
                              QStringLiteral("Folder0Path"), QStringLiteral("File1Desc"), QStringLiteral("K")};
    // NoValue appears twice, so removals come as often as any two values together.
    const QList<IniValue> values = {
        QStringLiteral("1"),    QString(), QStringLiteral(" x y "), NoValue, NoValue, ByteText::decode("Caf\xE9"),
        QStringLiteral("\"q\"")};
    // The same seed gives the same 120 calls in both passes; on average a quarter are reads and
    // the rest are writes.
    const auto run = [&](QStringList &reads) {
        QRandomGenerator random(seed);
        for (int op = 0; op < 120; ++op) {
            const QString &section = sections[random.bounded(int(sections.size()))];
            const QString &key = keys[random.bounded(int(keys.size()))];
            if (random.bounded(4) == 0)
                reads.append(ReadIni(section, key));
            else
                WriteIni(section, key, values[random.bounded(int(values.size()))]);
        }
    };

    QStringList callReads;
    QByteArray callBytes;
    {
        IniFixture ini;
        if (!file.isNull())
            ini.write(file);
        run(callReads);
        callBytes = ini.bytes();
    }
    IniFixture ini;
    if (!file.isNull())
        ini.write(file);
    QStringList scopeReads;
    {
        // The second pass starts from the same bytes, inside one scope.
        const IniScope scope;
        run(scopeReads);
        // Inside the scope nothing has reached the disk yet.
        QCOMPARE(ini.bytes(), file);
    }
    // Each read in the scope saw every earlier write made in it.
    QCOMPARE(scopeReads, callReads);
    // The scope's end wrote the same bytes that the calls left one by one.
    QCOMPARE(ini.bytes(), callBytes);
}

void TestIniFile::scopeReadsOnceAndWritesAtItsEnd()
{
    IniFixture ini;
    ini.write("[Misc]\nA=1\n");
    {
        const IniScope scope;
        // This first read loads the file into the scope's copy.
        QCOMPARE(ReadMisc(QStringLiteral("A")), QStringLiteral("1"));
        // Another program's change is not seen, and is overwritten.
        ini.write("[Misc]\nA=2\n");
        // The scope still gives its own copy's 1.
        QCOMPARE(ReadMisc(QStringLiteral("A")), QStringLiteral("1"));
        WriteMisc(QStringLiteral("B"), QStringLiteral("3"));
        QCOMPARE(ReadMisc(QStringLiteral("B")), QStringLiteral("3"));
        // The write is held in memory only.
        QCOMPARE(ini.bytes(), QByteArray("[Misc]\nA=2\n"));
        {
            // An inner scope's end does not write: its write joins the outer scope's copy.
            const IniScope inner;
            WriteMisc(QStringLiteral("C"), QStringLiteral("4"));
        }
        QCOMPARE(ini.bytes(), QByteArray("[Misc]\nA=2\n"));
        // CommitIni writes the copy before the scope ends, and returns 0 when it succeeds.
        QCOMPARE(CommitIni(), 0);
        // The copy replaced the file whole, so the other program's A=2 is gone.
        QCOMPARE(ini.bytes(), QByteArray("[Misc]\nA=1\nB=3\nC=4\n"));
    }
    // Outside a scope every call sees the file as it is.
    ini.write("[Misc]\nA=5\n");
    QCOMPARE(ReadMisc(QStringLiteral("A")), QStringLiteral("5"));

    // A scope whose writes end where they began leaves the file alone.
    const Stamp stamp = agedStamp(ini.path());
    {
        const IniScope scope;
        WriteMisc(QStringLiteral("A"), QStringLiteral("6"));
        WriteMisc(QStringLiteral("B"), QStringLiteral("7"));
        WriteMisc(QStringLiteral("B"), NoValue);
        // With A back to 5 and B removed again, the copy matches the file.
        WriteMisc(QStringLiteral("A"), QStringLiteral("5"));
    }
    // The scope's end found no change and did not write.
    QCOMPARE(stampOf(ini.path()), stamp);
    QCOMPARE(ini.bytes(), QByteArray("[Misc]\nA=5\n"));
}

// Nothing is written over a file that could not be read, nor over one that
// cannot be written; the caller that commits learns why, and the scope
// then reads what the file holds.
void TestIniFile::failedSaveIsReportedAndChangesNothing_data()
{
    QTest::addColumn<int>("trouble");
    // One row for each trouble that BrokenIni can set up, named as in IniTroubles.
    for (const auto &[name, trouble] : IniTroubles)
        QTest::newRow(name) << int(trouble);
}

void TestIniFile::failedSaveIsReportedAndChangesNothing()
{
    QFETCH(int, trouble);
    IniFixture ini;
    ini.write("[Misc]\nIconEffect=0\n");
    const BrokenIni broken(IniTrouble(trouble), ini.directory());
    // A trouble this machine cannot make skips its row.
    if (!broken.skipReason().isEmpty())
        QSKIP(qPrintable(broken.skipReason()));
    // The state the trouble leaves in the folder, taken before any call, to compare with
    // afterwards.
    const QByteArray before = broken.state();
    // What a read gives with the trouble in place, before anything is written.
    const QString stored = ReadMisc(QStringLiteral("IconEffect"));
    {
        const IniScope scope;
        WriteMisc(QStringLiteral("IconEffect"), QStringLiteral("1"));
        // A value of 3000 characters, far more than a read would give back.
        WriteFolders(QStringLiteral("Folder0Path"), QString(3000, QLatin1Char('x')));
        // CommitIni returns the error number the trouble should give.
        QCOMPARE(CommitIni(), broken.expectedError());
        QCOMPARE(ReadMisc(QStringLiteral("IconEffect")), stored);
        QCOMPARE(ReadFolders(QStringLiteral("Folder0Path")), QString());
    }
    QCOMPARE(broken.state(), before);
    // Outside a scope, a write meets the same trouble and leaves everything as it was.
    WriteMisc(QStringLiteral("IconEffect"), QStringLiteral("1"));
    QCOMPARE(broken.state(), before);
}

void TestIniFile::ownerAndGroupAreKept()
{
    if (::geteuid() != 0)
        QSKIP("only root may replace a file that belongs to another user with one of theirs");
    IniFixture ini;
    ini.write("[Misc]\nIconEffect=0\n");
    const QByteArray path = QFile::encodeName(ini.path());
    // User and group 65534, not the running user's own.
    const uid_t nobody = 65534;
    QCOMPARE(::chown(path.constData(), nobody, nobody), 0);
    // 0664 gives the group write access, which must also survive the replace.
    QCOMPARE(::chmod(path.constData(), 0664), 0);

    WriteMisc(QStringLiteral("IconEffect"), QStringLiteral("1"));

    struct stat status
    {};
    QCOMPARE(::stat(path.constData(), &status), 0);
    QCOMPARE(status.st_uid, nobody);
    QCOMPARE(status.st_gid, nobody);
    // 07777 keeps the permission bits with setuid, setgid and sticky, and drops the file type.
    QCOMPARE(status.st_mode & 07777, 0664u);
    QCOMPARE(ini.bytes(), QByteArray("[Misc]\nIconEffect=1\n"));
}

void TestIniFile::leftoversOfAKilledWriterAreRemoved_data()
{
    // Whether Quillbox.ini is a link, which puts the leftovers beside its target.
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("beside the file") << false;
    QTest::newRow("beside the target of a link") << true;
}

void TestIniFile::leftoversOfAKilledWriterAreRemoved()
{
    QFETCH(bool, throughLink);
    IniFixture ini;
    QTemporaryDir elsewhere;
    QString folder = ini.directory();
    QString name = QStringLiteral("Quillbox.ini");
    // Leftovers of a write through a link sit beside the target, where the temporary file is made.
    if (throughLink) {
        folder = elsewhere.path();
        name = QStringLiteral("real.ini");
        QVERIFY(QFile::link(elsewhere.filePath(name), ini.path()));
    }
    ini.write("[Misc]\nIconEffect=0\n");
    const QString base = folder + QLatin1Char('/') + name;
    const auto create = [&base](const QString &suffix) {
        QFile file(base + suffix);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Misc]\nIconEff");
    };
    // ".tmp-" followed by exactly six letters or digits: the names a killed writer leaves behind,
    // and these go.
    create(QStringLiteral(".tmp-Ab12Cd"));
    create(QStringLiteral(".tmp-zz09ZZ"));
    // Kept: the file itself, plus a folder and a link whose names would otherwise match.
    QStringList kept = {name, name + QStringLiteral(".tmp-Dir000"), name + QStringLiteral(".tmp-Lnk000")};
    // Names one character short, one character too long, with another suffix, or with a '_' among
    // the six are all kept.
    for (const QString &suffix : {QStringLiteral(".tmp-Ab12C"), QStringLiteral(".tmp-Ab12Cde"),
                                  QStringLiteral(".backup"), QStringLiteral(".tmp-Ab_2Cd")}) {
        create(suffix);
        kept.append(name + suffix);
    }
    QVERIFY(QDir(folder).mkdir(name + QStringLiteral(".tmp-Dir000")));
    // A link named like a leftover is kept, and the file it points at is not touched.
    QVERIFY(QFile::link(ini.path(), base + QStringLiteral(".tmp-Lnk000")));
    if (::geteuid() == 0) {
        // Someone else's file is none of our writer's.
        create(QStringLiteral(".tmp-Nobody"));
        QCOMPARE(::chown(QFile::encodeName(base + QStringLiteral(".tmp-Nobody")).constData(), 65534, 65534), 0);
        kept.append(name + QStringLiteral(".tmp-Nobody"));
    }

    RemoveIniLeftovers();

    QStringList remaining = folderEntries(folder);
    remaining.sort();
    kept.sort();
    QCOMPARE(remaining, kept);
    // The settings file itself is unchanged.
    QCOMPARE(ini.bytes(), QByteArray("[Misc]\nIconEffect=0\n"));
}

// Without a path there is no file: a write must not fall back on the
// working folder, where the temporary file would otherwise be made.
void TestIniFile::emptyPathIsRefusedBeforeAnythingIsMade()
{
    QTemporaryDir working;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(working.path()));
    // replaceContents returns an errno value, EINVAL for the empty path.
    const int error = AtomicFile::replaceContents(QString(), "[Misc]\nIconEffect=1\n");
    // The folder is listed before the working folder is restored, so only what the call made
    // shows.
    const QStringList made = folderEntries(working.path());
    // The folder is restored before the comparisons, because a failing comparison returns at once
    // and would leave the process in a temporary folder that is about to be removed.
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(error, EINVAL);
    QCOMPARE(made, QStringList());
}

// In a folder others may write, another user's Quillbox.ini (or a link
// of theirs in its place) is theirs to choose: it is not read, nothing is
// written through it, and the settings live in memory. Root's files, and
// any file in a folder only the user may write, are used as always.
void TestIniFile::plantedFileIsNeitherReadNorWritten_data()
{
    QTest::addColumn<QString>("folderOwner"); // "me", "other"
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<QString>("iniOwner"); // "me", "other"
    QTest::addColumn<bool>("throughLink"); // the name is a link to a file of the user's elsewhere
    QTest::addColumn<bool>("planted");
    // Planted in every row where another user owns the file or link and someone besides the user
    // may write the folder: everyone in the sticky 01777 folder, the group in the 0775 one, or
    // that other user as the folder's owner.
    QTest::newRow("another user's file, sticky folder for all") << "me" << 01777 << "other" << false << true;
    QTest::newRow("another user's file, folder for the group") << "me" << 0775 << "other" << false << true;
    QTest::newRow("another user's file, in their folder") << "other" << 0755 << "other" << false << true;
    QTest::newRow("another user's link, sticky folder for all") << "me" << 01777 << "other" << true << true;
    // The user's own file or link is used however shared the folder is.
    QTest::newRow("own file, sticky folder for all") << "me" << 01777 << "me" << false << false;
    QTest::newRow("own link, sticky folder for all") << "me" << 01777 << "me" << true << false;
    // In a folder only the user may write, 0700 or 0755 of their own, another user's file or link
    // is still used.
    QTest::newRow("another user's file, private folder") << "me" << 0700 << "other" << false << false;
    QTest::newRow("another user's link, folder only the user writes") << "me" << 0755 << "other" << true << false;
}

void TestIniFile::plantedFileIsNeitherReadNorWritten()
{
    QFETCH(QString, folderOwner);
    QFETCH(int, folderMode);
    QFETCH(QString, iniOwner);
    QFETCH(bool, throughLink);
    QFETCH(bool, planted);
    if (::geteuid() != 0)
        QSKIP("only root can give files to another user");
    const uid_t other = 65534;
    QTemporaryDir base;
    QTemporaryDir elsewhere;
    const QString folder = base.filePath(QStringLiteral("shared"));
    const QByteArray folderBytes = QFile::encodeName(folder);
    QVERIFY(QDir().mkdir(folder));
    const QByteArray stored = "[Misc]\nIconEffect=0\n";
    // Empty in the rows without a link.
    const QString target = throughLink ? elsewhere.filePath(QStringLiteral("real.ini")) : QString();
    const QString ini = folder + QStringLiteral("/Quillbox.ini");
    const QByteArray iniBytes = QFile::encodeName(ini);
    {
        QFile file(throughLink ? target : ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stored);
    }
    if (throughLink)
        QVERIFY(QFile::link(target, ini));
    // In the link rows lchown gives away the link itself; the target elsewhere stays the user's.
    if (iniOwner == QLatin1String("other"))
        QCOMPARE(::lchown(iniBytes.constData(), other, other), 0);
    // A group that is not the user's own may hold other users.
    const bool otherOwner = folderOwner == QLatin1String("other");
    // -1 leaves the owner as it is, and the group always becomes the other user's, so a 0775
    // folder lets that user write it.
    QCOMPARE(::chown(folderBytes.constData(), otherOwner ? other : uid_t(-1), other), 0);
    QCOMPARE(::chmod(folderBytes.constData(), mode_t(folderMode)), 0);
    // The settings calls below use the Quillbox.ini in this folder.
    SetIniDirectoryForTesting(folder);
    // The settings a run keeps in memory last as long as the process: this
    // row starts without what an earlier one wrote there.
    if (planted)
        WriteMisc(QStringLiteral("IconEffect"), NoValue);
    const QString fileHolding = throughLink ? target : ini;
    const auto bytesOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    // IniFileUse tells whether the file is used or refused as planted.
    QCOMPARE(IniFileUse(), planted ? IniUse::Planted : IniUse::Used);
    // Reading a planted file reports the refusal as EPERM.
    QCOMPARE(ProfileFile::Document(ini).readError(), planted ? EPERM : 0);
    // A planted file's 0 is never read.
    QCOMPARE(ReadMisc(QStringLiteral("IconEffect")), planted ? QString() : QStringLiteral("0"));
    {
        const IniScope scope;
        WriteMisc(QStringLiteral("IconEffect"), QStringLiteral("1"));
        // The commit succeeds even then, since the settings stay in memory.
        QCOMPARE(CommitIni(), 0);
    }
    // In memory, a run without the file still reads what it wrote.
    QCOMPARE(ReadMisc(QStringLiteral("IconEffect")), QStringLiteral("1"));
    // A planted file holds what it did before; a used one got the write, through the link in the
    // link rows.
    QCOMPARE(bytesOf(fileHolding), planted ? stored : QByteArray("[Misc]\nIconEffect=1\n"));
    // A link stays a link either way.
    QCOMPARE(QFileInfo(ini).isSymLink(), throughLink);
    // The low-level replace refuses a planted file too.
    QCOMPARE(AtomicFile::replaceContents(ini, "x"), planted ? EPERM : 0);
    // An empty path undoes the folder set above, for the tests that follow.
    SetIniDirectoryForTesting(QString());
    QCOMPARE(::chmod(folderBytes.constData(), 0700), 0);
}

// A program in a folder only root may change (a system install) keeps the
// user's settings in their config folder, starting from the bytes of a
// Quillbox.ini beside it; everywhere else the file beside it is used.
void TestIniFile::fileBesideTheProgramWhereTheUserMayKeepIt_data()
{
    QTest::addColumn<bool>("usersFolder"); // the program's folder is the user's
    QTest::addColumn<QString>("besideOwner"); // "", "root", "user"
    QTest::addColumn<QByteArray>("ownBefore"); // the user's config file, when there is one
    QTest::addColumn<bool>("besideUsed");
    QTest::addColumn<QByteArray>("configAfter"); // what the user's config file holds then
    const QByteArray defaults = "[Misc]\nIconEffect=0\n";
    const QByteArray own = "[Misc]\nIconEffect=2\n";
    // The file beside the program is used when the program's folder is the user's or the file
    // beside it is. Otherwise the user's config file is used, filled from root's file beside the
    // program at its first start, and never overwritten once it is there.
    QTest::newRow("portable copy in the user's folder") << true << "" << QByteArray() << true << QByteArray();
    QTest::newRow("portable copy with its file") << true << "user" << QByteArray() << true << QByteArray();
    QTest::newRow("the user's own file in root's folder") << false << "user" << QByteArray() << true << QByteArray();
    QTest::newRow("system install, first start takes the defaults")
        << false << "root" << QByteArray() << false << defaults;
    QTest::newRow("system install without defaults") << false << "" << QByteArray() << false << QByteArray();
    QTest::newRow("system install, the user's file is kept") << false << "root" << own << false << own;
}

void TestIniFile::fileBesideTheProgramWhereTheUserMayKeepIt()
{
    QFETCH(bool, usersFolder);
    QFETCH(QString, besideOwner);
    QFETCH(QByteArray, ownBefore);
    QFETCH(bool, besideUsed);
    QFETCH(QByteArray, configAfter);
    if (::geteuid() != 0)
        QSKIP("only root can act as another user");
    const uid_t user = 65534;
    QTemporaryDir base;
    // QTemporaryDir makes its folder private to its owner, root here; 0755 lets the user reach the
    // folders inside.
    QCOMPARE(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const auto makeFolder = [](const QString &path, uid_t owner, mode_t mode) {
        const QByteArray bytes = QFile::encodeName(path);
        return QDir().mkpath(path) && ::chown(bytes.constData(), owner, owner) == 0
            && ::chmod(bytes.constData(), mode) == 0;
    };
    const auto makeFile = [](const QString &path, uid_t owner, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()
            && ::chown(QFile::encodeName(path).constData(), owner, owner) == 0;
    };
    const QString program = base.filePath(QStringLiteral("program"));
    const QString config = base.filePath(QStringLiteral("config"));
    const QString beside = program + QStringLiteral("/Quillbox.ini");
    const QString userFile = config + QStringLiteral("/quillbox/Quillbox.ini");
    const QByteArray defaults = "[Misc]\nIconEffect=0\n";
    // Root owns the program's folder unless the row makes it the user's.
    QVERIFY(makeFolder(program, usersFolder ? user : 0, 0755));
    QVERIFY(makeFolder(config, user, 0700));
    if (!besideOwner.isEmpty())
        QVERIFY(makeFile(beside, besideOwner == QLatin1String("user") ? user : 0, defaults));
    if (!ownBefore.isEmpty()) {
        // The quillbox subfolder is only made beforehand for a row with the user's own file; in
        // every other row, whether it is made is up to the code.
        QVERIFY(makeFolder(config + QStringLiteral("/quillbox"), user, 0755));
        QVERIFY(makeFile(userFile, user, ownBefore));
    }
    // IniFileFor and PrepareIniFile find the user's config folder through XDG_CONFIG_HOME.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));

    // As the user, who may give up root and take it back (the saved ID).
    QCOMPARE(::setegid(user), 0);
    QCOMPARE(::seteuid(user), 0);
    const QString used = IniFileFor(program);
    // PrepareIniFile readies the file that IniFileFor chose, returning 0 when it succeeds.
    const int prepared = PrepareIniFile(program);
    QCOMPARE(::seteuid(0), 0);
    QCOMPARE(::setegid(0), 0);
    qunsetenv("XDG_CONFIG_HOME");

    QCOMPARE(used, besideUsed ? beside : userFile);
    QCOMPARE(prepared, 0);
    QFile written(userFile);
    // A missing user file reads as empty, which is what the rows without a copy expect.
    QCOMPARE(written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray(), configAfter);
    if (!configAfter.isEmpty())
        QCOMPARE(QFileInfo(userFile).ownerId(), user);
    // The config folder is only made where it is used.
    QCOMPARE(QFileInfo::exists(config + QStringLiteral("/quillbox")), !besideUsed);
    // The file beside the program is never changed.
    if (!besideOwner.isEmpty()) {
        QFile defaultsFile(beside);
        QVERIFY(defaultsFile.open(QIODevice::ReadOnly));
        QCOMPARE(defaultsFile.readAll(), defaults);
    }
}

// However writable (root may write it), a folder under /usr is the
// system's: root's settings there would become every user's defaults.
void TestIniFile::systemFolderKeepsNoSettings_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("a package's folder") << QStringLiteral("/usr/lib");
    QTest::newRow("an administrator's install") << QStringLiteral("/usr/local/lib");
    QTest::newRow("the hierarchy itself") << QStringLiteral("/usr");
}

void TestIniFile::systemFolderKeepsNoSettings()
{
    QFETCH(QString, program);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // Even where the folder is writable, as it is for root, IniFileFor picks the user's config
    // folder.
    const QString used = IniFileFor(program);
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(used, config.path() + QStringLiteral("/quillbox/Quillbox.ini"));
}

// Runs with a QCoreApplication, since none of these tests needs a GUI.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
