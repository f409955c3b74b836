#include "settings/EntryKinds.h"
#include "settings/IniFile.h"

namespace quillbox::settings {

namespace {

// An entry with only one of its two values loses the other as well.
void eraseHalfEntries(EntryKind kind)
{
    for (int i = 0; i < EntrySlots; ++i) {
        if (ReadEntryKey(kind, PathKey(kind, i)).isEmpty() || ReadEntryKey(kind, DescKey(kind, i)).isEmpty()) {
            WriteEntryKey(kind, PathKey(kind, i), QString());
            WriteEntryKey(kind, DescKey(kind, i), QString());
        }
    }
}

void restoreDefaultsWithoutEntryZero(EntryKind kind, const std::array<Entry, 2> &defaults)
{
    if (!ReadEntryKey(kind, PathKey(kind, 0)).isEmpty())
        return;
    for (int i = 0; i < int(defaults.size()); ++i) {
        WriteEntryKey(kind, PathKey(kind, i), defaults[i].Path);
        WriteEntryKey(kind, DescKey(kind, i), defaults[i].Desc);
    }
}

} // namespace

void CheckSettings(Settings &settings, const QString &windowsDirectory, const QString &tempDirectory)
{
    const IniScope file;
    for (const OptionInfo &option : Options) {
        const QString value = ReadMisc(option.key);
        settings.*option.field = value;
        if (!option.isValid(value))
            WriteMisc(option.key, QString(option.defaultValue));
    }

    for (const EntryKindInfo &kind : EntryKinds) {
        eraseHalfEntries(kind.kind);
        restoreDefaultsWithoutEntryZero(kind.kind, kind.defaults(windowsDirectory, tempDirectory));
    }
    // The repairs land now, or not at all: the load that follows then reads
    // what the file really holds. Nobody is told; a file that cannot be
    // written is read as it stands.
    CommitIni();
}

} // namespace quillbox::settings
