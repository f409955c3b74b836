#include "menu/TrayMenu.h"

#include "menu/LaunchMenuItem.h"
#include "menu/ScreenSaver.h"

#include <QTimer>

namespace quillbox::menu {

namespace {

// Long enough for the tray icon to show first: nothing the user has not
// asked for delays it.
constexpr int FontLoadDelayMs = 1000;

} // namespace

TrayMenu::TrayMenu()
{
    QObject::connect(&m_popup, &PopupMenu::ItemClick, &m_popup,
                     [this](int itemNumber) { LaunchMenuItem(m_popup, itemNumber); });
    QObject::connect(m_form.screenSaverItem, &QAction::triggered, &m_popup, [] { StartScreenSaver(); });
    // Loading the desktop's fonts takes longer than building and showing
    // the menu: do it once the program is up, not on the first click.
    QTimer::singleShot(FontLoadDelayMs, &m_popup, [this] { m_popup.LoadFonts(m_form.configurationItem->text()); });
}

} // namespace quillbox::menu
