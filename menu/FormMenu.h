#pragma once

#include <QAction>
#include <QMenu>

namespace quillbox::menu {

// The program's fixed menu tree. The popup shows the items of mainMenu. The
// members are named by role; each item's objectName (mnuMainMenu,
// mnuMainFolder...) is its key in the popup component. The two heads get
// their entries from the component.
class FormMenu
{
    // First, so that it is made before the items and outlives them.
    QMenu m_mainMenu;

public:
    FormMenu();
    FormMenu(const FormMenu &) = delete;
    FormMenu &operator=(const FormMenu &) = delete;

    QMenu *const mainMenu;
    QAction *const foldersHead;
    QAction *const filesHead;
    QAction *const separator1;
    QAction *const screenSaverItem;
    QAction *const separator2;
    QAction *const configurationItem;
    QAction *const aboutItem;
    QAction *const hideItem;
    QAction *const separator3;
    QAction *const exitItem;
};

} // namespace quillbox::menu
