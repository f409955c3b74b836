#pragma once

namespace quillbox::settings {
struct Settings;
}

namespace quillbox::menu {

class FormMenu;
class PopupMenu;

// Rebuilds the popup from settings: the entries under the two heads, then
// the display effects. Nothing of an earlier showing is reused.
void BuildPopupMenu(PopupMenu &ctlPopupMenu, FormMenu &form, const settings::Settings &settings);

// Rebuilds the popup and pops it up at the pointer. Returns once it has
// closed and the command chosen from it, if any, has run.
void ShowPopupMenu(PopupMenu &ctlPopupMenu, FormMenu &form, const settings::Settings &settings);

} // namespace quillbox::menu
