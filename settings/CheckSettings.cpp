#include "settings/IniFile.h"
#include "settings/Settings.h"

namespace {

bool isValidOnOff(const QString &value)
{
    return value == QLatin1String("0") || value == QLatin1String("1");
}

bool isValidBackgroundNumber(const QString &value)
{
    return value == QLatin1String("1") || value == QLatin1String("2") || value == QLatin1String("3");
}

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

struct DefaultEntries
{
    Entry first;
    Entry second;
};

void restoreDefaultsWithoutEntryZero(EntryKind kind, const DefaultEntries &defaults)
{
    if (!ReadEntryKey(kind, PathKey(kind, 0)).isEmpty())
        return;
    WriteEntryKey(kind, PathKey(kind, 0), defaults.first.Path);
    WriteEntryKey(kind, DescKey(kind, 0), defaults.first.Desc);
    WriteEntryKey(kind, PathKey(kind, 1), defaults.second.Path);
    WriteEntryKey(kind, DescKey(kind, 1), defaults.second.Desc);
}

} // namespace

void CheckSettings(Settings &settings, const QString &windowsDirectory, const QString &tempDirectory)
{
    const IniScope file;
    for (const OptionInfo &option : Options) {
        const QString value = ReadMisc(option.key);
        settings.*option.field = value;
        const bool isBackgroundNumber = option.field == &Settings::BackgroundNumber;
        const bool valid = isBackgroundNumber ? isValidBackgroundNumber(value) : isValidOnOff(value);
        if (!valid)
            WriteMisc(option.key, QString(option.defaultValue));
    }

    eraseHalfEntries(EntryKind::Folder);
    restoreDefaultsWithoutEntryZero(EntryKind::Folder,
                                    {{windowsDirectory, QStringLiteral("Windows")},
                                     {tempDirectory, QStringLiteral("Temp")}});
    eraseHalfEntries(EntryKind::File);
    restoreDefaultsWithoutEntryZero(EntryKind::File,
                                    {{QStringLiteral("Regedit.exe"), QStringLiteral("Regedit")},
                                     {QStringLiteral("Telnet.exe"), QStringLiteral("Telnet")}});
    // The repairs land now, or not at all: the load that follows then reads
    // what the file really holds. Nobody is told; a file that cannot be
    // written is read as it stands.
    CommitIni();
}
