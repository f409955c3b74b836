#pragma once

#include <QByteArray>
#include <QString>

namespace quillbox::platform {

// A file read and replaced whole, with the system's own file calls: they
// stay behind this header (platform/posix/), and what uses it is portable.
namespace AtomicFile {

// Reads the whole of the regular file at path into contents. Nothing else
// is opened, so a FIFO or a device never blocks. Returns 0, else the errno
// value why not (ENOENT when there is no file, EISDIR for a folder, EINVAL
// for anything else that is not a regular file), and contents is empty.
int readContents(const QString &path, QByteArray &contents);

// Replaces the file's whole content so that, whatever happens meanwhile
// (crash, kill, full disk), the file holds either the old or the new bytes:
// every byte is written to a temporary file beside it and synced before
// that is renamed over the file, and the folder is synced after. A
// symbolic link stays a link (its target is replaced); the file keeps its
// permissions, and its owner and group where the process may set them; a
// file without write permission is never replaced, not even by root.
// Returns 0 once the new bytes are in place, else the errno value of the
// step that failed, and the file is as it was: EINVAL for an empty path
// (nothing is made anywhere), EPERM for a planted file (see isPlanted).
int replaceContents(const QString &path, const QByteArray &contents);

// Whether the file at path, or a symbolic link on the way to it, is
// another user's (root's are trusted) in a folder that others than this
// user may write: a name someone else put there, or can change at any
// moment. Read, such a file says what another user chose; written
// through, a link would change a file of their choosing.
bool isPlanted(const QString &path);

// Removes the temporary files that a writer of path, killed in the middle
// of replaceContents, left beside it. Only for a caller that knows that no
// other writer of path is running.
void removeLeftovers(const QString &path);

} // namespace AtomicFile

} // namespace quillbox::platform
