#pragma once

#include "settings/Settings.h"

#include <QLatin1String>

#include <array>

namespace quillbox::config {

// Everything of the configuration window and its dialogs that differs
// between the two entry lists, one row a kind, so that code looks a kind's
// names and texts up here instead of choosing between them. The layout is
// the windows' own.

// How the definition dialog's Browse... lets the user pick a path.
enum class PathChooserKind { Folder, File };

struct EntryPage
{
    settings::EntryKind kind;

    // The tab, the frame around the list, the list and its buttons.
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

// In the order of the tabs.
inline constexpr std::array<EntryPage, 2> EntryPages = {{
    {
        .kind = settings::EntryKind::Folder,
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
        .kind = settings::EntryKind::File,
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
constexpr const EntryPage &PageOf(settings::EntryKind kind)
{
    switch (kind) {
    case settings::EntryKind::Folder:
        return EntryPages[0];
    case settings::EntryKind::File:
        return EntryPages[1];
    }
    return EntryPages[0];
}
static_assert(
    [] {
        for (const EntryPage &page : EntryPages) {
            if (&PageOf(page.kind) != &page)
                return false;
        }
        return true;
    }(),
    "PageOf finds each kind's own row");

} // namespace quillbox::config
