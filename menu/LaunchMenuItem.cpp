#include "menu/LaunchMenuItem.h"

#include "menu/EntryMenus.h"
#include "menu/PopupMenu.h"
#include "platform/Runner.h"

namespace quillbox::menu {

using platform::CurrentRunner;
using platform::Runner;

void LaunchMenuItem(const PopupMenu &popup, int itemNumber)
{
    const QString key = popup.KeyOfIndex(itemNumber);
    const QString tag = popup.ItemTag(key);
    // An entry's item is known by the first seven characters of its key.
    const QString prefix = key.left(7);
    for (const EntryMenu &menu : EntryMenus) {
        if (prefix == menu.keyStem.left(7)) {
            CurrentRunner().launch({menu.command, tag}, Runner::Maximized);
            return;
        }
    }
}

} // namespace quillbox::menu
