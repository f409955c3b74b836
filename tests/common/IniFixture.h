/*
 * Points IniFilePath at a fresh temporary directory for the fixture's lifetime and clears it on
 * destruction, so the default rule applies again. Each accessor goes through IniFilePath, so it
 * sees the same file the code under test uses.
 */
#pragma once

#include "common/IniDirectoryForTesting.h"

#include "settings/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A Quillbox.ini of the test's own in a fresh temporary directory.
class IniFixture
{
public:
    IniFixture() { quillbox::settings::SetIniDirectoryForTesting(m_dir.path()); }
    ~IniFixture() { quillbox::settings::SetIniDirectoryForTesting(QString()); }
    IniFixture(const IniFixture &) = delete;
    IniFixture &operator=(const IniFixture &) = delete;

    QString path() const { return quillbox::settings::IniFilePath(); }
    QString directory() const { return m_dir.path(); }

    void write(const QByteArray &bytes) const
    {
        QFile file(path());
        // On failure QVERIFY records the test as failed and returns from write, leaving nothing
        // written.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QByteArray bytes() const
    {
        QFile file(path());
        // A file that cannot be opened yields empty bytes, the same as an empty file; exists()
        // tells the two apart.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    bool exists() const { return QFile::exists(path()); }

private:
    QTemporaryDir m_dir;
};
