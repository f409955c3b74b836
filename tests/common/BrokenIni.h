#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

// Ways a Quillbox.ini can be there and yet not be written (or not read).
enum class IniTrouble { ReadOnlyFile, Folder, Fifo, FullDisk };

inline const std::pair<const char *, IniTrouble> IniTroubles[] = {
    {"read-only file", IniTrouble::ReadOnlyFile},
    {"folder named Quillbox.ini", IniTrouble::Folder},
    {"FIFO named Quillbox.ini", IniTrouble::Fifo},
    {"full file system", IniTrouble::FullDisk},
};

// Puts one trouble on the Quillbox.ini in folder, keeping what the file
// holds where the trouble allows: a read-only file, a folder or a FIFO in
// its place, or a small tmpfs mounted over the folder with a copy of the
// file and no byte left free. Mounting needs root; skipReason() tells when
// the trouble could not be made here. The destructor undoes the mount.
class BrokenIni
{
public:
    BrokenIni(IniTrouble trouble, const QString &folder)
        : m_trouble(trouble)
        , m_folder(folder)
        , m_path(folder + QStringLiteral("/Quillbox.ini"))
    {
        const QByteArray path = QFile::encodeName(m_path);
        switch (trouble) {
        case IniTrouble::ReadOnlyFile:
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            break;
        case IniTrouble::Folder:
            QFile::remove(m_path);
            QDir().mkdir(m_path);
            break;
        case IniTrouble::Fifo:
            QFile::remove(m_path);
            ::mkfifo(path.constData(), 0644);
            break;
        case IniTrouble::FullDisk:
            mountFullDisk();
            break;
        }
    }

    ~BrokenIni()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }

    BrokenIni(const BrokenIni &) = delete;
    BrokenIni &operator=(const BrokenIni &) = delete;

    QString skipReason() const { return m_skipReason; }

    // The reason a save gives.
    int expectedError() const
    {
        switch (m_trouble) {
        case IniTrouble::ReadOnlyFile:
            return EACCES;
        case IniTrouble::Folder:
            return EISDIR;
        case IniTrouble::Fifo:
            return EINVAL;
        case IniTrouble::FullDisk:
            return ENOSPC;
        }
        return 0;
    }

    // What is at the path: its kind, mode and bytes, and what else the
    // folder holds, so that "as it was" can be compared.
    QByteArray state() const
    {
        struct stat status
        {};
        if (::lstat(QFile::encodeName(m_path).constData(), &status) != 0)
            return "absent";
        QByteArray state = QByteArray::number(status.st_mode, 8);
        QFile file(m_path);
        if (S_ISREG(status.st_mode) && file.open(QIODevice::ReadOnly))
            state += ' ' + file.readAll();
        const QStringList others = QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        return state + '\n' + others.join(QLatin1Char(' ')).toUtf8();
    }

private:
    void mountFullDisk()
    {
        QFile file(m_path);
        const bool hadFile = file.open(QIODevice::ReadOnly);
        const QByteArray bytes = hadFile ? file.readAll() : QByteArray();
        file.close();
        const QByteArray folder = QFile::encodeName(m_folder);
        if (::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
            m_skipReason = QStringLiteral("a full file system is a small tmpfs, and mounting one needs root: ")
                + QString::fromLocal8Bit(strerror(errno));
            return;
        }
        m_mounted = true;
        if (hadFile) {
            QFile copy(m_path);
            if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
                m_skipReason = QStringLiteral("the tmpfs could not take the file");
        }
        // Fill every byte left, in a file of its own.
        QFile filler(m_folder + QStringLiteral("/filler"));
        if (filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            const QByteArray block(4096, 'f');
            while (filler.write(block) > 0) {}
            while (filler.write(block.left(1)) > 0) {}
        }
    }

    IniTrouble m_trouble;
    QString m_folder;
    QString m_path;
    QString m_skipReason;
    bool m_mounted = false;
};
