/*
 * Checks the settings start-up path against an ini file. Most tests prepare the file through
 * IniFixture and run startUp, which repairs the file with CheckSettings and then reads it into a
 * Settings with LoadSettings. They then compare both the file's bytes and the loaded fields. Each
 * data-driven test pairs a _data method that adds rows with a method that fetches them by column
 * name, so every row runs the same body. Entries are compared through usedEntries, which hides
 * empty slots, and options are walked through the Options table, reaching each Settings field by
 * its member pointer.
 */
#include "common/IniFixture.h"

#include "common/BrokenIni.h"
#include "common/DefaultIni.h"
#include "common/IniSections.h"

#include "settings/Settings.h"

#include <sys/stat.h>
#include <utime.h>

using namespace quillbox::settings;

namespace {

// These are the folder paths CheckSettings receives; the defaults test expects them as the Path of
// the two default folder entries.
const QString WindowsDir = QStringLiteral("/");
const QString TempDir = QStringLiteral("/tmp");

// Start-up's reading of the file: repair, then load.
Settings startUp()
{
    // The IniScope is kept alive until return, so CheckSettings and LoadSettings both run while it
    // exists.
    const IniScope file;
    Settings settings;
    // Repair comes first so that LoadSettings reads the rewritten values; on its own,
    // CheckSettings leaves memory holding options as read, not repaired, and no entries.
    CheckSettings(settings, WindowsDir, TempDir);
    LoadSettings(settings);
    return settings;
}

// Keeps only the slots whose isUsed is true, in slot order, so comparisons ignore where the empty
// slots fall.
QList<Entry> usedEntries(const EntryList &entries)
{
    QList<Entry> used;
    for (const Entry &entry : entries) {
        if (entry.isUsed())
            used.append(entry);
    }
    return used;
}

} // namespace

// Each private slot is one Qt Test case; a slot with a _data twin runs once for each row that twin
// adds.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void missingFileGetsTheDefaults();
    void unwritableFileLoadsEmpty();
    void startOverABrokenFileLeavesItAsItWas_data();
    void startOverABrokenFileLeavesItAsItWas();
    void entriesLoadIntoContiguousSlots_data();
    void entriesLoadIntoContiguousSlots();
    void halfDefinedEntryZeroBringsBackTheDefaults();
    void invalidOptionsAreRewritten_data();
    void invalidOptionsAreRewritten();
    void checkSettingsKeepsOptionsAsReadInMemory();
    void repairedFileIsNotWrittenAgain();
    void loadKeepsOptionTextUnchecked();
    void optionMeaning_data();
    void optionMeaning();
    void compactEntriesKeepsOrder();
};

// With no file at start, the repaired file must equal DefaultIniFile built from the same two
// folders. Memory must hold the two default folders, the two default files and every option's
// default.
void TestSettings::missingFileGetsTheDefaults()
{
    IniFixture ini;
    const Settings settings = startUp();

    const QByteArray expected = DefaultIniFile(WindowsDir, TempDir);
    QCOMPARE(ini.bytes(), expected);

    const QList<Entry> folders{{WindowsDir, QStringLiteral("Windows")}, {TempDir, QStringLiteral("Temp")}};
    const QList<Entry> files{{QStringLiteral("Regedit.exe"), QStringLiteral("Regedit")},
                             {QStringLiteral("Telnet.exe"), QStringLiteral("Telnet")}};
    QCOMPARE(usedEntries(settings.FolderEntries), folders);
    QCOMPARE(usedEntries(settings.FileEntries), files);
    // settings.*option.field reads the Settings member that the table row points to, so a new row
    // in Options is checked here without changing the test.
    for (const OptionInfo &option : Options)
        QCOMPARE(settings.*option.field, QString(option.defaultValue));
}

// Owner-read-only permissions let the file be read but not written, so no repair lands. The bytes
// stay unchanged, BoldEffect loads as the raw yes, IconEffect (absent from the file) stays empty,
// and no default entries appear.
void TestSettings::unwritableFileLoadsEmpty()
{
    IniFixture ini;
    ini.write("[Misc]\nBoldEffect=yes\n");
    QVERIFY(QFile::setPermissions(ini.path(), QFile::ReadOwner));
    const Settings settings = startUp();
    QCOMPARE(ini.bytes(), QByteArray("[Misc]\nBoldEffect=yes\n"));
    QVERIFY(usedEntries(settings.FolderEntries).isEmpty());
    QVERIFY(usedEntries(settings.FileEntries).isEmpty());
    QCOMPARE(settings.BoldEffect, QStringLiteral("yes"));
    QCOMPARE(settings.IconEffect, QString());
}

// A file that cannot be written keeps no repair, and loads as it stands;
// one that cannot be read (a folder, a FIFO) loads empty, and start-up
// never waits for it.
void TestSettings::startOverABrokenFileLeavesItAsItWas_data()
{
    // The trouble is carried as an int so that an IniTrouble can sit in a data column; the body
    // casts it back.
    QTest::addColumn<int>("trouble");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("boldEffect");

    const QByteArray file("[Misc]\nBoldEffect=yes\n[Folders]\nFolder0Path=/mine\nFolder0Desc=Mine\n");
    for (const auto &[name, trouble] : IniTroubles) {
        // Only a read-only file and a full disk leave the file readable, so only those rows expect
        // the folder Mine and BoldEffect yes; the other troubles expect nothing loaded.
        const bool readable = trouble == IniTrouble::ReadOnlyFile || trouble == IniTrouble::FullDisk;
        QTest::newRow(name) << int(trouble) << file << (readable ? QStringList{QStringLiteral("Mine")} : QStringList())
                            << (readable ? QStringLiteral("yes") : QString());
    }
    // A null QByteArray marks a start with no file at all; the body writes nothing for it, so the
    // full disk must also keep the defaults from being written.
    QTest::newRow("full file system, first start")
        << int(IniTrouble::FullDisk) << QByteArray() << QStringList() << QString();
}

void TestSettings::startOverABrokenFileLeavesItAsItWas()
{
    QFETCH(int, trouble);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, folders);
    QFETCH(QString, boldEffect);
    IniFixture ini;
    // The test uses isNull rather than isEmpty, so only the first-start row skips writing.
    if (!file.isNull())
        ini.write(file);
    const BrokenIni broken(IniTrouble(trouble), ini.directory());
    // BrokenIni gives a non-empty reason when it cannot set up its trouble on this system, and
    // that row is skipped rather than failed.
    if (!broken.skipReason().isEmpty())
        QSKIP(qPrintable(broken.skipReason()));
    // The state is taken before start-up and compared after, so any change start-up makes to the
    // broken file fails the row.
    const QByteArray before = broken.state();

    const Settings settings = startUp();

    QCOMPARE(broken.state(), before);
    QStringList descs;
    for (const Entry &entry : usedEntries(settings.FolderEntries))
        descs.append(entry.Desc);
    QCOMPARE(descs, folders);
    QVERIFY(usedEntries(settings.FileEntries).isEmpty());
    QCOMPARE(settings.BoldEffect, boldEffect);
}

void TestSettings::entriesLoadIntoContiguousSlots_data()
{
    QTest::addColumn<QByteArray>("folders");
    QTest::addColumn<QStringList>("expectedDescs");

    // A lone entry 5 leaves slot 0 undefined, so the test expects the defaults back in slots 0 and
    // 1, with entry 5 following in slot 2.
    QTest::newRow("entry 5 alone gets the two defaults in front")
        << QByteArray("Folder5Path=/five\nFolder5Desc=Five\n")
        << QStringList{QStringLiteral("Windows"), QStringLiteral("Temp"), QStringLiteral("Five")};
    // Order in the file does not count: entries go by index and the gaps close, so 7, 0, 3 in the
    // file become Zero, Three, Seven in slots 0 to 2.
    QTest::newRow("indexes 0, 3, 7 load into slots 0, 1, 2") << QByteArray(
        "Folder7Path=/s\nFolder7Desc=Seven\nFolder0Path=/z\nFolder0Desc=Zero\nFolder3Path=/t\nFolder3Desc=Three\n")
                                                             << QStringList{QStringLiteral("Zero"),
                                                                            QStringLiteral("Three"),
                                                                            QStringLiteral("Seven")};
    // A quoted single space is still a description, so the entry is kept with " " as its Desc.
    QTest::newRow("blanks count as text")
        << QByteArray("Folder0Path=/z\nFolder0Desc=\" \"\n") << QStringList{QStringLiteral(" ")};
    QTest::newRow("index 100 is never loaded")
        << QByteArray("Folder0Path=/z\nFolder0Desc=Zero\nFolder100Path=/h\nFolder100Desc=Hundred\n")
        << QStringList{QStringLiteral("Zero")};
    // Folder1 has only a path and Folder2 only a description, so both are dropped and only entry 0
    // loads.
    QTest::newRow("half entries are dropped")
        << QByteArray("Folder0Path=/z\nFolder0Desc=Zero\nFolder1Path=/o\nFolder2Desc=Two\n")
        << QStringList{QStringLiteral("Zero")};
}

void TestSettings::entriesLoadIntoContiguousSlots()
{
    QFETCH(QByteArray, folders);
    QFETCH(QStringList, expectedDescs);
    IniFixture ini;
    ini.write("[Folders]\n" + folders);
    const Settings settings = startUp();

    QStringList descs;
    // Slots below the expected count supply the loaded descriptions. Every slot beyond that must
    // have an empty Path and Desc, and QVERIFY2 names the failing slot index.
    for (int i = 0; i < EntrySlots; ++i) {
        const Entry &entry = settings.FolderEntries[i];
        if (i < expectedDescs.size())
            descs.append(entry.Desc);
        else
            QVERIFY2(entry.Path.isEmpty() && entry.Desc.isEmpty(), qPrintable(QString::number(i)));
    }
    QCOMPARE(descs, expectedDescs);
    // Indexes above 99 are neither loaded nor removed.
    if (folders.contains("Folder100"))
        QCOMPARE(ReadFolders(QStringLiteral("Folder100Desc")), QStringLiteral("Hundred"));
}

// Entry 0 has a path but no description. The test expects the defaults to replace all entries,
// losing the Users folder, and the file's Folder1Desc to be rewritten to Temp.
void TestSettings::halfDefinedEntryZeroBringsBackTheDefaults()
{
    IniFixture ini;
    ini.write("[Folders]\nFolder0Path=/mine\nFolder1Path=/users\nFolder1Desc=Users\n");
    const Settings settings = startUp();
    const QList<Entry> expected{{WindowsDir, QStringLiteral("Windows")}, {TempDir, QStringLiteral("Temp")}};
    QCOMPARE(usedEntries(settings.FolderEntries), expected);
    QCOMPARE(ReadFolders(QStringLiteral("Folder1Desc")), QStringLiteral("Temp"));
}

void TestSettings::invalidOptionsAreRewritten_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("expected");

    // Each row pins down one key's replacement for a bad value: IconEffect yes becomes 1,
    // BoldEffect 2 becomes 0, and later rows cover the other keys.
    QTest::newRow("IconEffect yes") << QStringLiteral("IconEffect") << QByteArray("yes") << QStringLiteral("1");
    QTest::newRow("BoldEffect 2") << QStringLiteral("BoldEffect") << QByteArray("2") << QStringLiteral("0");
    // A leading blank makes the value invalid, as does the leading zero in the 01 row below.
    QTest::newRow("DeleteConfirmation blank 1")
        << QStringLiteral("DeleteConfirmation") << QByteArray("\" 1\"") << QStringLiteral("1");
    QTest::newRow("ExitConfirmation 01") << QStringLiteral("ExitConfirmation") << QByteArray("01")
                                         << QStringLiteral("1");
    QTest::newRow("ButtonEffect empty") << QStringLiteral("ButtonEffect") << QByteArray("") << QStringLiteral("0");
    // BackgroundNumber 3 stays, while 4, empty and 02 all become 1.
    QTest::newRow("BackgroundNumber 4") << QStringLiteral("BackgroundNumber") << QByteArray("4") << QStringLiteral("1");
    QTest::newRow("BackgroundNumber empty")
        << QStringLiteral("BackgroundNumber") << QByteArray("") << QStringLiteral("1");
    QTest::newRow("BackgroundNumber 02") << QStringLiteral("BackgroundNumber") << QByteArray("02")
                                         << QStringLiteral("1");
    QTest::newRow("BackgroundNumber 3 is valid")
        << QStringLiteral("BackgroundNumber") << QByteArray("3") << QStringLiteral("3");
    QTest::newRow("BoldEffect 1 is valid") << QStringLiteral("BoldEffect") << QByteArray("1") << QStringLiteral("1");
    // A trailing end-of-file byte after 1, or a vertical tab and form feed around 0, still count
    // as valid; the expected value is the bare digit.
    QTest::newRow("BoldEffect 1 and a DOS end-of-file mark is valid")
        << QStringLiteral("BoldEffect") << QByteArray("1\x1A") << QStringLiteral("1");
    QTest::newRow("IconEffect 0 between vertical tab and form feed is valid")
        << QStringLiteral("IconEffect") << QByteArray("\v0\f") << QStringLiteral("0");
}

void TestSettings::invalidOptionsAreRewritten()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, stored);
    QFETCH(QString, expected);
    IniFixture ini;
    // Builds a one-key Misc section; for example, key BoldEffect with stored 2 gives [Misc], then
    // BoldEffect=2.
    ini.write("[Misc]\n" + key.toUtf8() + "=" + stored + "\n");
    const Settings settings = startUp();
    // ReadMisc reads back the file, so the repair must be written there as well as into the
    // matching Settings field found through Options.
    QCOMPARE(ReadMisc(key), expected);
    for (const OptionInfo &option : Options) {
        if (option.key == key)
            QCOMPARE(settings.*option.field, expected);
    }
}

// CheckSettings runs alone, without LoadSettings. Memory then holds IconEffect as read (yes, not
// its repaired value), BoldEffect stays empty, and no folder entries are filled.
void TestSettings::checkSettingsKeepsOptionsAsReadInMemory()
{
    IniFixture ini;
    ini.write("[Misc]\nIconEffect=yes\n");
    Settings settings;
    CheckSettings(settings, WindowsDir, TempDir);
    QCOMPARE(settings.IconEffect, QStringLiteral("yes"));
    QCOMPARE(settings.BoldEffect, QString());
    QVERIFY(usedEntries(settings.FolderEntries).isEmpty());
}

// Start-up runs once to create and repair the file, the file's modification time is set back, and
// start-up runs again. An unchanged time and unchanged bytes show that the second run wrote
// nothing.
void TestSettings::repairedFileIsNotWrittenAgain()
{
    IniFixture ini;
    startUp();
    const QByteArray path = QFile::encodeName(ini.path());
    // Any fixed past time works here; it only needs to differ from what a fresh write would stamp.
    const utimbuf past{1000000000, 1000000000};
    QCOMPARE(utime(path.constData(), &past), 0);
    const QByteArray before = ini.bytes();

    startUp();

    struct stat after
    {};
    QCOMPARE(stat(path.constData(), &after), 0);
    QCOMPARE(after.st_mtime, past.modtime);
    QCOMPARE(ini.bytes(), before);
}

// LoadSettings alone copies option text as found, the invalid 2 and 02 included, and leaves an
// absent key empty.
void TestSettings::loadKeepsOptionTextUnchecked()
{
    IniFixture ini;
    ini.write("[Misc]\nIconEffect=2\nBackgroundNumber=02\n");
    Settings settings;
    LoadSettings(settings);
    QCOMPARE(settings.IconEffect, QStringLiteral("2"));
    QCOMPARE(settings.BackgroundNumber, QStringLiteral("02"));
    QCOMPARE(settings.SaveConfirmation, QString());
}

// The value column is one option's text; on is what IsOn should give and bitmap what
// BackgroundBitmap should give.
void TestSettings::optionMeaning_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("bitmap");
    QTest::newRow("1") << QStringLiteral("1") << true << 1;
    QTest::newRow("2") << QStringLiteral("2") << false << 2;
    QTest::newRow("3") << QStringLiteral("3") << false << 3;
    // Only 1 is on, and only 1, 2 and 3 pick their own bitmap. Empty, 0, 4, 02 and a blank before
    // 1 are all off and fall back to bitmap 1.
    QTest::newRow("empty") << QString() << false << 1;
    QTest::newRow("0") << QStringLiteral("0") << false << 1;
    QTest::newRow("4") << QStringLiteral("4") << false << 1;
    QTest::newRow("02") << QStringLiteral("02") << false << 1;
    QTest::newRow("blank 1") << QStringLiteral(" 1") << false << 1;
}

void TestSettings::optionMeaning()
{
    QFETCH(QString, value);
    QFETCH(bool, on);
    QFETCH(int, bitmap);
    QCOMPARE(IsOn(value), on);
    QCOMPARE(BackgroundBitmap(value), bitmap);
}

// Fills slots 3, 7 and 99 of the folders and slot 50 of the files, then expects the used entries
// moved to the front in slot order. The half entry at slot 7 is dropped, so /a and /c take slots 0
// and 1 and all other slots are empty.
void TestSettings::compactEntriesKeepsOrder()
{
    Settings settings;
    settings.FolderEntries[3] = {QStringLiteral("/a"), QStringLiteral("A")};
    settings.FolderEntries[7] = {QStringLiteral("/b"), QString()};
    settings.FolderEntries[99] = {QStringLiteral("/c"), QStringLiteral("C")};
    settings.FileEntries[50] = {QStringLiteral("x"), QStringLiteral("X")};
    CompactEntries(settings);
    QCOMPARE(settings.FolderEntries[0], (Entry{QStringLiteral("/a"), QStringLiteral("A")}));
    QCOMPARE(settings.FolderEntries[1], (Entry{QStringLiteral("/c"), QStringLiteral("C")}));
    QCOMPARE(settings.FileEntries[0], (Entry{QStringLiteral("x"), QStringLiteral("X")}));
    for (int i = 2; i < EntrySlots; ++i)
        QCOMPARE(settings.FolderEntries[i], Entry());
    for (int i = 1; i < EntrySlots; ++i)
        QCOMPARE(settings.FileEntries[i], Entry());
}

// Runs the tests without a GUI application; the moc include supplies the Q_OBJECT code for the
// class declared in this file.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
