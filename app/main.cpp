#include "app/Quillbox.h"
#include "resources/Resources.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillbox"));
    // Every window and message box shows the program's icon.
    QApplication::setWindowIcon(quillbox::resources::ProgramIcon());
    // The program lives without any visible window.
    QApplication::setQuitOnLastWindowClosed(false);

    quillbox::app::Quillbox quillbox;
    if (!quillbox.startUp())
        return 0;
    return QApplication::exec();
}
