#pragma once

#include "settings/Settings.h"

namespace quillbox::settings {

// Everything that differs between the two entry lists, one row a kind, so
// that code looks a kind's names and texts up here instead of choosing
// between them. The windows' layout is their own.

// How the definition dialog's Browse... lets the user pick a path.
enum class PathChooserKind { Folder, File };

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

    // The popup menu: the head the entries hang under, the stem of their
    // keys ("mnuFolder" of mnuFolder(3)), their icon's index among the
    // menu's icons, and the command line that opens an entry's path:
    // openCommand, the path, openCommandEnd.
    QLatin1String menuHead;
    QLatin1String menuKeyStem;
    int menuIcon;
    QLatin1String openCommand;
    QLatin1String openCommandEnd;

    // The configuration window: the tab, the frame around the list, the list
    // and its buttons.
    QLatin1String pageCaption;
    const char *frame;
    QLatin1String frameCaption;
    const char *list;
    const char *addButton;
    const char *editButton;
    const char *deleteButton;

    // The definition dialog's Browse...: the chooser, its title, and the
    // name filter of a file chooser.
    PathChooserKind chooser;
    QLatin1String chooserTitle;
    QLatin1String chooserFilter;

    // Messages: the end of "Maximum of 100 defined folders reached !", and
    // the others whole.
    QLatin1String listFullEnd;
    QLatin1String nothingSelected;
    QLatin1String lastEntry;
    QLatin1String confirmDelete;
    QLatin1String nothingEntered;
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
        .menuHead = QLatin1String("mnuMainFolder"),
        .menuKeyStem = QLatin1String("mnuFolder"),
        .menuIcon = 1,
        .openCommand = QLatin1String("explorer.exe /n,/e,\""),
        .openCommandEnd = QLatin1String("\""),
        .pageCaption = QLatin1String("&Folders"),
        .frame = "frmFolders",
        .frameCaption = QLatin1String("Defined folder(s)"),
        .list = "lstFolders",
        .addButton = "btnFolderAdd",
        .editButton = "btnFolderEdit",
        .deleteButton = "btnFolderDelete",
        .chooser = PathChooserKind::Folder,
        .chooserTitle = QLatin1String("Select a folder..."),
        .chooserFilter = QLatin1String(),
        .listFullEnd = QLatin1String(" defined folders reached !"),
        .nothingSelected = QLatin1String("No folder selected !"),
        .lastEntry = QLatin1String("Cannot delete all folders !"),
        .confirmDelete = QLatin1String("Are you sure you want to delete this folder ?"),
        .nothingEntered = QLatin1String("No folder entered !"),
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
        .menuHead = QLatin1String("mnuMainFile"),
        .menuKeyStem = QLatin1String("mnuFile"),
        .menuIcon = 2,
        .openCommand = QLatin1String("rundll32.exe url.dll,FileProtocolHandler "),
        .openCommandEnd = QLatin1String(),
        .pageCaption = QLatin1String("F&iles"),
        .frame = "frmFiles",
        .frameCaption = QLatin1String("Defined file(s)"),
        .list = "lstFiles",
        .addButton = "btnFileAdd",
        .editButton = "btnFileEdit",
        .deleteButton = "btnFileDelete",
        .chooser = PathChooserKind::File,
        .chooserTitle = QLatin1String("Select a file"),
        // "*.*" as the user knows it, matching every file: Linux file names
        // need no dot.
        .chooserFilter = QLatin1String("*.* (*)"),
        .listFullEnd = QLatin1String(" defined files reached !"),
        .nothingSelected = QLatin1String("No file selected !"),
        .lastEntry = QLatin1String("Cannot delete all files !"),
        .confirmDelete = QLatin1String("Are you sure you want to delete this file ?"),
        .nothingEntered = QLatin1String("No file entered !"),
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
