#pragma once

#include <QAction>
#include <QMenu>

namespace quillbox::menu {

// The program's fixed menu tree. The popup shows the items of mnuMainMenu;
// every item's objectName is its name, which is also its key in the popup
// component. The two heads get their entries from the component.
class FormMenu
{
    // First, so that it is made before the items and outlives them.
    QMenu m_mainMenu;

public:
    FormMenu();
    FormMenu(const FormMenu &) = delete;
    FormMenu &operator=(const FormMenu &) = delete;

    QMenu *const mnuMainMenu;
    QAction *const mnuMainFolder;
    QAction *const mnuMainFile;
    QAction *const mnuSeparator1;
    QAction *const mnuScreenSaver;
    QAction *const mnuSeparator2;
    QAction *const mnuConfiguration;
    QAction *const mnuAbout;
    QAction *const mnuHide;
    QAction *const mnuSeparator3;
    QAction *const mnuExit;
};

} // namespace quillbox::menu
