#include "platform/ScreenSaverProgram.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString saverName = QStringLiteral("xdg-screensaver");

} // namespace

QString ScreenSaverProgram()
{
    return QStandardPaths::findExecutable(saverName);
}

bool IsScreenSaverProgram(const QString &path)
{
    return QFileInfo(path).fileName() == saverName;
}

QString ScreenSaverArgument()
{
    return QStringLiteral("activate");
}
