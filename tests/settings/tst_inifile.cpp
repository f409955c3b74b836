#include "IniFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sys/stat.h>
#include <utime.h>

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void readCutsLongValuesAt254Bytes_data();
    void readCutsLongValuesAt254Bytes();
    void write_data();
    void write();
    void writeKeepsUntouchedLinesByteForByte_data();
    void writeKeepsUntouchedLinesByteForByte();
    void writeCreatesFileInTheIniDirectory();
    void writeNeverBreaksTheLineStructure();
    void writeThatChangesNothingLeavesTheFileAlone();
    void readOnlyFileIsNeverReplaced();
    void writeKeepsPermissions();
    void symbolicLinkStaysALink();
    void hostileFilesReadWithoutHarm_data();
    void hostileFilesReadWithoutHarm();
    void sectionPairsForwardToTheirSections();
};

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
    QTest::newRow("empty value") << QByteArray("[Folders]\nFolder3Path=\n") << folders << key << QString();
    QTest::newRow("plain") << QByteArray("[Folders]\nFolder3Path=C:\\x\n") << folders << key << QStringLiteral("C:\\x");
    QTest::newRow("names ignore case") << QByteArray("[fOLDERS]\nfolder3path=x\n") << folders << key << QStringLiteral("x");
    QTest::newRow("blanks around names and value")
        << QByteArray("  [ Folders ]  \n  Folder3Path \t=  a b \t\n") << folders << key << QStringLiteral("a b");
    QTest::newRow("double quotes stripped") << QByteArray("[Folders]\nFolder3Path=\" a \"\n") << folders << key << QStringLiteral(" a ");
    QTest::newRow("single quotes stripped") << QByteArray("[Folders]\nFolder3Path='a'\n") << folders << key << QStringLiteral("a");
    QTest::newRow("unmatched quote kept") << QByteArray("[Folders]\nFolder3Path=\"a\n") << folders << key << QStringLiteral("\"a");
    QTest::newRow("lone quote kept") << QByteArray("[Folders]\nFolder3Path=\"\n") << folders << key << QStringLiteral("\"");
    QTest::newRow("first section wins")
        << QByteArray("[Folders]\nFolder1Path=a\n[Folders]\nFolder3Path=b\n") << folders << key << QString();
    QTest::newRow("first key wins") << QByteArray("[Folders]\nFolder3Path=a\nFolder3Path=b\n") << folders << key << QStringLiteral("a");
    QTest::newRow("header ends at last bracket") << QByteArray("[Fol]ders]\nFolder3Path=a\n") << QStringLiteral("Fol]ders") << key << QStringLiteral("a");
    QTest::newRow("comment marker is part of the key")
        << QByteArray("[Folders]\n;Folder3Path=a\n#Folder3Path=b\n") << folders << key << QString();
    QTest::newRow("line without equals is no key") << QByteArray("[Folders]\nFolder3Path\n") << folders << key << QString();
    QTest::newRow("equals in value") << QByteArray("[Folders]\nFolder3Path=a=b\n") << folders << key << QStringLiteral("a=b");
    QTest::newRow("CRLF") << QByteArray("[Folders]\r\nFolder3Path=a\r\n") << folders << key << QStringLiteral("a");
    QTest::newRow("CR only") << QByteArray("[Folders]\rFolder3Path=a\r") << folders << key << QStringLiteral("a");
    QTest::newRow("mixed line ends") << QByteArray("[Misc]\r\nX=1\r[Folders]\nFolder3Path=a") << folders << key << QStringLiteral("a");
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Folders]\nFolder3Path=a\n") << folders << key << QStringLiteral("a");
    QTest::newRow("UTF-8 value") << QByteArray("[Folders]\nFolder3Path=/home/zoë/日本\n") << folders << key << QStringLiteral("/home/zoë/日本");
    QTest::newRow("NUL ends a value") << QByteArray("[Folders]\nFolder3Path=ab\0cd\n", 28) << folders << key << QStringLiteral("ab");
    QTest::newRow("key before any section") << QByteArray("Folder3Path=a\n[Folders]\n") << folders << key << QString();
    QTest::newRow("bracket without close is no header")
        << QByteArray("[Folders]\n[Files\nFolder3Path=a\n") << folders << key << QStringLiteral("a");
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

void TestIniFile::readCutsLongValuesAt254Bytes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("300 characters") << QString(300, QLatin1Char('a')) << QString(254, QLatin1Char('a'));
    QTest::newRow("exactly 254") << QString(254, QLatin1Char('b')) << QString(254, QLatin1Char('b'));
    QTest::newRow("255") << QString(255, QLatin1Char('c')) << QString(254, QLatin1Char('c'));
    // 253 ASCII bytes then a two-byte character: cutting at 254 would split it.
    QTest::newRow("never splits a character")
        << QString(253, QLatin1Char('d')) + QStringLiteral("éé") << QString(253, QLatin1Char('d'));
}

void TestIniFile::readCutsLongValuesAt254Bytes()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    IniFixture ini;
    ini.write("[Misc]\nKey=" + stored.toUtf8() + "\n");
    QCOMPARE(ReadMisc(QStringLiteral("Key")), expected);
}

void TestIniFile::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<IniValue>("value");
    QTest::addColumn<QByteArray>("after");

    const QString folders = QStringLiteral("Folders");
    QTest::newRow("creates file, section and key")
        << QByteArray() << folders << QStringLiteral("Folder0Path") << IniValue(QStringLiteral("/"))
        << QByteArray("[Folders]\nFolder0Path=/\n");
    QTest::newRow("replaces in place, one key")
        << QByteArray("[Folders]\nFolder0Path=a\nFolder0Desc=b\n") << folders << QStringLiteral("Folder0Path")
        << IniValue(QStringLiteral("c")) << QByteArray("[Folders]\nFolder0Path=c\nFolder0Desc=b\n");
    QTest::newRow("replace keeps the stored spelling")
        << QByteArray("[folders]\n folder0path = a\n") << folders << QStringLiteral("Folder0Path")
        << IniValue(QStringLiteral("c")) << QByteArray("[folders]\n folder0path =c\n");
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
    QTest::newRow("index 10 is not index 1")
        << QByteArray("[Files]\nFile1Path=one\n") << QStringLiteral("Files") << QStringLiteral("File10Path")
        << IniValue(QStringLiteral("ten")) << QByteArray("[Files]\nFile1Path=one\nFile10Path=ten\n");
    QTest::newRow("new key goes after the section's last line, before blank lines")
        << QByteArray("[Misc]\nA=1\n\n[Folders]\nB=2\n") << QStringLiteral("Misc") << QStringLiteral("C")
        << IniValue(QStringLiteral("3")) << QByteArray("[Misc]\nA=1\nC=3\n\n[Folders]\nB=2\n");
    QTest::newRow("new section goes at the end after a blank line")
        << QByteArray("[Misc]\nA=1") << folders << QStringLiteral("B") << IniValue(QStringLiteral("2"))
        << QByteArray("[Misc]\nA=1\n\n[Folders]\nB=2\n");
    QTest::newRow("first of duplicate keys is replaced")
        << QByteArray("[Misc]\nA=1\nA=2\n") << QStringLiteral("Misc") << QStringLiteral("a")
        << IniValue(QStringLiteral("3")) << QByteArray("[Misc]\nA=3\nA=2\n");
    QTest::newRow("no value removes duplicate keys too")
        << QByteArray("[Misc]\nA=1\nB=2\n a =3\n[Other]\nA=4\n[Misc]\nA=5\n") << QStringLiteral("Misc")
        << QStringLiteral("A") << IniValue(NoValue) << QByteArray("[Misc]\nB=2\n[Other]\nA=4\n[Misc]\nA=5\n");
    QTest::newRow("first of duplicate sections is written")
        << QByteArray("[Misc]\nA=1\n[Misc]\nB=2\n") << QStringLiteral("Misc") << QStringLiteral("B")
        << IniValue(QStringLiteral("3")) << QByteArray("[Misc]\nA=1\nB=3\n[Misc]\nB=2\n");
    QTest::newRow("CRLF file gets CRLF lines")
        << QByteArray("[Misc]\r\nA=1\r\n") << QStringLiteral("Misc") << QStringLiteral("B")
        << IniValue(QStringLiteral("2")) << QByteArray("[Misc]\r\nA=1\r\nB=2\r\n");
    QTest::newRow("last line without line end")
        << QByteArray("[Misc]\r\nA=1") << QStringLiteral("Misc") << QStringLiteral("B")
        << IniValue(QStringLiteral("2")) << QByteArray("[Misc]\r\nA=1\r\nB=2\r\n");
    QTest::newRow("byte-order mark kept")
        << QByteArray("\xEF\xBB\xBF[Misc]\nA=1\n") << QStringLiteral("Misc") << QStringLiteral("A")
        << IniValue(QStringLiteral("2")) << QByteArray("\xEF\xBB\xBF[Misc]\nA=2\n");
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

    QList<QByteArray> expected = lines;
    expected[6] = "IconEffect=0";
    expected[10] = "Folder0Path=new";
    expected.removeAt(11);
    QCOMPARE(ini.bytes(), expected.join(lineEnd) + lineEnd);
}

void TestIniFile::writeCreatesFileInTheIniDirectory()
{
    IniFixture ini;
    QVERIFY(!ini.exists());
    WriteMisc(QStringLiteral("IconEffect"), QStringLiteral("1"));
    QCOMPARE(QFileInfo(ini.path()).absolutePath(), QDir(ini.directory()).absolutePath());
    QCOMPARE(ini.bytes(), QByteArray("[Misc]\nIconEffect=1\n"));
    // Nothing but the file itself is left in the directory.
    QCOMPARE(QDir(ini.directory()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Quillbox.ini")});
}

void TestIniFile::writeNeverBreaksTheLineStructure()
{
    IniFixture ini;
    ini.write("[Folders]\nFolder0Desc=a\n[Files]\nFile0Path=x\n");
    WriteFolders(QStringLiteral("Folder0Desc"), QStringLiteral("one\r\n[Files]\nFile0Path=evil\rtwo"));
    WriteIni(QStringLiteral("New\nSection"), QStringLiteral("Key\nName"), QStringLiteral("v"));
    QCOMPARE(ReadFiles(QStringLiteral("File0Path")), QStringLiteral("x"));
    QCOMPARE(ReadFolders(QStringLiteral("Folder0Desc")), QStringLiteral("one  [Files] File0Path=evil two"));
    QCOMPARE(ReadIni(QStringLiteral("New Section"), QStringLiteral("Key Name")), QStringLiteral("v"));
    QCOMPARE(ini.bytes().count('\n'), 7);
}

void TestIniFile::writeThatChangesNothingLeavesTheFileAlone()
{
    IniFixture ini;
    ini.write("[Misc]\nIconEffect = 1 \nEmpty=\n[Folders]\nFolder0Path=\"/x\"\n");
    const QByteArray path = QFile::encodeName(ini.path());
    const utimbuf past{1000000000, 1000000000};
    QCOMPARE(utime(path.constData(), &past), 0);
    struct stat before {};
    QCOMPARE(stat(path.constData(), &before), 0);

    WriteMisc(QStringLiteral("IconEffect"), QStringLiteral("1"));
    WriteMisc(QStringLiteral("Empty"), QString());
    WriteMisc(QStringLiteral("Absent"), NoValue);
    WriteFolders(QStringLiteral("Folder0Path"), QStringLiteral("/x"));

    struct stat after {};
    QCOMPARE(stat(path.constData(), &after), 0);
    QCOMPARE(after.st_mtime, before.st_mtime);
    QCOMPARE(after.st_ino, before.st_ino);
}

void TestIniFile::readOnlyFileIsNeverReplaced()
{
    IniFixture ini;
    const QByteArray original("[Misc]\nIconEffect=0\n");
    ini.write(original);
    QVERIFY(QFile::setPermissions(ini.path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    WriteMisc(QStringLiteral("IconEffect"), QStringLiteral("1"));
    WriteMisc(QStringLiteral("BoldEffect"), QStringLiteral("1"));
    QCOMPARE(ini.bytes(), original);
    QCOMPARE(ReadMisc(QStringLiteral("IconEffect")), QStringLiteral("0"));
}

void TestIniFile::writeKeepsPermissions()
{
    IniFixture ini;
    ini.write("[Misc]\nIconEffect=0\n");
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(ini.path(), mode));
    WriteMisc(QStringLiteral("IconEffect"), QStringLiteral("1"));
    QCOMPARE(ReadMisc(QStringLiteral("IconEffect")), QStringLiteral("1"));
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
    QVERIFY(QFile::link(target, ini.path()));

    WriteMisc(QStringLiteral("IconEffect"), QStringLiteral("1"));

    QVERIFY(QFileInfo(ini.path()).isSymLink());
    QCOMPARE(QFileInfo(ini.path()).symLinkTarget(), target);
    QVERIFY(targetFile.open(QIODevice::ReadOnly));
    QCOMPARE(targetFile.readAll(), QByteArray("[Misc]\nIconEffect=1\n"));
}

void TestIniFile::hostileFilesReadWithoutHarm_data()
{
    QTest::addColumn<QByteArray>("hostile");

    QByteArray garbage(64 * 1024, '\0');
    QRandomGenerator random(42);
    for (char &c : garbage)
        c = static_cast<char>(random.bounded(256));
    QTest::newRow("binary garbage") << garbage;
    QTest::newRow("NUL bytes") << QByteArray("[Misc\0]\nIconEffect=\0\0\n\0\0\0\n", 26);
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
    QVERIFY(value.toUtf8().size() <= 254);
    QCOMPARE(ReadFolders(QStringLiteral("Folder0Path")), QString());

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
    QCOMPARE(ini.bytes(), QByteArray("[Misc]\nK=m\n\n[Folders]\nK=d\n\n[Files]\nK=f\n"));
    QCOMPARE(ReadMisc(QStringLiteral("k")), QStringLiteral("m"));
    QCOMPARE(ReadFolders(QStringLiteral("k")), QStringLiteral("d"));
    QCOMPARE(ReadFiles(QStringLiteral("k")), QStringLiteral("f"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
