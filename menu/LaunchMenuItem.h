#pragma once

namespace quillbox::menu {

class PopupMenu;

// Runs the entry behind item itemNumber: a folder entry opens the folder, a
// file entry opens or starts the file. Any other item runs nothing.
void LaunchMenuItem(const PopupMenu &popup, int itemNumber);

} // namespace quillbox::menu
