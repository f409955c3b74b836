#include "platform/CommandLine.h"

namespace quillbox::platform {

ParsedCommandLine ParseCommandLine(const QString &line)
{
    static const QLatin1String folderPrefix("explorer.exe /n,/e,\"");
    static const QLatin1String targetPrefix("rundll32.exe url.dll,FileProtocolHandler ");

    // The folder stands between the prefix's quote and the line's last
    // character; quotes inside it belong to the path.
    if (line.startsWith(folderPrefix) && line.size() > folderPrefix.size() && line.endsWith(QLatin1Char('"')))
        return {ParsedCommandLine::OpenFolder, line.sliced(folderPrefix.size(), line.size() - folderPrefix.size() - 1)};
    if (line.startsWith(targetPrefix))
        return {ParsedCommandLine::OpenTarget, line.sliced(targetPrefix.size())};
    return {};
}

} // namespace quillbox::platform
