#pragma once

#include <QString>

#include <array>

namespace quillbox::settings {

// Which of the two entry lists an operation works on.
enum class EntryKind : qint16 { Folder = 1, File = 2 };

// One user-defined menu entry: the folder or file it opens, and the text
// shown for it. A slot is used only when both are non-empty.
struct Entry
{
    QString Path;
    QString Desc;

    bool isUsed() const { return !Path.isEmpty() && !Desc.isEmpty(); }
    friend bool operator==(const Entry &, const Entry &) = default;
};

inline constexpr int EntrySlots = 100;
using EntryList = std::array<Entry, EntrySlots>;

// Everything Quillbox.ini holds, in memory. Options are kept as the text
// read from the file; see IsOn() and BackgroundBitmap() for their meaning.
struct Settings
{
    EntryList FolderEntries;
    EntryList FileEntries;
    QString DeleteConfirmation;
    QString SaveConfirmation;
    QString ExitConfirmation;
    QString IconEffect;
    QString BoldEffect;
    QString ButtonEffect;
    QString BackgroundEffect;
    QString BackgroundNumber;

    EntryList &entries(EntryKind kind);
    const EntryList &entries(EntryKind kind) const;
};

// An on/off option is on exactly when it reads "1".
inline bool IsOn(const QString &option) { return option == QLatin1String("1"); }

// The background bitmap a BackgroundNumber selects: 2 or 3 for exactly "2"
// or "3", otherwise 1.
int BackgroundBitmap(const QString &backgroundNumber);

// Whether a value read from the file is one the option takes.
bool IsValidOnOff(const QString &value);
bool IsValidBackgroundNumber(const QString &value);

// One option: its key in [Misc], where Settings keeps it, and the default
// that repairs a value it does not take.
struct OptionInfo
{
    QLatin1String key;
    QString Settings::*field;
    QLatin1String defaultValue;
    bool (*isValid)(const QString &value);
};

// The options in the order they are read, written and shown: the on/off
// options, then BackgroundNumber.
inline constexpr int OnOffOptionCount = 7;
inline constexpr std::array<OptionInfo, OnOffOptionCount + 1> Options = {{
    {QLatin1String("DeleteConfirmation"), &Settings::DeleteConfirmation, QLatin1String("1"), IsValidOnOff},
    {QLatin1String("SaveConfirmation"), &Settings::SaveConfirmation, QLatin1String("1"), IsValidOnOff},
    {QLatin1String("ExitConfirmation"), &Settings::ExitConfirmation, QLatin1String("1"), IsValidOnOff},
    {QLatin1String("IconEffect"), &Settings::IconEffect, QLatin1String("1"), IsValidOnOff},
    {QLatin1String("BoldEffect"), &Settings::BoldEffect, QLatin1String("0"), IsValidOnOff},
    {QLatin1String("ButtonEffect"), &Settings::ButtonEffect, QLatin1String("0"), IsValidOnOff},
    {QLatin1String("BackgroundEffect"), &Settings::BackgroundEffect, QLatin1String("0"), IsValidOnOff},
    {QLatin1String("BackgroundNumber"), &Settings::BackgroundNumber, QLatin1String("1"), IsValidBackgroundNumber},
}};

// The position in Options of the option Settings keeps in field.
constexpr int OptionIndex(QString Settings::*field)
{
    for (int i = 0; i < int(Options.size()); ++i) {
        if (Options[i].field == field)
            return i;
    }
    return -1;
}

// "Folder3Path", "File12Desc": the keys of entry index in its section.
QString PathKey(EntryKind kind, int index);
QString DescKey(EntryKind kind, int index);

// Reads and writes the section of the given kind.
QString ReadEntryKey(EntryKind kind, const QString &key);
void WriteEntryKey(EntryKind kind, const QString &key, const std::optional<QString> &value);

// Moves the used slots of both lists to the front, in order; the rest free.
void CompactEntries(Settings &settings);

// Repairs the file at start-up: invalid options get their defaults, half
// entries are erased, and a list without entry 0 gets its two defaults.
// Settings receives the option values as read, before repair.
void CheckSettings(Settings &settings, const QString &windowsDirectory, const QString &tempDirectory);

// Reads the whole file into settings and compacts the lists (the reading
// half of loading; the configuration window then shows the result).
void LoadSettings(Settings &settings);

} // namespace quillbox::settings
