#include "platform/CommandLine.h"

namespace quillbox::platform {

namespace {

const QLatin1String folderPrefix("explorer.exe /n,/e,\"");
const QLatin1String folderEnd("\"");
const QLatin1String targetPrefix("rundll32.exe url.dll,FileProtocolHandler ");

} // namespace

QString BuildCommandLine(ParsedCommandLine::Kind kind, const QString &target)
{
    switch (kind) {
    case ParsedCommandLine::OpenFolder:
        return folderPrefix + target + folderEnd;
    case ParsedCommandLine::OpenTarget:
        return targetPrefix + target;
    case ParsedCommandLine::Unknown:
        break;
    }
    return QString();
}

ParsedCommandLine ParseCommandLine(const QString &line)
{
    // The folder stands between the prefix's quote and the line's last
    // character; quotes inside it belong to the path.
    if (line.startsWith(folderPrefix) && line.size() > folderPrefix.size() && line.endsWith(folderEnd))
        return {ParsedCommandLine::OpenFolder, line.sliced(folderPrefix.size(), line.size() - folderPrefix.size() - 1)};
    if (line.startsWith(targetPrefix))
        return {ParsedCommandLine::OpenTarget, line.sliced(targetPrefix.size())};
    return {};
}

} // namespace quillbox::platform
