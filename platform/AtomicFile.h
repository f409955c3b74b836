#pragma once

#include <QByteArray>
#include <QString>

namespace AtomicFile {

// Replaces the file's whole content so that, whatever happens meanwhile
// (crash, kill, full disk), the file holds either the old or the new bytes.
// A symbolic link stays a link (its target is replaced), the file keeps its
// permissions, and a file that is not writable is never replaced.
bool replaceContents(const QString &path, const QByteArray &contents);

} // namespace AtomicFile
