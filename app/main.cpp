#include "app/ProgramOptions.h"
#include "app/Quillbox.h"
#include "app/RemoteCommands.h"
#include "app/WindowSystem.h"
#include "platform/DisplayCheck.h"
#include "platform/InstanceLock.h"
#include "settings/IniFile.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <optional>
#include <vector>

using namespace quillbox;
using app::Command;
using platform::InstanceLock;

namespace {

void print(std::FILE *stream, const QString &text) { std::fputs(text.toLocal8Bit().constData(), stream); }

QString versionText()
{
    return QStringLiteral("Quillbox " QUILLBOX_VERSION "\nSettings: %1\n").arg(settings::IniFilePath());
}

} // namespace

int main(int argc, char *argv[])
{
    // Read before any application object: --help and --version need no display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    const app::ProgramOptions options = app::ParseOptions(arguments);
    switch (options.command) {
    case Command::Help:
        print(stdout, app::UsageText(program));
        return 0;
    case Command::Version:
        print(stdout, versionText());
        return 0;
    case Command::Invalid:
        print(stderr,
              program + QStringLiteral(": ") + options.error + QStringLiteral("\n\n") + app::UsageText(program));
        return 2;
    default:
        break;
    }

    // A command for a running copy needs no display here: it only goes
    // through the channel beside the lock.
    InstanceLock instanceLock;
    if (options.command != Command::Start
        && instanceLock.acquire(settings::IniFolderPath()) == InstanceLock::State::HeldByAnother) {
        QCoreApplication application(argc, argv);
        QString error;
        if (app::SendRemoteCommand(instanceLock.channelPath(), options.command, &error))
            return 0;
        print(stderr, program + QStringLiteral(": ") + error + QLatin1Char('\n'));
        return 1;
    }
    if (options.command == Command::Quit) {
        print(stderr, program + QStringLiteral(": Quillbox is not running\n"));
        return 1;
    }

    // Qt aborts when its platform finds no display: say why in one line instead.
    std::optional<platform::DisplayCheck> display(std::in_place);
    if (!display->problem().isEmpty()) {
        print(stderr, program + QStringLiteral(": ") + display->problem() + QLatin1Char('\n'));
        return 1;
    }

    QByteArrayList windowSystem = app::WindowSystemArguments(argc, argv);
    std::vector<char *> qtArguments(argv, argv + argc);
    for (QByteArray &argument : windowSystem)
        qtArguments.push_back(argument.data());
    int qtArgumentCount = int(qtArguments.size());
    qtArguments.push_back(nullptr);
    QApplication application(qtArgumentCount, qtArguments.data());
    display.reset(); // Qt holds its own connection now
    QApplication::setApplicationName(QStringLiteral("Quillbox"));
    // The windows and message boxes set the program's icon themselves. Set
    // on the application, Qt would hand it to every new X window too, and
    // each menu opening makes one: eight pictures converted and sent twice.

    // The program lives without any visible window.
    QApplication::setQuitOnLastWindowClosed(false);

    app::Quillbox quillbox(instanceLock);
    if (!quillbox.startUp())
        return 0;
    // With none running, --menu and --configure start the program, then act.
    if (options.command != Command::Start)
        quillbox.runCommand(options.command);
    return QApplication::exec();
}
