#pragma once

#include <QByteArray>
#include <QString>

namespace quillbox::platform {

// Where the desktop keeps things, as the program's classic platform reported
// them. On Linux the "Windows directory" is the system root.
namespace Directories {

// The system directory, without a trailing separator except for a root.
QString systemDirectory();

// The directory for temporary files, always absolute and with one trailing
// separator: $TMPDIR when it names an existing folder, else /tmp.
QString tempPath();

// The running executable's full path as the system reports it, symbolic
// links resolved, byte for byte; empty when it cannot be read.
QByteArray executablePath();

// The directory that holds the running executable (see ByteText for its
// bytes); empty when it cannot be found. Never any other folder.
QString executableDirectory();

// The user's folder for settings: $XDG_CONFIG_HOME when it is an absolute
// path, else ~/.config; empty when there is no home folder either.
QString configDirectory();

// Whether this user may write path: change the file, or create and replace
// files in the folder.
bool mayWrite(const QString &path);

// Whether path lies in the system's own read-only hierarchy (/usr), where
// packages and administrators install programs: no user's settings belong
// there, not even root's, whose file would become every user's defaults.
bool isSystemFolder(const QString &path);

} // namespace Directories

} // namespace quillbox::platform
