/*
 * Fills settings from Quillbox.ini inside one IniScope, so every read works on one copy of the
 * file, then compacts both entry lists so used slots come first.
 */
#include "settings/EntryKinds.h"
#include "settings/IniFile.h"

namespace quillbox::settings {

void LoadSettings(Settings &settings)
{
    const IniScope file;
    for (const OptionInfo &option : Options)
        settings.*option.field = ReadMisc(option.key);
    for (const EntryKindInfo &info : EntryKinds) {
        const EntryKind kind = info.kind;
        EntryList &entries = settings.entries(kind);
        for (int i = 0; i < EntrySlots; ++i)
            entries[i] = {ReadEntryKey(kind, PathKey(kind, i)), ReadEntryKey(kind, DescKey(kind, i))};
    }
    CompactEntries(settings);
}

} // namespace quillbox::settings
