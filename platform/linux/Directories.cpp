#include "platform/Directories.h"

#include "platform/ByteText.h"

#include <QDir>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillbox::platform {

namespace Directories {

namespace {

bool isFolder(const QString &path)
{
    struct stat status;
    return ::stat(ByteText::encode(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

QString currentFolder()
{
    QByteArray buffer(4096, '\0');
    while (::getcwd(buffer.data(), static_cast<size_t>(buffer.size())) == nullptr) {
        if (errno != ERANGE)
            return QString();
        buffer.resize(buffer.size() * 2);
    }
    return ByteText::decode(QByteArrayView(buffer.constData()));
}

} // namespace

QString systemDirectory() { return QStringLiteral("/"); }

QString tempPath()
{
    QString dir = ByteText::decode(qgetenv("TMPDIR"));
    if (!dir.isEmpty() && !dir.startsWith(QLatin1Char('/'))) {
        // Relative to the working folder now, not to wherever a program
        // we start later happens to run.
        const QString current = currentFolder();
        dir = current.isEmpty() ? QString() : current + QLatin1Char('/') + dir;
    }
    dir = QDir::cleanPath(dir);
    if (dir.isEmpty() || !isFolder(dir))
        dir = QStringLiteral("/tmp");
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

QByteArray executablePath()
{
    // The kernel's own record of the file it runs: neither argv[0] nor the
    // working folder can mislead it, and it is exact whatever the bytes.
    QByteArray buffer(4096, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), static_cast<size_t>(buffer.size()));
        if (length < 0)
            return QByteArray();
        if (length < buffer.size())
            return buffer.left(length);
        buffer.resize(buffer.size() * 2);
    }
}

QString executableDirectory()
{
    const QByteArray path = executablePath();
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QString();
    return ByteText::decode(slash == 0 ? QByteArrayView("/") : QByteArrayView(path).first(slash));
}

QString configDirectory()
{
    // A relative value is invalid, and ignored as if it were not set.
    const QString config = ByteText::decode(qgetenv("XDG_CONFIG_HOME"));
    if (config.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(config);
    const QString home = ByteText::decode(qgetenv("HOME"));
    return home.startsWith(QLatin1Char('/')) ? QDir::cleanPath(home + QStringLiteral("/.config")) : QString();
}

bool mayWrite(const QString &path)
{
    // As the effective user: the one whose files the program writes.
    return ::faccessat(AT_FDCWD, ByteText::encode(path).constData(), W_OK, AT_EACCESS) == 0;
}

bool isSystemFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    return clean == QLatin1String("/usr") || clean.startsWith(QLatin1String("/usr/"));
}

} // namespace Directories

} // namespace quillbox::platform
