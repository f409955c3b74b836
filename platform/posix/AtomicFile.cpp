#include "platform/AtomicFile.h"

#include "platform/ByteText.h"

#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillbox::platform {

// Plain POSIX calls: QSaveFile (Qt 6.4) was seen reporting success after a
// flush that failed on a full disk, and it neither syncs the folder nor
// keeps the owner.
namespace {

// "Quillbox.ini.tmp-Ab3xYz": the temporary file's name is the file's name,
// this infix and six random letters or digits.
constexpr QByteArrayView TempInfix(".tmp-");
constexpr int TempRandomLength = 6;
constexpr QByteArrayView TempAlphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
// As many links as the kernel itself follows before giving up.
constexpr int MaxLinks = 40;

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path) { return path.mid(path.lastIndexOf('/') + 1); }

// The file a chain of symbolic links ends at, whether it exists or not: a
// dangling link is written through, as opening it for writing would.
QByteArray followLinks(QByteArray path, int maxLinks = MaxLinks)
{
    for (int depth = 0; depth < maxLinks; ++depth) {
        struct stat status
        {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        QByteArray target(status.st_size > 0 ? status.st_size + 1 : 4096, '\0');
        const ssize_t length = ::readlink(path.constData(), target.data(), static_cast<size_t>(target.size()));
        if (length < 0 || length >= target.size())
            return path;
        target.truncate(length);
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    return path;
}

// Whether others than this user may add, remove or replace names in the
// folder: its owner when that is someone else (root aside), a group that
// is not the user's own, or everybody.
bool othersMayWrite(const QByteArray &folder)
{
    struct stat status
    {};
    if (::stat(folder.constData(), &status) != 0)
        return false;
    const bool anotherOwner = status.st_uid != ::geteuid() && status.st_uid != 0;
    return (anotherOwner && (status.st_mode & S_IWUSR)) || (status.st_gid != ::getegid() && (status.st_mode & S_IWGRP))
        || (status.st_mode & S_IWOTH);
}

// Why the file at path cannot be replaced, or 0 when it can (or is absent).
int replaceRefusal(const QByteArray &path, const struct stat &status)
{
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    if (!S_ISREG(status.st_mode))
        return EINVAL;
    // Renaming over a read-only file would succeed; its permission must
    // win, even for root, for whom a file without any write bit is still
    // read-only.
    if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0)
        return errno;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    return 0;
}

struct TempFile
{
    int fd = -1;
    QByteArray path;
};

// A new file beside target that no one else has opened; fd -1 (and errno
// set) when none could be made.
TempFile createTempFile(const QByteArray &target, mode_t mode)
{
    QRandomGenerator *random = QRandomGenerator::global();
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray path = target + TempInfix.toByteArray();
        for (int i = 0; i < TempRandomLength; ++i)
            path += TempAlphabet[random->bounded(static_cast<int>(TempAlphabet.size()))];
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST)
            return {fd, path};
    }
    return {};
}

// The owner and group first (changing them clears set-id bits), then the
// mode. An owner the process may not give is left as it is.
void keepOwnerAndMode(int fd, const struct stat &original)
{
    const bool sameOwner = original.st_uid == ::geteuid() && original.st_gid == ::getegid();
    if (!sameOwner && ::fchown(fd, original.st_uid, original.st_gid) != 0
        && ::fchown(fd, static_cast<uid_t>(-1), original.st_gid) != 0) {
        // Not allowed: the file becomes this user's, as a new one would.
    }
    ::fchmod(fd, original.st_mode & 07777);
}

int writeAll(int fd, const QByteArray &contents)
{
    const char *next = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        next += written;
        left -= written;
    }
    return 0;
}

// Makes the rename itself durable. The new content is already in place and
// readable, so a folder that cannot be synced is no reason to report
// failure.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool isLeftoverName(QByteArrayView entry, const QByteArray &fileName)
{
    const qsizetype prefix = fileName.size() + TempInfix.size();
    if (entry.size() != prefix + TempRandomLength || !entry.startsWith(fileName)
        || entry.sliced(fileName.size(), TempInfix.size()) != TempInfix)
        return false;
    for (const char c : entry.sliced(prefix)) {
        if (!TempAlphabet.contains(c))
            return false;
    }
    return true;
}

} // namespace

namespace AtomicFile {

int readContents(const QString &path, QByteArray &contents)
{
    contents.clear();
    const QByteArray name = ByteText::encode(path);
    struct stat status
    {};
    if (::stat(name.constData(), &status) != 0)
        return errno;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    if (!S_ISREG(status.st_mode))
        return EINVAL;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // The name may have been given to something else since.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return EINVAL;
    }
    // One byte more than the size, so that the end shows without a regrow.
    contents.resize(status.st_size + 1);
    qsizetype filled = 0;
    int error = 0;
    for (;;) {
        if (filled == contents.size())
            contents.resize(filled * 2);
        const ssize_t got = ::read(fd, contents.data() + filled, static_cast<size_t>(contents.size() - filled));
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        filled += got;
    }
    ::close(fd);
    contents.truncate(error == 0 ? filled : 0);
    return error;
}

bool isPlanted(const QString &path)
{
    QByteArray name = ByteText::encode(path);
    for (int depth = 0; depth < MaxLinks && !name.isEmpty(); ++depth) {
        struct stat status
        {};
        if (::lstat(name.constData(), &status) != 0)
            return false;
        if (status.st_uid != ::geteuid() && status.st_uid != 0 && othersMayWrite(folderOf(name)))
            return true;
        if (!S_ISLNK(status.st_mode))
            return false;
        const QByteArray next = followLinks(name, 1);
        if (next == name)
            return false;
        name = next;
    }
    return false;
}

int replaceContents(const QString &path, const QByteArray &contents)
{
    // An empty path would put the temporary file into the working folder.
    if (path.isEmpty())
        return EINVAL;
    if (isPlanted(path))
        return EPERM;
    const QByteArray target = followLinks(ByteText::encode(path));
    struct stat original
    {};
    const bool existed = ::stat(target.constData(), &original) == 0;
    if (!existed && errno != ENOENT)
        return errno;
    if (existed) {
        if (const int refusal = replaceRefusal(target, original))
            return refusal;
    }

    // A new file gets the usual mode less the umask; a replaced one its own.
    const TempFile temp = createTempFile(target, existed ? S_IRUSR | S_IWUSR : 0666);
    if (temp.fd < 0)
        return errno;
    if (existed)
        keepOwnerAndMode(temp.fd, original);
    int error = writeAll(temp.fd, contents);
    if (error == 0 && ::fdatasync(temp.fd) != 0)
        error = errno;
    // Some file systems report a failed write only here.
    if (::close(temp.fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temp.path.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.path.constData());
        return error;
    }
    syncFolder(folderOf(target));
    return 0;
}

void removeLeftovers(const QString &path)
{
    if (path.isEmpty())
        return;
    const QByteArray target = followLinks(ByteText::encode(path));
    const QByteArray folder = folderOf(target);
    const QByteArray fileName = nameOf(target);
    DIR *listing = ::opendir(folder.constData());
    if (!listing)
        return;
    while (const dirent *entry = ::readdir(listing)) {
        if (!isLeftoverName(QByteArrayView(entry->d_name), fileName))
            continue;
        // Only files this user's writer made; never a link, a folder, or
        // someone else's file that happens to match the pattern.
        const QByteArray leftover = folder + '/' + entry->d_name;
        struct stat status
        {};
        if (::lstat(leftover.constData(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
            ::unlink(leftover.constData());
    }
    ::closedir(listing);
}

} // namespace AtomicFile

} // namespace quillbox::platform
