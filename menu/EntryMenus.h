#pragma once

#include "platform/LaunchCommand.h"
#include "settings/Settings.h"

#include <QLatin1String>

#include <array>

namespace quillbox::menu {

// How each entry list shows in the popup menu, one row a kind: the head
// the entries hang under, the stem of their keys ("mnuFolder" of
// mnuFolder(3)), their icon's index among the menu's icons, and the kind of
// command that opens an entry's path.
struct EntryMenu
{
    settings::EntryKind kind;
    QLatin1String head;
    QLatin1String keyStem;
    int icon;
    platform::LaunchCommand::Kind command;
};

// In the order the heads stand in the menu.
inline constexpr std::array<EntryMenu, 2> EntryMenus = {{
    {settings::EntryKind::Folder, QLatin1String("mnuMainFolder"), QLatin1String("mnuFolder"), 1,
     platform::LaunchCommand::OpenFolder},
    {settings::EntryKind::File, QLatin1String("mnuMainFile"), QLatin1String("mnuFile"), 2,
     platform::LaunchCommand::OpenTarget},
}};

} // namespace quillbox::menu
