#include "app/Quillbox.h"
#include "app/WindowSystem.h"

#include <QApplication>

#include <vector>

int main(int argc, char *argv[])
{
    QByteArrayList windowSystem = quillbox::app::WindowSystemArguments(argc, argv);
    std::vector<char *> arguments(argv, argv + argc);
    for (QByteArray &argument : windowSystem)
        arguments.push_back(argument.data());
    int argumentCount = int(arguments.size());
    arguments.push_back(nullptr);
    QApplication application(argumentCount, arguments.data());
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
