#include "app/Quillbox.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillbox"));
    // The windows and message boxes set the program's icon themselves. Set
    // on the application, Qt would hand it to every new X window too, and
    // each menu opening makes one: eight pictures converted and sent twice.

    // The program lives without any visible window.
    QApplication::setQuitOnLastWindowClosed(false);

    quillbox::app::Quillbox quillbox;
    if (!quillbox.startUp())
        return 0;
    return QApplication::exec();
}
