#pragma once

#include "settings/Settings.h"

namespace quillbox::settings {

// How the two entry lists are stored, one row a kind, so that code looks a
// kind's section and keys up here instead of choosing between them. The
// menu and the configuration window keep their own rows (menu/EntryMenus.h,
// config/EntryPages.h).

struct EntryKindInfo
{
    EntryKind kind;
    // Where Settings keeps the list.
    EntryList Settings::*entries;

    // Quillbox.ini: the section, and the prefix of the keys ("Folder" of
    // Folder3Path).
    QLatin1String section;
    QLatin1String keyPrefix;
    // The two entries a list without entry 0 gets at start-up.
    std::array<Entry, 2> (*defaults)(const QString &windowsDirectory, const QString &tempDirectory);
};

// In the order the lists are read, written and shown.
inline constexpr std::array<EntryKindInfo, 2> EntryKinds = {{
    {
        .kind = EntryKind::Folder,
        .entries = &Settings::FolderEntries,
        .section = QLatin1String("Folders"),
        .keyPrefix = QLatin1String("Folder"),
        .defaults = [](const QString &windowsDirectory, const QString &tempDirectory) -> std::array<Entry, 2> {
            return {{{windowsDirectory, QStringLiteral("Windows")}, {tempDirectory, QStringLiteral("Temp")}}};
        },
    },
    {
        .kind = EntryKind::File,
        .entries = &Settings::FileEntries,
        .section = QLatin1String("Files"),
        .keyPrefix = QLatin1String("File"),
        .defaults = [](const QString &, const QString &) -> std::array<Entry, 2> {
            return {{{QStringLiteral("Regedit.exe"), QStringLiteral("Regedit")},
                     {QStringLiteral("Telnet.exe"), QStringLiteral("Telnet")}}};
        },
    },
}};

// The row of kind. No default: the compiler names a kind without a row.
constexpr const EntryKindInfo &KindInfo(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Folder:
        return EntryKinds[0];
    case EntryKind::File:
        return EntryKinds[1];
    }
    return EntryKinds[0];
}
static_assert(
    [] {
        for (const EntryKindInfo &info : EntryKinds) {
            if (&KindInfo(info.kind) != &info)
                return false;
        }
        return true;
    }(),
    "KindInfo finds each kind's own row");

} // namespace quillbox::settings
