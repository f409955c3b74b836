/*
 * Implements the option checks, the entry-key names, access to a kind's list through its
 * EntryKinds row, and the compaction of both lists.
 */
#include "settings/Settings.h"

#include "settings/EntryKinds.h"
#include "settings/IniFile.h"

namespace quillbox::settings {

bool IsValidOnOff(const QString &value) { return value == QLatin1String("0") || value == QLatin1String("1"); }

bool IsValidBackgroundNumber(const QString &value)
{
    return value == QLatin1String("1") || value == QLatin1String("2") || value == QLatin1String("3");
}

int BackgroundBitmap(const QString &backgroundNumber)
{
    if (backgroundNumber == QLatin1String("2"))
        return 2;
    if (backgroundNumber == QLatin1String("3"))
        return 3;
    return 1;
}

EntryList &Settings::entries(EntryKind kind) { return this->*KindInfo(kind).entries; }
const EntryList &Settings::entries(EntryKind kind) const { return this->*KindInfo(kind).entries; }

static QString entryKey(EntryKind kind, int index, QLatin1String field)
{
    // For Folder, index 3 and field Path this gives Folder3Path; the index is plain decimal
    // without padding.
    return KindInfo(kind).keyPrefix + QString::number(index) + field;
}

QString PathKey(EntryKind kind, int index) { return entryKey(kind, index, QLatin1String("Path")); }
QString DescKey(EntryKind kind, int index) { return entryKey(kind, index, QLatin1String("Desc")); }

QString ReadEntryKey(EntryKind kind, const QString &key) { return ReadIni(KindInfo(kind).section, key); }

void WriteEntryKey(EntryKind kind, const QString &key, const std::optional<QString> &value)
{
    WriteIni(KindInfo(kind).section, key, value);
}

static void compact(EntryList &entries)
{
    // Works from a copy and clears entries first, so every slot past the last used one ends free.
    // Slots holding used, empty, used end as the two used entries in slots 0 and 1, order kept.
    const EntryList copy = entries;
    entries = EntryList();
    int next = 0;
    for (const Entry &entry : copy) {
        if (entry.isUsed())
            entries[next++] = entry;
    }
}

void CompactEntries(Settings &settings)
{
    for (const EntryKindInfo &kind : EntryKinds)
        compact(settings.*kind.entries);
}

} // namespace quillbox::settings
