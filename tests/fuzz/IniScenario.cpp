/*
 * Runs one fuzz case against the program's INI settings file: the input bytes before ScriptMarker
 * become the file on disk and the bytes after it become a script. A Run first starts as the
 * program does (repair, then load), then performs up to MaxSteps scripted writes, reads and
 * configuration-window edits, and finally saves as OK does. After each action the file is checked
 * against IniRules and against direct reads through IniScope batches. Failed checks are collected
 * as messages in Run::broken rather than stopping the run. start must come first because it fills
 * the window state that edit changes and save writes.
 */
#include "IniScenario.h"

#include "IniRules.h"

#include "common/IniDirectoryForTesting.h"
#include "common/ScriptedPresenter.h"

#include "config/ConfigWindow.h"
#include "platform/ByteText.h"
#include "settings/IniFile.h"
#include "settings/SaveSettings.h"
#include "settings/Settings.h"
#include "ui/TrimSpaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

using namespace quillbox::platform;
using namespace quillbox::ui;
using namespace quillbox::settings;
using namespace quillbox::config;

namespace {

// Directories handed to CheckSettings at start, the same on every run.
const QString WindowsDirectory = QStringLiteral("/");
const QString TempDirectory = QStringLiteral("/tmp");
const QString Misc = QStringLiteral("Misc");
const QString Folders = QStringLiteral("Folders");
const QString Files = QStringLiteral("Files");
// The sections whose program-key lines a whole-file comparison at start and save lets change.
const QStringList ProgramSections{Misc, Folders, Files};
// Steps after start; script bytes left over when the limit is reached are ignored.
constexpr int MaxSteps = 24;

// A section and a key name, compared without case by is(), as the file's names are.
struct Key
{
    QString section;
    QString name;
    bool is(const Key &other) const
    {
        return section.compare(other.section, Qt::CaseInsensitive) == 0
            && name.compare(other.name, Qt::CaseInsensitive) == 0;
    }
};

QString sectionOf(EntryKind kind) { return kind == EntryKind::Folder ? Folders : Files; }

// Every key the program reads and writes.
const QStringList &programKeys()
{
    // Built once on first call: every option key, plus the path and desc key for each of
    // EntrySlots indexes of both kinds. It is passed as Touched.keys at start and save, so lines
    // of any of these may change there.
    static const QStringList keys = [] {
        QStringList all;
        for (const OptionInfo &option : Options)
            all.append(option.key);
        for (const EntryKind kind : {EntryKind::Folder, EntryKind::File}) {
            for (int i = 0; i < EntrySlots; ++i)
                all << PathKey(kind, i) << DescKey(kind, i);
        }
        return all;
    }();
    return keys;
}

// Keys the program never writes: a start and a save leave them as they read.
const QList<Key> &foreignKeys()
{
    // These must read the same before and after both start and save.
    static const QList<Key> keys{{Misc, QStringLiteral("Unknown")},
                                 {Folders, QStringLiteral("Folder100Path")},
                                 {Folders, QStringLiteral("Folder100Desc")},
                                 {Files, QStringLiteral("File101Path")},
                                 {QStringLiteral("Other"), QStringLiteral("Key")}};
    return keys;
}

// A sample of program keys to compare around single writes.
const QList<Key> &sampleKeys()
{
    // Built once: the foreign keys, each option in Misc, and folder path and file desc keys for
    // indexes 0, 1, 2 and 99. write checks that only the written key among them changed.
    static const QList<Key> keys = [] {
        QList<Key> sample = foreignKeys();
        for (const OptionInfo &option : Options)
            sample.append({Misc, option.key});
        for (const int i : {0, 1, 2, 99}) {
            sample.append({Folders, PathKey(EntryKind::Folder, i)});
            sample.append({Files, DescKey(EntryKind::File, i)});
        }
        return sample;
    }();
    return keys;
}

// The checks read many keys at a time: each batch reads the file once, in a
// scope of its own, as the program's own scopes do. A scope that only reads
// writes nothing, so the file the checks see is the one on disk.
QStringList readAll(const QList<Key> &keys)
{
    const IniScope reads;
    QStringList values;
    for (const Key &key : keys)
        values.append(ReadIni(key.section, key.name));
    return values;
}

// Percent-encodes the UTF-8 bytes so that blanks, controls and non-ASCII are visible in messages;
// the listed characters are left as they are.
QString shown(const QString &text)
{
    return QString::fromLatin1(ByteText::encode(text).toPercentEncoding(" =[]/.;#'\""));
}

// The script after the file: bytes read one at a time, 0 once used up.
class Script
{
public:
    explicit Script(const QByteArray &bytes)
        : m_bytes(bytes)
    {}
    bool atEnd() const { return m_at >= m_bytes.size(); }
    // The cast gives 0 to 255; after the end every call yields 0, so a step cut short still
    // completes, with zeros standing in for the missing bytes.
    int next() { return atEnd() ? 0 : static_cast<unsigned char>(m_bytes[m_at++]); }

    // A length byte (high bit: four times longer, past the 254-byte cut),
    // then that many bytes, kept exactly. A NUL cannot be part of a value.
    QString text()
    {
        const int length = next();
        // For example, length 0x05 gives 5 bytes, while 0x85 gives (0x85 & 0x7F) * 4 = 20; the
        // largest is 0x7F * 4 = 508.
        const int count = length & 0x80 ? (length & 0x7F) * 4 : length;
        QByteArray bytes;
        // Stops early at the end of the script, so the text may be shorter than count.
        for (int i = 0; i < count && !atEnd(); ++i)
            bytes.append(static_cast<char>(next()));
        // NULs are dropped only after counting, so they still consume their length.
        bytes.replace('\0', "");
        return ByteText::decode(bytes);
    }

    Key key()
    {
        // 0 is Misc, 1 is Folders, 2 is Files and 3 is the foreign Other/Key.
        const int section = next() % 4;
        if (section == 0) {
            // The extra value Options.size() picks the foreign key Misc/Unknown.
            const int option = next() % int(Options.size() + 1);
            return {Misc, option < int(Options.size()) ? QString(Options[option].key) : QStringLiteral("Unknown")};
        }
        if (section == 3)
            return {QStringLiteral("Other"), QStringLiteral("Key")};
        // Indexes 100 and 101 are beyond the lists: the program never uses them.
        const EntryKind kind = section == 1 ? EntryKind::Folder : EntryKind::File;
        // Index runs from 0 to EntrySlots + 1.
        const int index = next() % (EntrySlots + 2);
        // An odd byte picks the path key and an even one the desc key.
        return {sectionOf(kind), next() % 2 ? PathKey(kind, index) : DescKey(kind, index)};
    }

private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
};

// Which of the seven boxes is the save confirmation.
int saveConfirmationBox()
{
    // Only the first OnOffOptionCount options are boxes; 0 is returned if none of them is the save
    // confirmation.
    for (int i = 0; i < OnOffOptionCount; ++i) {
        if (Options[i].field == &Settings::SaveConfirmation)
            return i;
    }
    return 0;
}

struct Stamp
{
    // Inode and nanosecond modification time: equal bytes with a changed stamp mean the file was
    // rewritten or replaced. A failed stat gives the default stamp.
    ino_t inode = 0;
    qint64 modifiedNs = -1;
    friend bool operator==(const Stamp &, const Stamp &) = default;
};

// What the file holds for every index of both lists, read once.
struct Stored
{
    EntryList FolderEntries;
    EntryList FileEntries;
    const EntryList &entries(EntryKind kind) const { return kind == EntryKind::Folder ? FolderEntries : FileEntries; }

    // Reads every slot of both lists through ReadEntryKey, all within one scope.
    static Stored read()
    {
        const IniScope reads;
        Stored stored;
        for (const EntryKind kind : {EntryKind::Folder, EntryKind::File}) {
            EntryList &entries = kind == EntryKind::Folder ? stored.FolderEntries : stored.FileEntries;
            for (int i = 0; i < EntrySlots; ++i)
                entries[i] = {ReadEntryKey(kind, PathKey(kind, i)), ReadEntryKey(kind, DescKey(kind, i))};
        }
        return stored;
    }
};

// What the user has changed in the configuration window so far.
struct Window
{
    // A copy that edit changes; start fills it from the load and save hands it to SaveSettings.
    Settings settings;
    // Box states and background choice; start sets them from the loaded settings.
    OptionChoices choices;
};

class Run
{
public:
    explicit Run(const QString &directory)
        : m_directory(directory)
    {}

    // Failure messages in the order found; RunIniScenario returns them.
    QStringList broken;

    void start();
    void step(Script &script);
    void save();

private:
    // Records the failure and carries on, so a single run can report many broken rules.
    void check(bool holds, const QString &what)
    {
        if (!holds)
            broken.append(what);
    }
    QString path() const { return IniFilePath(); }
    QByteArray bytes() const
    {
        QFile file(path());
        // A missing or unreadable file reads as empty bytes, the same as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    Stamp stamp() const
    {
        struct stat status
        {};
        if (::stat(QFile::encodeName(path()).constData(), &status) != 0)
            return {};
        // Seconds and nanoseconds are joined into one count of nanoseconds.
        return {status.st_ino, qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
    }
    void checkNoStrayFiles(const QString &after);
    void checkEntriesWhole(const Stored &stored, const QString &after);
    void checkLoaded(const Settings &loaded, const Stored &stored, const QString &after);
    void write(const Key &key, const IniValue &value);
    void read(const Key &key);
    void edit(Script &script);

    QString m_directory;
    Window m_window;
};

void Run::checkNoStrayFiles(const QString &after)
{
    // The directory may hold only Quillbox.ini; every other entry, hidden ones included, is
    // reported by name.
    const QStringList names =
        QDir(m_directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        check(name == QLatin1String("Quillbox.ini"), after + QStringLiteral(": file left behind: ") + name);
}

// Both values of each index read empty, or both not.
void Run::checkEntriesWhole(const Stored &stored, const QString &after)
{
    for (const EntryKind kind : {EntryKind::Folder, EntryKind::File}) {
        for (int i = 0; i < EntrySlots; ++i) {
            const Entry &entry = stored.entries(kind)[i];
            check(entry.Path.isEmpty() == entry.Desc.isEmpty(),
                  after + QStringLiteral(": half entry ") + PathKey(kind, i));
        }
    }
}

// A load holds what the file holds, entries moved together in their order.
void Run::checkLoaded(const Settings &loaded, const Stored &stored, const QString &after)
{
    const IniScope reads;
    for (const OptionInfo &option : Options)
        check(loaded.*option.field == ReadMisc(option.key), after + QStringLiteral(": loaded ") + option.key);
    for (const EntryKind kind : {EntryKind::Folder, EntryKind::File}) {
        EntryList used;
        // copy_if packs the used slots to the front and leaves the rest default. For example, if
        // stored slots 0 and 2 are used, the load must hold them at 0 and 1.
        std::copy_if(stored.entries(kind).cbegin(), stored.entries(kind).cend(), used.begin(),
                     [](const Entry &entry) { return entry.isUsed(); });
        check(loaded.entries(kind) == used, after + QStringLiteral(": loaded entries of ") + sectionOf(kind));
    }
}

void Run::start()
{
    const QList<Key> &foreign = foreignKeys();
    // Foreign values are read before the repair, to compare with afterwards.
    const QStringList foreignBefore = readAll(foreign);
    const QByteArray before = bytes();

    Settings &settings = m_window.settings;
    QByteArray repaired;
    {
        // As start-up does: the repair and the load in one scope.
        const IniScope settingsFile;
        // The repair may write to the file. Its bytes are taken before the load, so that a later
        // check can show the load wrote nothing.
        CheckSettings(settings, WindowsDirectory, TempDirectory);
        repaired = bytes();
        LoadSettings(settings);
    }
    const IniScope reads; // every check after it reads the file once

    // The repair may change only lines of program keys and add lines in the three program
    // sections; mayAdd defaults to true.
    const QString lines = IniRules::UntouchedLinesKept(before, repaired, {ProgramSections, programKeys()});
    check(lines.isEmpty(), QStringLiteral("start: ") + lines);
    check(bytes() == repaired, QStringLiteral("start: the load wrote to the file"));
    check(readAll(foreign) == foreignBefore, QStringLiteral("start: a key the program does not use changed"));
    for (const OptionInfo &option : Options) {
        const QString value = ReadMisc(option.key);
        // BackgroundNumber must be 1 to 3 after the repair; every other option must be 0 or 1.
        const QStringList valid = option.field == &Settings::BackgroundNumber
            ? QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}
            : QStringList{QStringLiteral("0"), QStringLiteral("1")};
        check(valid.contains(value),
              QStringLiteral("start: ") + option.key + QStringLiteral(" left as ") + shown(value));
    }
    const Stored stored = Stored::read();
    checkEntriesWhole(stored, QStringLiteral("start"));
    // After the repair, both lists have an entry at index 0.
    check(!stored.FolderEntries[0].Path.isEmpty() && !stored.FileEntries[0].Path.isEmpty(),
          QStringLiteral("start: a list without entry 0"));
    checkLoaded(settings, stored, QStringLiteral("start"));
    checkNoStrayFiles(QStringLiteral("start"));

    // The window's boxes show what was loaded.
    for (int i = 0; i < OnOffOptionCount; ++i) {
        const QString &value = settings.*Options[i].field;
        // Only 0, 1 or 2 is copied into a box; any other value leaves the box at its default.
        if (value == QLatin1String("0") || value == QLatin1String("1") || value == QLatin1String("2"))
            m_window.choices.checkStates[i] = value.toInt();
    }
    m_window.choices.selectedBackground = BackgroundBitmap(settings.BackgroundNumber);
}

void Run::write(const Key &key, const IniValue &value)
{
    // The label for every message of this write; an absent value is shown as (none).
    const QString what =
        QStringLiteral("write %1/%2=%3").arg(key.section, key.name, value ? shown(*value) : QStringLiteral("(none)"));
    const QList<Key> &sample = sampleKeys();
    // Sample values are read before the write, to find any key the write changed besides its own.
    const QStringList sampleBefore = readAll(sample);
    const QByteArray before = bytes();

    WriteIni(key.section, key.name, value);
    const QByteArray after = bytes();

    QString read;
    QStringList sampleAfter;
    {
        const IniScope reads;
        read = ReadIni(key.section, key.name);
        sampleAfter = readAll(sample);
    }
    // A removed key must read as the empty string.
    const QStringList expected = value ? IniRules::ReadBackOf(*value) : QStringList{QString()};
    check(expected.contains(read), what + QStringLiteral(": reads back ") + shown(read));
    // mayAdd holds only when a value is stored, so a removal may only drop lines, never add them.
    const QString lines = IniRules::UntouchedLinesKept(before, after, {{key.section}, {key.name}, value.has_value()});
    check(lines.isEmpty(), what + QStringLiteral(": ") + lines);
    for (qsizetype i = 0; i < sample.size(); ++i) {
        // The written key itself is skipped; every other sampled key must read as before.
        check(sample[i].is(key) || sampleAfter[i] == sampleBefore[i],
              what + QStringLiteral(": changed ") + sample[i].section + QLatin1Char('/') + sample[i].name);
    }

    // The same write again changes nothing, and leaves the file alone.
    const Stamp written = stamp();
    // The stamp is compared as well as the bytes, so rewriting the file with identical bytes still
    // counts as a change.
    WriteIni(key.section, key.name, value);
    check(bytes() == after && stamp() == written, what + QStringLiteral(": writing it again replaced the file"));
    checkNoStrayFiles(what);
}

void Run::read(const Key &key)
{
    const QString what = QStringLiteral("read %1/%2").arg(key.section, key.name);
    const QByteArray before = bytes();
    const Stamp stampBefore = stamp();
    const QString value = ReadIni(key.section, key.name);
    // 254 bytes of the file at most: never more characters than that.
    check(value.size() <= 254, what + QStringLiteral(": longer than 254 characters"));
    check(!value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')),
          what + QStringLiteral(": a line break"));
    // A second read must match, and the file's bytes and stamp must be unchanged.
    check(ReadIni(key.section, key.name) == value, what + QStringLiteral(": reads differently the second time"));
    check(bytes() == before && stamp() == stampBefore, what + QStringLiteral(": touched the file"));
}

// An add, an edit or a delete as the configuration window makes them, or a
// click on an option.
void Run::edit(Script &script)
{
    // 0 adds, 1 replaces, 2 deletes, 3 clicks an option.
    const int action = script.next() % 4;
    if (action == 3) {
        // The value OnOffOptionCount picks the background rather than a box.
        const int option = script.next() % (OnOffOptionCount + 1);
        const int choice = script.next();
        if (option < OnOffOptionCount)
            m_window.choices.checkStates[option] = choice % 2;
        else
            m_window.choices.selectedBackground = choice % 4; // 0: none selected
        return;
    }
    EntryList &entries = m_window.settings.entries(script.next() % 2 ? EntryKind::Folder : EntryKind::File);
    const int count = int(std::count_if(entries.cbegin(), entries.cend(), [](const Entry &e) { return e.isUsed(); }));
    // The index byte is taken before the empty check, so it is consumed even when nothing is done.
    const int index = script.next();
    if (count == 0)
        return;
    if (action == 2) {
        if (count > 1) {
            // Slots after the chosen one shift down one and the last is cleared. For example, with
            // count 3 and index 7, 7 % 3 = 1 and slot 2 moves to 1. A sole entry is never deleted.
            std::move(entries.begin() + index % count + 1, entries.end(), entries.begin() + index % count);
            entries.back() = Entry();
        }
        return;
    }
    // The definition dialog takes nothing that is empty once spaces are trimmed.
    const Entry entry{TrimSpaces(script.text()), TrimSpaces(script.text())};
    if (!entry.isUsed())
        return;
    // The add goes to slot count, just after the used slots when they are packed from 0; a full
    // list takes no add.
    if (action == 0 && count < EntrySlots)
        entries[count] = entry;
    else if (action == 1)
        entries[index % count] = entry;
}

void Run::step(Script &script)
{
    switch (script.next() % 5) {
    case 0: {
        // The key is read in its own statement so that its bytes come before the text's; order
        // within a single call's arguments is unspecified.
        const Key key = script.key();
        write(key, script.text());
        break;
    }
    case 1:
        write(script.key(), QString());
        break;
    case 2:
        write(script.key(), NoValue);
        break;
    case 3:
        read(script.key());
        break;
    default:
        edit(script);
        break;
    }
}

void Run::save()
{
    const OptionChoices &choices = m_window.choices;
    // SaveSettings gets a copy; the window's own settings stay as the expectation for the entry
    // checks.
    Settings settings = m_window.settings;
    const QList<Key> &foreign = foreignKeys();
    QStringList foreignBefore;
    QString backgroundBefore;
    {
        const IniScope reads;
        foreignBefore = readAll(foreign);
        // Read beforehand because, with no background selected, the save must leave this value as
        // it was.
        backgroundBefore = ReadMisc(QStringLiteral("BackgroundNumber"));
    }
    const QByteArray before = bytes();

    ScriptedPresenter presenter;
    // Yes is the answer to any question shown.
    presenter.answers = {true};
    // As OK does: the question, then the save and the load in one scope.
    const bool confirmed = ConfirmSave(choices);
    Settings loaded;
    {
        const IniScope settingsFile;
        // The check runs inside the save's scope, together with the load, as OK does.
        check(confirmed && SaveSettings(settings, choices).outcome == SaveResult::Saved,
              QStringLiteral("save: answered Yes, yet nothing saved"));
        LoadSettings(loaded);
    }
    const IniScope reads; // every check after it reads the file once
    // The question is expected only when the save-confirmation box is 1.
    const bool asks = choices.checkStates[saveConfirmationBox()] == 1;
    const QList<ShownMessage> question{{QStringLiteral("Do you want to save your changes ?"), Question}};
    check(presenter.shown == (asks ? question : QList<ShownMessage>()), QStringLiteral("save: wrong question"));

    const QString lines = IniRules::UntouchedLinesKept(before, bytes(), {ProgramSections, programKeys()});
    check(lines.isEmpty(), QStringLiteral("save: ") + lines);
    check(readAll(foreign) == foreignBefore, QStringLiteral("save: a key the program does not use changed"));
    for (int i = 0; i < OnOffOptionCount; ++i) {
        check(ReadMisc(Options[i].key) == QString::number(choices.checkStates[i]),
              QStringLiteral("save: ") + Options[i].key + QStringLiteral(" not as chosen"));
    }
    const int background = choices.selectedBackground;
    // A selection of 0 means none, and then the earlier value must remain.
    check(ReadMisc(QStringLiteral("BackgroundNumber")) == (background ? QString::number(background) : backgroundBefore),
          QStringLiteral("save: BackgroundNumber not as chosen"));

    // Exactly the user's entries, in order from index 0, and nothing after.
    const Stored stored = Stored::read();
    for (const EntryKind kind : {EntryKind::Folder, EntryKind::File}) {
        int next = 0;
        // Used entries must appear packed from index 0. Each value is matched against ReadBackOf,
        // since the save can trim, unquote and cut it.
        for (const Entry &entry : m_window.settings.entries(kind)) {
            if (!entry.isUsed())
                continue;
            const Entry &read = stored.entries(kind)[next];
            check(IniRules::ReadBackOf(entry.Path).contains(read.Path)
                      && IniRules::ReadBackOf(entry.Desc).contains(read.Desc),
                  QStringLiteral("save: entry %1 reads %2 / %3 instead of %4 / %5")
                      .arg(PathKey(kind, next), shown(read.Path), shown(read.Desc), shown(entry.Path),
                           shown(entry.Desc)));
            ++next;
        }
        // Every slot after the last user entry must read empty in both values.
        for (int i = next; i < EntrySlots; ++i) {
            const Entry &read = stored.entries(kind)[i];
            check(read.Path.isEmpty() && read.Desc.isEmpty(),
                  QStringLiteral("save: entry the user did not make at ") + PathKey(kind, i));
        }
    }

    checkLoaded(loaded, stored, QStringLiteral("save"));
    checkNoStrayFiles(QStringLiteral("save"));
}

void emptyFolder(const QString &directory)
{
    QDir folder(directory);
    // Plain removal of each entry; a subfolder cannot be removed this way and stays.
    for (const QString &name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        QFile::remove(folder.filePath(name));
}

} // namespace

QString ScenarioFolderBase()
{
    // Uses /dev/shm when it is a writable directory, otherwise the system temp path.
    const QFileInfo shared(QStringLiteral("/dev/shm"));
    return shared.isDir() && shared.isWritable() ? shared.filePath() : QDir::tempPath();
}

QStringList RunIniScenario(const QByteArray &input, const QString &directory)
{
    // Clears the folder first, so files left by an earlier case are not taken for stray files.
    emptyFolder(directory);
    SetIniDirectoryForTesting(directory);
    // With no marker the whole input is the file and the script is empty, so only start and save
    // run.
    const qsizetype marker = input.indexOf(ScriptMarker);
    const QByteArray file = marker < 0 ? input : input.left(marker);
    // An empty file part creates no file, and start then runs with the file missing.
    if (!file.isEmpty()) {
        QFile ini(IniFilePath());
        // A failed or short write ends the case with that single message.
        if (!ini.open(QIODevice::WriteOnly) || ini.write(file) != file.size())
            return {QStringLiteral("could not write ") + IniFilePath()};
    }

    Run run(directory);
    run.start();
    Script script(marker < 0 ? QByteArray() : input.mid(marker + ScriptMarker.size()));
    for (int step = 0; step < MaxSteps && !script.atEnd(); ++step)
        run.step(script);
    run.save();

    // Resets the INI directory setting once the case is done.
    SetIniDirectoryForTesting(QString());
    return run.broken;
}
