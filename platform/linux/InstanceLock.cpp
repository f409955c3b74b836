#include "platform/InstanceLock.h"

#include "platform/ByteText.h"
#include "platform/Directories.h"

#include <QCryptographicHash>
#include <QList>

#include <cerrno>

#include <fcntl.h>
#include <pwd.h>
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

// The user's home folder as the system's account list has it; $HOME only
// for a user the list does not know.
QByteArray homeFolder()
{
    if (const passwd *account = ::getpwuid(::getuid()); account && account->pw_dir && account->pw_dir[0] == '/')
        return QByteArray(account->pw_dir);
    const QByteArray home = qgetenv("HOME");
    return home.startsWith('/') ? home : QByteArray();
}

// Where the lock may live, best first, and whether a missing folder is
// made: the session's runtime folder (the system makes it); one of ours in
// /tmp; and, as /tmp is everybody's and someone may have taken our name
// there first, one in the user's cache folder, which nobody else can take.
struct Place
{
    QByteArray path;
    bool create;
};

QList<Place> places()
{
    const QByteArray user = QByteArray::number(::getuid());
    QList<Place> found{{"/run/user/" + user, false}, {"/tmp/quillbox-" + user, true}};
    const QByteArray home = homeFolder();
    if (!home.isEmpty() && home != "/")
        found.append({home + "/.cache/quillbox", true});
    return found;
}

int openPlace(const Place &place)
{
    if (!place.create)
        return openPrivateFolder(place.path);
    // A missing parent (~/.cache) is made private, as the XDG convention asks.
    ::mkdir(place.path.left(place.path.lastIndexOf('/')).constData(), PrivateMode);
    return createPrivateFolder(place.path);
}

QByteArray lockKey(const QString &settingsFolder)
{
    struct stat status;
    const QByteArray folder = ByteText::encode(settingsFolder);
    // The folder itself, by device and inode: every path to it (a link, a
    // bind mount) names the same settings file.
    if (!folder.isEmpty() && ::stat(folder.constData(), &status) == 0)
        return "folder:" + QByteArray::number(quint64(status.st_dev)) + ':'
            + QByteArray::number(quint64(status.st_ino));
    return "program:" + Directories::executablePath();
}

// Errors that say the name is taken by something that cannot be a lock of
// a running copy: every copy opens the file as we do.
bool isUnusableEntry(int error)
{
    return error == EACCES || error == EPERM || error == ELOOP || error == EISDIR || error == ENXIO || error == ETXTBSY;
}

} // namespace

QString InstanceLock::filePath() const
{
    return m_fileName.isEmpty() ? QString() : m_folderPath + QLatin1Char('/') + ByteText::decode(m_fileName);
}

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

InstanceLock::State InstanceLock::acquire(const QString &settingsFolder)
{
    if (m_file >= 0)
        return State::Held;
    if (m_folder < 0) {
        for (const Place &place : places()) {
            m_folderPath = ByteText::decode(place.path);
            m_folder = openPlace(place);
            if (m_folder >= 0)
                break;
        }
        if (m_folder < 0)
            return State::Unavailable;
        m_fileName = "quillbox-"
            + QCryptographicHash::hash(lockKey(settingsFolder), QCryptographicHash::Sha256).toHex().left(32) + ".lock";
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
                return errno == ENOTEMPTY || errno == EEXIST ? State::NameTaken : State::Unavailable;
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
