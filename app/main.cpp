#include "app/Quillbox.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillbox"));
    // The program lives without any visible window.
    QApplication::setQuitOnLastWindowClosed(false);

    Quillbox quillbox;
    if (!quillbox.startUp())
        return 0;
    return QApplication::exec();
}
