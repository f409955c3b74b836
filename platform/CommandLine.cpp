/*
 * Builds the classic command line for a launch command by prefixing its target: a folder is quoted
 * after explorer's switches, and any other target follows the protocol handler unquoted.
 */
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
    }
    return QString();
}

} // namespace quillbox::platform
