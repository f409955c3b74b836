#include "platform/AtomicFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace AtomicFile {

bool replaceContents(const QString &path, const QByteArray &contents)
{
    QFileInfo info(path);
    // Follow the link ourselves so a dangling one is written through too.
    for (int depth = 0; info.isSymLink() && depth < 40; ++depth)
        info.setFile(info.symLinkTarget());
    const QString target = info.absoluteFilePath();
    const bool existed = info.exists();
    // Renaming over a read-only file would succeed; its permission must win,
    // even for root, for whom a file without any write bit is still read-only.
    const QFile::Permissions anyWrite =
        QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (existed && (!info.isWritable() || !(info.permissions() & anyWrite)))
        return false;

    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (existed)
        file.setPermissions(info.permissions());
    if (file.write(contents) != contents.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace AtomicFile
