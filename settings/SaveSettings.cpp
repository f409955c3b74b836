/*
 * Stores the configuration window's option choices and both compacted entry lists inside one
 * IniScope, then commits them in a single atomic replace and reports the errno value when that
 * fails.
 */
#include "settings/SaveSettings.h"

#include "settings/EntryKinds.h"
#include "settings/IniFile.h"

namespace quillbox::settings {

namespace {

void writeEntries(EntryKind kind, const EntryList &entries)
{
    for (int i = 0; i < EntrySlots; ++i) {
        const Entry &entry = entries[i];
        // A free slot removes its keys, so no stale entry survives the save.
        const IniValue path = entry.isUsed() ? IniValue(entry.Path) : NoValue;
        const IniValue desc = entry.isUsed() ? IniValue(entry.Desc) : NoValue;
        WriteEntryKey(kind, PathKey(kind, i), path);
        WriteEntryKey(kind, DescKey(kind, i), desc);
    }
}

} // namespace

SaveResult SaveSettings(Settings &settings, const OptionChoices &choices)
{
    const IniScope file;
    // Each check state is written as its number, so a greyed box stores 2, which IsValidOnOff does
    // not accept.
    for (int i = 0; i < OnOffOptionCount; ++i)
        WriteMisc(Options[i].key, QString::number(choices.checkStates[i]));
    const QLatin1String backgroundNumber = Options[OnOffOptionCount].key;
    // Only a background of 1 to 3 is written; with selectedBackground 0 the stored value stays as
    // it was.
    for (const int number : {1, 2, 3}) {
        if (choices.selectedBackground == number)
            WriteMisc(backgroundNumber, QString::number(number));
    }

    CompactEntries(settings);
    for (const EntryKindInfo &kind : EntryKinds)
        writeEntries(kind.kind, settings.*kind.entries);
    if (const int error = CommitIni())
        return {SaveResult::Failed, error};
    return {SaveResult::Saved};
}

} // namespace quillbox::settings
