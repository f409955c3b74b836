/*
 * Fills the reused popup from settings and pops it up near a requested point. BuildPopupMenu
 * clears and refills each entry head from the settings' entry slots, then sets icons, bold,
 * background and selection style. PopupPosition picks the screen nearest the point and clamps the
 * point into that screen's work area. ShowPopupMenu builds the menu first, then runs the form's
 * main menu at that position.
 */
#include "menu/ShowPopupMenu.h"

#include "menu/EntryMenus.h"
#include "menu/FormMenu.h"
#include "menu/PopupMenu.h"
#include "resources/Resources.h"
#include "settings/Settings.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace quillbox::menu {

using resources::BackgroundPicture;
using resources::MenuIcon;
using resources::MenuIconCount;
using settings::BackgroundBitmap;
using settings::Entry;
using settings::EntryList;
using settings::EntrySlots;
using settings::IsOn;
using settings::Settings;

namespace {

// Icons of the menu, in the order of menuIcons; each kind's row names the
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

// Holds one icon for each index below MenuIconCount, in index order, so the MenuIconIndex values
// address them directly.
QList<QIcon> menuIcons()
{
    QList<QIcon> icons;
    for (int i = 0; i < MenuIconCount; ++i)
        icons.append(MenuIcon(i));
    return icons;
}

// Clears headKey's children, then adds one child for each used slot. Each child is keyed by its
// slot number, so unused slots leave gaps in the numbering rather than shifting later entries.
void fillHead(PopupMenu &popup, const QString &headKey, const EntryList &entries, const QString &keyStem, int entryIcon,
              bool iconsOn, bool boldOn)
{
    popup.ClearChildren(headKey);
    const int head = popup.IndexOfKey(headKey);
    if (iconsOn)
        popup.ItemIconIndex(headKey, HeadIcon);
    popup.ItemBold(headKey, boldOn);
    // Reads entries[0] through entries[EntrySlots - 1], so entries must hold at least EntrySlots
    // items.
    for (int slot = 0; slot < EntrySlots; ++slot) {
        const Entry &entry = entries[slot];
        if (!entry.isUsed())
            continue;
        // For a stem "x" and slot 2, the key is "x(2)".
        const QString key = keyStem + QLatin1Char('(') + QString::number(slot) + QLatin1Char(')');
        // With icons off, the child gets PopupMenu::NoIcon instead of the kind's icon.
        popup.AddChild(entry.Desc, key, entry.Path, head, iconsOn ? entryIcon : PopupMenu::NoIcon);
        popup.ItemBold(key, boldOn);
    }
}

} // namespace

void BuildPopupMenu(PopupMenu &popup, FormMenu &form, const Settings &settings)
{
    const bool iconsOn = IsOn(settings.IconEffect);
    const bool boldOn = IsOn(settings.BoldEffect);

    form.mainMenu->menuAction()->setVisible(false);
    form.mainMenu->menuAction()->setVisible(true);
    popup.AttachForm(form);
    popup.Icons(menuIcons());

    for (const EntryMenu &menu : EntryMenus)
        fillHead(popup, menu.head, settings.entries(menu.kind), menu.keyStem, menu.icon, iconsOn, boldOn);
    popup.HideSpareItems();

    // The order must follow MenuIconIndex from ScreenSaverIcon onward, because the icons are
    // handed out by counting up.
    static const QLatin1String commands[] = {QLatin1String("mnuScreenSaver"), QLatin1String("mnuConfiguration"),
                                             QLatin1String("mnuAbout"), QLatin1String("mnuHide"),
                                             QLatin1String("mnuExit")};
    if (iconsOn) {
        // ScreenSaverIcon is 3, so mnuScreenSaver gets 3 and mnuConfiguration gets 4, through
        // mnuExit at 7, which is ExitIcon.
        int icon = ScreenSaverIcon;
        for (const QLatin1String command : commands)
            popup.ItemIconIndex(command, icon++);
    }
    // Runs whether or not icons are on, so every build passes the current bold setting to each
    // command.
    for (const QLatin1String command : commands)
        popup.ItemBold(command, boldOn);

    // The background is cleared explicitly when the effect is off, because the same popup is
    // reused between showings.
    if (IsOn(settings.BackgroundEffect))
        popup.BackgroundPicture(BackgroundPicture(BackgroundBitmap(settings.BackgroundNumber)));
    else
        popup.ClearBackground();
    popup.SelectionStyle(IsOn(settings.ButtonEffect) ? 1 : 0);
}

namespace {

// QRect's right() and bottom() are the last pixels inside it, so the result lies on the area. For
// a 1920-wide screen at x=0, an x of 2500 clamps to 1919.
QPoint clampedInto(QPoint point, const QRect &area)
{
    return QPoint(std::clamp(point.x(), area.left(), area.right()), std::clamp(point.y(), area.top(), area.bottom()));
}

} // namespace

QPoint PopupPosition(QPoint position)
{
    // Hosts that do not know where they were clicked send (0, 0).
    if (position.isNull())
        return QCursor::pos();
    // A screen's distance is how far the point must move to reach it, which is 0 for a screen that
    // holds it. The first screen with the least distance wins. For example, (2000, 500) against a
    // 1920x1080 screen at the origin moves to (1919, 500), a distance of 81.
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *nearest = nullptr;
    qint64 nearestDistance = std::numeric_limits<qint64>::max();
    for (QScreen *screen : screens) {
        const qint64 distance = qint64((clampedInto(position, screen->geometry()) - position).manhattanLength());
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = screen;
        }
    }
    // When no screens are reported, the point is returned as asked.
    if (!nearest)
        return position;
    // The point is on the panel: the menu goes beside it, where windows go,
    // not over the icon and the panel.
    const QRect workArea = nearest->availableGeometry();
    // The point is clamped onto the screen first, then into its available area. An empty available
    // area falls back to the full screen geometry.
    return clampedInto(clampedInto(position, nearest->geometry()), workArea.isEmpty() ? nearest->geometry() : workArea);
}

void ShowPopupMenu(PopupMenu &popup, FormMenu &form, const Settings &settings, QPoint position)
{
    // Built before each showing, so settings changed since the last popup take effect.
    BuildPopupMenu(popup, form, settings);
    // QMenu keeps the menu on the screen that holds its corner, turning it
    // above or left of the point where it would run off.
    form.mainMenu->exec(PopupPosition(position));
}

} // namespace quillbox::menu
