#include "platform/ProgramStart.h"

#include "platform/ByteText.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace quillbox::platform {

namespace {

// A started program stays our child until it ends; collecting its end there
// keeps it from lingering as a zombie. The kernel reports the end on a
// process file descriptor, which the event loop watches; without one (an
// old kernel, or no event loop here) a thread waits for it instead.
void collectEnd(pid_t pid)
{
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    const QCoreApplication *application = QCoreApplication::instance();
    if (pidfd >= 0 && application && QThread::currentThread() == application->thread()) {
        auto *notifier = new QSocketNotifier(pidfd, QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, pid, pidfd] {
            notifier->setEnabled(false);
            waitpid(pid, nullptr, WNOHANG);
            ::close(pidfd);
            notifier->deleteLater();
        });
        return;
    }
    if (pidfd >= 0)
        ::close(pidfd);
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
    }).detach();
}

// Owns what posix_spawn is given, so every path out frees it.
class SpawnSetup
{
public:
    SpawnSetup()
    {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&files);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t files;
};

} // namespace

bool StartProgram(const QString &program, const QStringList &arguments)
{
    const QByteArray path = ByteText::encode(program);
    if (path.isEmpty())
        return false;
    std::vector<QByteArray> words{path};
    for (const QString &argument : arguments)
        words.push_back(ByteText::encode(argument));
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    SpawnSetup setup;
    // A program of its own: its own session, no signal blocked or ignored
    // because this program does so, and none of our files open.
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    posix_spawnattr_setsigmask(&setup.attributes, &noSignals);
    posix_spawnattr_setsigdefault(&setup.attributes, &allSignals);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_addclosefrom_np(&setup.files, STDERR_FILENO + 1);

    // posix_spawn, unlike execvp, never hands a file the system cannot run
    // to a shell: such a file is an error here.
    pid_t pid = 0;
    if (posix_spawn(&pid, path.constData(), &setup.files, &setup.attributes, argv.data(), environ) != 0)
        return false;
    collectEnd(pid);
    return true;
}

bool IsProgramFile(const QString &path)
{
    const QByteArray bytes = ByteText::encode(path);
    struct stat status
    {};
    return !bytes.isEmpty() && ::stat(bytes.constData(), &status) == 0 && S_ISREG(status.st_mode)
        && ::access(bytes.constData(), X_OK) == 0;
}

QString FindProgramOnPath(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const char *path = std::getenv("PATH");
    if (!path)
        return {};
    const QList<QByteArray> folders = QByteArray(path).split(':');
    for (const QByteArray &folder : folders) {
        // An empty entry would be whatever folder we were started in: no
        // place to pick programs from.
        if (folder.isEmpty())
            continue;
        const QString candidate = ByteText::decode(folder) + QLatin1Char('/') + name;
        if (IsProgramFile(candidate))
            return candidate;
    }
    return {};
}

} // namespace quillbox::platform
