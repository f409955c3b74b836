/*
 * Builds the bytes a first start is expected to write. A [Misc] section of fixed flags comes
 * first, then [Folders] and [Files], each with 100 numbered Path and Desc pairs of which only the
 * first two hold values.
 */
#pragma once

#include <QByteArray>
#include <QString>

// The Quillbox.ini a first start writes, byte for byte.
inline QByteArray DefaultIniFile(const QString &windowsDirectory, const QString &tempDirectory)
{
    // For prefix "Folder" the first lines are "Folder0Path=<path0>" and "Folder0Desc=<desc0>",
    // each ending in a newline.
    auto entries = [](const QByteArray &prefix, const QByteArray &path0, const QByteArray &desc0,
                      const QByteArray &path1, const QByteArray &desc1) {
        QByteArray lines = prefix + "0Path=" + path0 + "\n" + prefix + "0Desc=" + desc0 + "\n" + prefix
            + "1Path=" + path1 + "\n" + prefix + "1Desc=" + desc1 + "\n";
        // Indices 2 to 99 get empty values, giving 100 pairs per section.
        for (int i = 2; i < 100; ++i)
            lines += prefix + QByteArray::number(i) + "Path=\n" + prefix + QByteArray::number(i) + "Desc=\n";
        return lines;
    };
    return "[Misc]\n"
           "DeleteConfirmation=1\nSaveConfirmation=1\nExitConfirmation=1\nIconEffect=1\n"
           "BoldEffect=0\nButtonEffect=0\nBackgroundEffect=0\nBackgroundNumber=1\n"
           "\n[Folders]\n"
        + entries("Folder", windowsDirectory.toUtf8(), "Windows", tempDirectory.toUtf8(), "Temp") + "\n[Files]\n"
        + entries("File", "Regedit.exe", "Regedit", "Telnet.exe", "Telnet");
}
