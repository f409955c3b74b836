#include "menu/LaunchMenuItem.h"

#include "menu/PopupMenu.h"
#include "platform/Runner.h"

void LaunchMenuItem(const PopupMenu &ctlPopupMenu, int itemNumber)
{
    const QString key = ctlPopupMenu.KeyOfIndex(itemNumber);
    const QString tag = ctlPopupMenu.ItemTag(key);
    const QString prefix = key.left(7);

    if (prefix == QLatin1String("mnuFold"))
        CurrentRunner().startCommandLine(QLatin1String("explorer.exe /n,/e,\"") + tag + QLatin1Char('"'),
                                         Runner::Maximized);
    else if (prefix == QLatin1String("mnuFile"))
        CurrentRunner().startCommandLine(QLatin1String("rundll32.exe url.dll,FileProtocolHandler ") + tag,
                                         Runner::Maximized);
}
