#include "menu/FormMenu.h"

namespace quillbox::menu {

namespace {

QMenu *named(QMenu *menu)
{
    menu->setObjectName(QStringLiteral("mnuMainMenu"));
    menu->menuAction()->setObjectName(QStringLiteral("mnuMainMenu"));
    return menu;
}

QAction *addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *item = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    return item;
}

} // namespace

FormMenu::FormMenu()
    : m_mainMenu(QStringLiteral("MainMenu"))
    , mnuMainMenu(named(&m_mainMenu))
    , mnuMainFolder(addItem(mnuMainMenu, "mnuMainFolder", QStringLiteral("Folders")))
    , mnuMainFile(addItem(mnuMainMenu, "mnuMainFile", QStringLiteral("Files")))
    , mnuSeparator1(addItem(mnuMainMenu, "mnuSeparator1", QStringLiteral("-")))
    , mnuScreenSaver(addItem(mnuMainMenu, "mnuScreenSaver", QStringLiteral("Screen Saver")))
    , mnuSeparator2(addItem(mnuMainMenu, "mnuSeparator2", QStringLiteral("-")))
    , mnuConfiguration(addItem(mnuMainMenu, "mnuConfiguration", QStringLiteral("&Configuration...")))
    , mnuAbout(addItem(mnuMainMenu, "mnuAbout", QStringLiteral("&About...")))
    , mnuHide(addItem(mnuMainMenu, "mnuHide", QStringLiteral("&Hide")))
    , mnuSeparator3(addItem(mnuMainMenu, "mnuSeparator3", QStringLiteral("-")))
    , mnuExit(addItem(mnuMainMenu, "mnuExit", QStringLiteral("E&xit...")))
{}

} // namespace quillbox::menu
