#include "menu/ShowPopupMenu.h"

#include "menu/FormMenu.h"
#include "menu/PopupMenu.h"
#include "resources/Resources.h"
#include "settings/EntryKinds.h"

#include <QCursor>

namespace quillbox::menu {

using resources::BackgroundPicture;
using resources::MenuIcon;
using resources::MenuIconCount;
using settings::BackgroundBitmap;
using settings::Entry;
using settings::EntryKindInfo;
using settings::EntryKinds;
using settings::EntryList;
using settings::EntrySlots;
using settings::IsOn;
using settings::Settings;

namespace {

// Icons of the menu, in the order of ilsIcons; each kind's row names the
// icon of its entries.
enum MenuIconIndex {
    HeadIcon,
    FolderIcon,
    FileIcon,
    ScreenSaverIcon,
    ConfigurationIcon,
    AboutIcon,
    HideIcon,
    ExitIcon
};

QList<QIcon> ilsIcons()
{
    QList<QIcon> icons;
    for (int i = 0; i < MenuIconCount; ++i)
        icons.append(MenuIcon(i));
    return icons;
}

void fillHead(PopupMenu &ctlPopupMenu, const QString &headKey, const EntryList &entries, const QString &keyStem,
              int entryIcon, bool iconsOn, bool boldOn)
{
    ctlPopupMenu.ClearChildren(headKey);
    const int head = ctlPopupMenu.IndexOfKey(headKey);
    if (iconsOn)
        ctlPopupMenu.ItemIconIndex(headKey, HeadIcon);
    ctlPopupMenu.ItemBold(headKey, boldOn);
    for (int slot = 0; slot < EntrySlots; ++slot) {
        const Entry &entry = entries[slot];
        if (!entry.isUsed())
            continue;
        const QString key = keyStem + QLatin1Char('(') + QString::number(slot) + QLatin1Char(')');
        if (iconsOn)
            ctlPopupMenu.AddChild(entry.Desc, key, entry.Path, 0, head, entryIcon);
        else
            ctlPopupMenu.AddChild(entry.Desc, key, entry.Path, 0, head);
        ctlPopupMenu.ItemBold(key, boldOn);
    }
}

} // namespace

void BuildPopupMenu(PopupMenu &ctlPopupMenu, FormMenu &form, const Settings &settings)
{
    const bool iconsOn = IsOn(settings.IconEffect);
    const bool boldOn = IsOn(settings.BoldEffect);

    form.mnuMainMenu->menuAction()->setVisible(false);
    form.mnuMainMenu->menuAction()->setVisible(true);
    ctlPopupMenu.AttachForm(form);
    ctlPopupMenu.Icons(ilsIcons());

    for (const EntryKindInfo &kind : EntryKinds)
        fillHead(ctlPopupMenu, kind.menuHead, settings.*kind.entries, kind.menuKeyStem, kind.menuIcon, iconsOn, boldOn);
    ctlPopupMenu.HideSpareItems();

    static const QLatin1String commands[] = {QLatin1String("mnuScreenSaver"), QLatin1String("mnuConfiguration"),
                                             QLatin1String("mnuAbout"), QLatin1String("mnuHide"),
                                             QLatin1String("mnuExit")};
    if (iconsOn) {
        int icon = ScreenSaverIcon;
        for (const QLatin1String command : commands)
            ctlPopupMenu.ItemIconIndex(command, icon++);
    }
    for (const QLatin1String command : commands)
        ctlPopupMenu.ItemBold(command, boldOn);

    if (IsOn(settings.BackgroundEffect))
        ctlPopupMenu.BackgroundPicture(BackgroundPicture(BackgroundBitmap(settings.BackgroundNumber)));
    else
        ctlPopupMenu.ClearBackground();
    ctlPopupMenu.SelectionStyle(IsOn(settings.ButtonEffect) ? 1 : 0);
}

void ShowPopupMenu(PopupMenu &ctlPopupMenu, FormMenu &form, const Settings &settings)
{
    BuildPopupMenu(ctlPopupMenu, form, settings);
    form.mnuMainMenu->exec(QCursor::pos());
}

} // namespace quillbox::menu
