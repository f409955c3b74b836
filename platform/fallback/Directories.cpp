// The folders as Qt knows them.
#include "platform/Directories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace quillbox::platform {

namespace Directories {

QString systemDirectory() { return QDir::rootPath(); }

QString tempPath() { return QDir::tempPath(); }

QByteArray executablePath() { return QFile::encodeName(QCoreApplication::applicationFilePath()); }

QString executableDirectory() { return QCoreApplication::applicationDirPath(); }

} // namespace Directories

} // namespace quillbox::platform
