#include "settings/Settings.h"

#include "settings/IniFile.h"

const std::array<OptionInfo, OnOffOptionCount + 1> Options = {{
    {QLatin1String("DeleteConfirmation"), &Settings::DeleteConfirmation, QLatin1String("1")},
    {QLatin1String("SaveConfirmation"), &Settings::SaveConfirmation, QLatin1String("1")},
    {QLatin1String("ExitConfirmation"), &Settings::ExitConfirmation, QLatin1String("1")},
    {QLatin1String("IconEffect"), &Settings::IconEffect, QLatin1String("1")},
    {QLatin1String("BoldEffect"), &Settings::BoldEffect, QLatin1String("0")},
    {QLatin1String("ButtonEffect"), &Settings::ButtonEffect, QLatin1String("0")},
    {QLatin1String("BackgroundEffect"), &Settings::BackgroundEffect, QLatin1String("0")},
    {QLatin1String("BackgroundNumber"), &Settings::BackgroundNumber, QLatin1String("1")},
}};

int BackgroundBitmap(const QString &backgroundNumber)
{
    if (backgroundNumber == QLatin1String("2"))
        return 2;
    if (backgroundNumber == QLatin1String("3"))
        return 3;
    return 1;
}

static QString entryKey(EntryKind kind, int index, QLatin1String field)
{
    const QLatin1String prefix = kind == EntryKind::Folder ? QLatin1String("Folder") : QLatin1String("File");
    return prefix + QString::number(index) + field;
}

QString PathKey(EntryKind kind, int index) { return entryKey(kind, index, QLatin1String("Path")); }
QString DescKey(EntryKind kind, int index) { return entryKey(kind, index, QLatin1String("Desc")); }

QString ReadEntryKey(EntryKind kind, const QString &key)
{
    return kind == EntryKind::Folder ? ReadFolders(key) : ReadFiles(key);
}

void WriteEntryKey(EntryKind kind, const QString &key, const std::optional<QString> &value)
{
    if (kind == EntryKind::Folder)
        WriteFolders(key, value);
    else
        WriteFiles(key, value);
}

static void compact(EntryList &entries)
{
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
    compact(settings.FolderEntries);
    compact(settings.FileEntries);
}
