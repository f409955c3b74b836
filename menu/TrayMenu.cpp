#include "menu/TrayMenu.h"

#include "menu/LaunchMenuItem.h"
#include "menu/ScreenSaver.h"
#include "menu/ShowPopupMenu.h"

namespace quillbox::menu {

TrayMenu::TrayMenu()
{
    QObject::connect(&m_ctlPopupMenu, &PopupMenu::ItemClick, &m_ctlPopupMenu,
                     [this](int itemNumber) { LaunchMenuItem(m_ctlPopupMenu, itemNumber); });
    QObject::connect(m_form.mnuScreenSaver, &QAction::triggered, &m_ctlPopupMenu, [] { StartScreenSaver(); });
}

void TrayMenu::ShowPopupMenu(const settings::Settings &settings)
{
    menu::ShowPopupMenu(m_ctlPopupMenu, m_form, settings);
}

} // namespace quillbox::menu
