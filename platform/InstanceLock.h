#pragma once

#include <QByteArray>
#include <QString>

namespace quillbox::platform {

// The single-instance rule: one running copy per user and per settings
// file (copies and hard links of the program in one folder share one
// Quillbox.ini, so they share one lock; a copy in another folder is a
// program of its own). The lock is a file in a folder private to the user
// that no environment variable or working folder moves, and the kernel
// releases it when the process dies, however it dies.
class InstanceLock
{
public:
    enum class State {
        Held,
        HeldByAnother,
        // No private folder to keep the lock in, or it cannot hold the file.
        Unavailable,
        // Something that cannot be removed (a folder with files in it) has
        // the lock file's name.
        NameTaken,
    };

    InstanceLock() = default;
    // Releases the lock and removes its file.
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Tries to become the running copy for the settings file in
    // settingsFolder; "" when there is none, and then for the executable.
    State acquire(const QString &settingsFolder = QString());

    // The folder the lock lives in, or the last one tried.
    QString folder() const { return m_folderPath; }
    // The lock file's full path, once a folder was found for it.
    QString filePath() const;

    // Where the running copy takes commands from later starts: a socket
    // beside the lock, named by the same key. "" until acquire() has
    // found the folder.
    QString channelPath() const
    {
        if (!m_fileName.endsWith(".lock"))
            return QString();
        return m_folderPath + QLatin1Char('/') + QString::fromLatin1(m_fileName.chopped(5)) + QLatin1String(".socket");
    }

private:
    QString m_folderPath;
    QByteArray m_fileName;
    int m_folder = -1;
    int m_file = -1;
};

} // namespace quillbox::platform
