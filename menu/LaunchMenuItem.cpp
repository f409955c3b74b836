#include "menu/LaunchMenuItem.h"

#include "menu/PopupMenu.h"
#include "platform/Runner.h"
#include "settings/EntryKinds.h"

namespace quillbox::menu {

using platform::CurrentRunner;
using platform::Runner;
using settings::EntryKindInfo;
using settings::EntryKinds;

void LaunchMenuItem(const PopupMenu &popup, int itemNumber)
{
    const QString key = popup.KeyOfIndex(itemNumber);
    const QString tag = popup.ItemTag(key);
    // An entry's item is known by the first seven characters of its key.
    const QString prefix = key.left(7);
    for (const EntryKindInfo &kind : EntryKinds) {
        if (prefix == kind.menuKeyStem.left(7)) {
            CurrentRunner().startCommandLine(kind.openCommand + tag + kind.openCommandEnd, Runner::Maximized);
            return;
        }
    }
}

} // namespace quillbox::menu
