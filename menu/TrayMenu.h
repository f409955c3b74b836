#pragma once

#include "menu/FormMenu.h"
#include "menu/PopupMenu.h"

namespace quillbox::menu {

// The tray's popup menu: the fixed menu tree, the component that draws it,
// and the commands of this subsystem wired to their items (entries to
// LaunchMenuItem, Screen Saver to StartScreenSaver). The owner wires
// mnuConfiguration, mnuAbout and mnuExit to its own commands, and shows it
// with ShowPopupMenu.
class TrayMenu
{
public:
    TrayMenu();

    FormMenu &form() { return m_form; }
    PopupMenu &popup() { return m_popup; }

private:
    FormMenu m_form;
    PopupMenu m_popup;
};

} // namespace quillbox::menu
