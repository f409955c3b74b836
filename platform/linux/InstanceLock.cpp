#include "platform/InstanceLock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>

#include <unistd.h>

#include <memory>

namespace {

QString lockFilePath()
{
    // One lock per user and per executable, so a copy of the program in
    // another folder (with its own settings file) is a program of its own.
    const QByteArray executable = QCoreApplication::applicationFilePath().toUtf8();
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(executable, QCryptographicHash::Sha1).toHex().left(16));
    return QDir::temp().filePath(
        QStringLiteral("quillbox-%1-%2.lock").arg(QString::number(getuid()), hash));
}

} // namespace

bool IsPreviousInstanceRunning()
{
    static std::unique_ptr<QLockFile> held;
    if (held)
        return false;
    auto lock = std::make_unique<QLockFile>(lockFilePath());
    // Only a lock whose owner process is gone is stale, however old it is.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return lock->error() == QLockFile::LockFailedError;
    held = std::move(lock);
    return false;
}
