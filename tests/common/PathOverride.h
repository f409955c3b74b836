/*
 * Changes PATH in the constructor and restores the saved value in the destructor, so tests can put
 * their own scripts, written by WriteScript, in front of or in place of real programs.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

// Puts directory first on PATH (or makes it all of PATH) while it lives.
class PathOverride
{
public:
    enum Mode { Prepend, Only };

    PathOverride(const QString &directory, Mode mode)
        : m_saved(qgetenv("PATH"))
    {
        QByteArray path = QFile::encodeName(directory);
        // With PATH empty or unset, Prepend gives just the directory, with no trailing separator.
        if (mode == Prepend && !m_saved.isEmpty())
            path += ':' + m_saved;
        qputenv("PATH", path);
    }
    ~PathOverride() { qputenv("PATH", m_saved); }
    PathOverride(const PathOverride &) = delete;
    PathOverride &operator=(const PathOverride &) = delete;

private:
    QByteArray m_saved;
};

// Writes an executable script.
inline bool WriteScript(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // A short write fails the whole call, as does a file that cannot be opened.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return false;
    file.close();
    // Owner read, write and execute only; the result is whether those permissions were set.
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
