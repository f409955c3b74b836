#pragma once

#include <QString>
#include <QStringList>

namespace quillbox::platform {

// Starting programs without a shell. Paths and arguments are ByteText: each
// reaches the system as exactly the bytes it stands for, however far from
// UTF-8 they are.

// Starts program with arguments and returns at once. Every argument is one
// word of the program's command line; the program runs on its own, in a
// session of its own, and sees none of this program's open files. Its end
// is collected, so it leaves no zombie behind. False when it could not be
// started: not there, not executable, or not a program the system can run.
bool StartProgram(const QString &program, const QStringList &arguments);

// Whether path names a file that may be run as a program.
bool IsProgramFile(const QString &path);

// The first program called name in the folders of PATH, "" when none is.
QString FindProgramOnPath(const QString &name);

} // namespace quillbox::platform
