#include "platform/CommandLine.h"

namespace quillbox::platform {

namespace {

const QLatin1String folderPrefix("explorer.exe /n,/e,\"");
const QLatin1String folderEnd("\"");
const QLatin1String targetPrefix("rundll32.exe url.dll,FileProtocolHandler ");

} // namespace

QString BuildCommandLine(const LaunchCommand &command)
{
    switch (command.kind) {
    case LaunchCommand::OpenFolder:
        return folderPrefix + command.target + folderEnd;
    case LaunchCommand::OpenTarget:
        return targetPrefix + command.target;
    case LaunchCommand::Unknown:
        break;
    }
    return QString();
}

LaunchCommand ParseCommandLine(const QString &line)
{
    // The folder stands between the prefix's quote and the line's last
    // character; quotes inside it belong to the path.
    if (line.startsWith(folderPrefix) && line.size() > folderPrefix.size() && line.endsWith(folderEnd))
        return {LaunchCommand::OpenFolder, line.sliced(folderPrefix.size(), line.size() - folderPrefix.size() - 1)};
    if (line.startsWith(targetPrefix))
        return {LaunchCommand::OpenTarget, line.sliced(targetPrefix.size())};
    return {};
}

} // namespace quillbox::platform
