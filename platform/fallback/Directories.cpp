// The folders as Qt knows them.
#include "platform/Directories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillbox::platform {

namespace Directories {

// The root of the file system is what this returns as the system directory.
QString systemDirectory() { return QDir::rootPath(); }

QString tempPath() { return QDir::tempPath(); }

// Encoded by QFile::encodeName, so the path is the bytes the system takes for it.
QByteArray executablePath() { return QFile::encodeName(QCoreApplication::applicationFilePath()); }

QString executableDirectory() { return QCoreApplication::applicationDirPath(); }

// The user's generic config folder as Qt finds it; empty when Qt cannot determine one.
QString configDirectory() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }

// Goes by what QFileInfo reports for the path itself; a missing path is not writable.
bool mayWrite(const QString &path) { return QFileInfo(path).isWritable(); }

// No path counts as a system folder here.
bool isSystemFolder(const QString &) { return false; }

} // namespace Directories

} // namespace quillbox::platform
