/*
 * Builds the popup menu's items as FormMenu's members are initialised, so they stand in the menu
 * in the order these members are initialised. Each item gets its object name, and a caption of "-"
 * gives a separator.
 */
#include "menu/FormMenu.h"

namespace quillbox::menu {

namespace {

QMenu *named(QMenu *menu)
{
    menu->setObjectName(QStringLiteral("mnuMainMenu"));
    // The menu's own action gets the same name as the menu, so either one is found under
    // "mnuMainMenu".
    menu->menuAction()->setObjectName(QStringLiteral("mnuMainMenu"));
    return menu;
}

QAction *addItem(QMenu *menu, const char *name, const QString &caption)
{
    // A "-" caption adds a separator rather than an action, and it is named like any other item.
    QAction *item = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    return item;
}

} // namespace

FormMenu::FormMenu()
    : m_mainMenu(QStringLiteral("MainMenu"))
    , mainMenu(named(&m_mainMenu))
    , foldersHead(addItem(mainMenu, "mnuMainFolder", QStringLiteral("Folders")))
    , filesHead(addItem(mainMenu, "mnuMainFile", QStringLiteral("Files")))
    , separator1(addItem(mainMenu, "mnuSeparator1", QStringLiteral("-")))
    , screenSaverItem(addItem(mainMenu, "mnuScreenSaver", QStringLiteral("Screen Saver")))
    , separator2(addItem(mainMenu, "mnuSeparator2", QStringLiteral("-")))
    , configurationItem(addItem(mainMenu, "mnuConfiguration", QStringLiteral("&Configuration...")))
    , aboutItem(addItem(mainMenu, "mnuAbout", QStringLiteral("&About...")))
    , hideItem(addItem(mainMenu, "mnuHide", QStringLiteral("&Hide")))
    , separator3(addItem(mainMenu, "mnuSeparator3", QStringLiteral("-")))
    , exitItem(addItem(mainMenu, "mnuExit", QStringLiteral("E&xit...")))
{}

} // namespace quillbox::menu
