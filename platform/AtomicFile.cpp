#include "platform/AtomicFile.h"

#include "platform/NativePath.h"

#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// The file a write must replace: path itself or, for a symbolic link, the
// file its chain of links ends at, which need not exist yet.
QByteArray finalTarget(QByteArray path)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status;
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        QByteArray target(4096, '\0');
        const ssize_t length = ::readlink(path.constData(), target.data(), static_cast<size_t>(target.size()));
        if (length < 0 || length >= target.size())
            return path;
        target.truncate(length);
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    return path;
}

bool writeAll(int descriptor, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written =
            ::write(descriptor, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// A new file beside target, under a name nobody else has taken.
int createTemporaryBeside(const QByteArray &target, QByteArray &name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

} // namespace

namespace AtomicFile {

bool replaceContents(const QString &path, const QByteArray &contents)
{
    // By its bytes, so a folder or file name that is not UTF-8 is written
    // where it is; a link is followed ourselves so a dangling one is
    // written through too.
    const QByteArray target = finalTarget(NativePath::encode(path));
    if (target.isEmpty())
        return false;
    struct stat status;
    const bool existed = ::stat(target.constData(), &status) == 0;
    // Renaming over a read-only file would succeed; its permission must win,
    // even for root, for whom a file without any write bit is still read-only.
    if (existed && (::access(target.constData(), W_OK) != 0 || (status.st_mode & 0222) == 0))
        return false;

    QByteArray temporary;
    const int descriptor = createTemporaryBeside(target, temporary);
    if (descriptor < 0)
        return false;
    bool written = (!existed || ::fchmod(descriptor, status.st_mode & 07777) == 0) && writeAll(descriptor, contents)
        && ::fsync(descriptor) == 0;
    written = ::close(descriptor) == 0 && written;
    if (written && ::rename(temporary.constData(), target.constData()) == 0)
        return true;
    ::unlink(temporary.constData());
    return false;
}

} // namespace AtomicFile
