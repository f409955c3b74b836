#pragma once

#include <QPoint>

namespace quillbox::settings {
struct Settings;
}

namespace quillbox::menu {

class FormMenu;
class PopupMenu;

// Rebuilds the popup's items from settings: the entries under the two
// heads, then the display effects. The menus and the items an earlier
// showing left are reused (see PopupMenu::ClearChildren), so the same
// entries again change nothing on the screen.
void BuildPopupMenu(PopupMenu &popup, FormMenu &form, const settings::Settings &settings);

// Rebuilds the popup and pops it up at position, moved onto the screen
// that holds it; at the pointer for a null position. Returns once it has
// closed and the command chosen from it, if any, has run.
void ShowPopupMenu(PopupMenu &popup, FormMenu &form, const settings::Settings &settings, QPoint position = QPoint());

// Where a menu asked for at position opens: the pointer for a null
// position; a position off every screen is brought onto the nearest one.
QPoint PopupPosition(QPoint position);

} // namespace quillbox::menu
