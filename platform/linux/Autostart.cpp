/*
 * Manages this program's desktop autostart entry, a .desktop file in the autostart folder under
 * the XDG config home. isEnabled counts the entry only when it is a regular file whose [Desktop
 * Entry] group does not say Hidden=true. setEnabled writes the entry through AtomicFile or unlinks
 * it, and skips a write that would leave the bytes as they are. currentEntry and restoreEntry
 * capture and put back exactly the bytes that were there, or the entry's absence.
 */
#include "platform/Autostart.h"

#include "platform/AtomicFile.h"
#include "platform/DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace quillbox::platform {

namespace Autostart {

namespace {

QString configHome()
{
    // Relative values are invalid by the XDG base directory convention.
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset, empty or relative value falls back to ~/.config; cleanPath drops a trailing slash
    // so the joined path has no doubled separator.
    if (QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return QDir::homePath() + QStringLiteral("/.config");
}

// An entry with Hidden=true counts as absent for the desktop.
bool hidesItself(const QByteArray &entry)
{
    bool inMainGroup = false;
    // Splits at LF only; trimmed() also drops a trailing CR, so entries with CRLF line ends match
    // as well.
    for (const QByteArray &rawLine : entry.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            // Any other group header ends the main group, so a Hidden key in that group is
            // ignored.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // The first Hidden key of the main group decides; any value other than exactly "true"
        // counts as not hidden.
        if (inMainGroup && equals > 0 && line.left(equals).trimmed() == "Hidden")
            return line.mid(equals + 1).trimmed() == "true";
    }
    return false;
}

// The entry's bytes; empty when there is none (only a regular file is one).
QByteArray readEntry(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Creates folder and its missing parents, private to the user as the XDG
// base directory convention asks of folders it creates. Returns 0 or the
// errno value of the step that failed.
int makeFolders(const QByteArray &folder)
{
    // The folder itself is tried first, so existing parents cost one call. Only on ENOENT does it
    // make the parent and try again: with ~/.config missing, making ~/.config/autostart first
    // makes ~/.config.
    if (::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST)
        return 0;
    const qsizetype slash = folder.lastIndexOf('/');
    // slash > 0 stops at the root: in "/x" the slash is at 0, so that path is not split further.
    if (errno == ENOENT && slash > 0) {
        if (const int error = makeFolders(folder.left(slash)))
            return error;
        if (::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST)
            return 0;
    }
    // errno still holds the failure of the last mkdir tried.
    return errno;
}

int writeEntry(const QString &path, const QByteArray &entry)
{
    if (const int error = makeFolders(QFile::encodeName(QFileInfo(path).absolutePath())))
        return error;
    return AtomicFile::replaceContents(path, entry);
}

int removeEntry(const QString &path)
{
    // A missing entry counts as removed.
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT ? 0 : errno;
}

} // namespace

QString entryPath() { return configHome() + QStringLiteral("/autostart/quillbox.desktop"); }

bool isEnabled()
{
    const QString path = entryPath();
    return QFileInfo(path).isFile() && !hidesItself(readEntry(path));
}

QByteArray entryFor(const QString &executable)
{
    // The executable goes in twice, escaped for the Exec key and for TryExec by DesktopEntry's two
    // helpers.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Quillbox\n"
                                         "Comment=Your folders and files a click away in the notification area\n"
                                         "Icon=quillbox\n"
                                         "Exec=%1\n"
                                         "TryExec=%2\n"
                                         "Terminal=false\n"
                                         "StartupNotify=false\n")
                              .arg(DesktopEntry::execValue(executable), DesktopEntry::stringValue(executable));
    return entry.toUtf8();
}

int setEnabled(bool enabled)
{
    const QString path = entryPath();
    // Removes the file only when it counts as enabled; a Hidden=true entry is left in place.
    if (!enabled)
        return isEnabled() ? removeEntry(path) : 0;
    const QByteArray entry = entryFor(QCoreApplication::applicationFilePath());
    // An entry that already holds these exact bytes is not rewritten.
    return readEntry(path) == entry ? 0 : writeEntry(path, entry);
}

std::optional<QByteArray> currentEntry()
{
    const QString path = entryPath();
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return readEntry(path);
}

int restoreEntry(const std::optional<QByteArray> &entry)
{
    const QString path = entryPath();
    // nullopt records that there was no entry, so one made since then is removed.
    if (!entry)
        return QFileInfo(path).isFile() ? removeEntry(path) : 0;
    return readEntry(path) == *entry ? 0 : writeEntry(path, *entry);
}

} // namespace Autostart

} // namespace quillbox::platform
