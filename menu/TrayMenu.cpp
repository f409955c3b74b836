#include "menu/TrayMenu.h"

#include "menu/LaunchMenuItem.h"
#include "menu/ScreenSaver.h"

namespace quillbox::menu {

TrayMenu::TrayMenu()
{
    QObject::connect(&m_ctlPopupMenu, &PopupMenu::ItemClick, &m_ctlPopupMenu,
                     [this](int itemNumber) { LaunchMenuItem(m_ctlPopupMenu, itemNumber); });
    QObject::connect(m_form.mnuScreenSaver, &QAction::triggered, &m_ctlPopupMenu, [] { StartScreenSaver(); });
}

} // namespace quillbox::menu
