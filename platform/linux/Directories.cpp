#include "platform/Directories.h"

#include <QCoreApplication>
#include <QDir>

namespace Directories {

QString systemDirectory()
{
    return QStringLiteral("/");
}

QString tempPath()
{
    QString dir = qEnvironmentVariable("TMPDIR");
    if (dir.isEmpty())
        dir = QStringLiteral("/tmp");
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir == QLatin1String("/") ? dir : dir + QLatin1Char('/');
}

QString executableDirectory()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace Directories
