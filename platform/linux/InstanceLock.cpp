#include "platform/InstanceLock.h"

#include "platform/ByteText.h"
#include "platform/Directories.h"

#include <QCryptographicHash>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillbox::platform {

namespace {

constexpr mode_t PrivateMode = 0700;
constexpr int OpenFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The folder at path when it is a real folder (not a symbolic link) of
// this user that nobody else may enter; -1 otherwise.
int openPrivateFolder(const QByteArray &path)
{
    const int folder = ::open(path.constData(), OpenFolderFlags);
    if (folder < 0)
        return -1;
    struct stat status;
    if (::fstat(folder, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid()
        && (status.st_mode & 07777) == PrivateMode)
        return folder;
    ::close(folder);
    return -1;
}

// /tmp is everybody's: whoever takes a name there first owns it, so a
// folder found under ours is trusted only when it passes the same test.
int createPrivateFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), PrivateMode) == 0) {
        // A umask may have taken some of the owner's own bits.
        const int folder = ::open(path.constData(), OpenFolderFlags);
        if (folder >= 0) {
            ::fchmod(folder, PrivateMode);
            ::close(folder);
        }
    }
    return openPrivateFolder(path);
}

// Errors that say the name is taken by something that cannot be a lock of
// a running copy: every copy opens the file as we do.
bool isUnusableEntry(int error)
{
    return error == EACCES || error == EPERM || error == ELOOP || error == EISDIR || error == ENXIO || error == ETXTBSY;
}

} // namespace

InstanceLock::~InstanceLock()
{
    if (m_file >= 0) {
        // Removed while still held: a copy starting meanwhile either finds
        // the lock taken or sees the file it locked is gone and starts over.
        ::unlinkat(m_folder, m_fileName.constData(), 0);
        ::close(m_file);
    }
    if (m_folder >= 0)
        ::close(m_folder);
}

InstanceLock::State InstanceLock::acquire()
{
    if (m_file >= 0)
        return State::Held;
    if (m_folder < 0) {
        const QByteArray user = QByteArray::number(::getuid());
        const QByteArray runtime = "/run/user/" + user;
        const QByteArray shared = "/tmp/quillbox-" + user;
        m_folder = openPrivateFolder(runtime);
        m_folderPath = ByteText::decode(m_folder >= 0 ? runtime : shared);
        if (m_folder < 0)
            m_folder = createPrivateFolder(shared);
        if (m_folder < 0)
            return State::Unavailable;
        // Keyed by the executable's own path, which no start-up detail changes.
        m_fileName = "quillbox-"
            + QCryptographicHash::hash(Directories::executablePath(), QCryptographicHash::Sha256).toHex().left(32)
            + ".lock";
    }

    for (int attempt = 0; attempt < 10; ++attempt) {
        const int file = ::openat(m_folder, m_fileName.constData(),
                                  O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (file < 0) {
            if (!isUnusableEntry(errno))
                return State::Unavailable;
            // Only this user (or root) can have put it in the private folder.
            if (::unlinkat(m_folder, m_fileName.constData(), 0) != 0 && errno != ENOENT
                && ::unlinkat(m_folder, m_fileName.constData(), AT_REMOVEDIR) != 0)
                return State::Unavailable;
            continue;
        }
        // Whatever the file holds (nothing, or anything at all) does not
        // matter: only a living process can hold the lock.
        if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(file);
            return error == EWOULDBLOCK ? State::HeldByAnother : State::Unavailable;
        }
        struct stat locked;
        struct stat named;
        if (::fstat(file, &locked) == 0 && ::fstatat(m_folder, m_fileName.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            m_file = file;
            return State::Held;
        }
        // A copy that was ending removed the file we locked: take the new one.
        ::close(file);
    }
    return State::Unavailable;
}

} // namespace quillbox::platform
