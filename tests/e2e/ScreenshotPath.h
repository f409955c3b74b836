#pragma once

#include <QDir>
#include <QString>

// Where an end-to-end test leaves its screenshot called name: the build's
// screenshots/ folder, which QUILLBOX_SCREENSHOTS names for each test, made
// when missing, as not every screenshot is taken through Desktop.
inline QString ScreenshotPath(const QString &name)
{
    QDir().mkpath(QStringLiteral(QUILLBOX_SCREENSHOTS));
    return QStringLiteral(QUILLBOX_SCREENSHOTS "/") + name + QStringLiteral(".png");
}
