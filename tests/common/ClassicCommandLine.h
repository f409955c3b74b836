#pragma once

#include "platform/LaunchCommand.h"

#include <QString>

// The command line that stands for command on the classic system, in its
// documented form: the folder between double quotes, the target unquoted,
// neither escaped. Tests compare what was launched against it.
inline QString ClassicCommandLine(const quillbox::platform::LaunchCommand &command)
{
    using quillbox::platform::LaunchCommand;
    switch (command.kind) {
    case LaunchCommand::OpenFolder:
        return QStringLiteral("explorer.exe /n,/e,\"") + command.target + QLatin1Char('"');
    case LaunchCommand::OpenTarget:
        return QStringLiteral("rundll32.exe url.dll,FileProtocolHandler ") + command.target;
    }
    return QString();
}
