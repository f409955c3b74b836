// No program is started or found.
#include "platform/ProgramStart.h"

namespace quillbox::platform {

bool StartProgram(const QString &, const QStringList &) { return false; }

bool IsProgramFile(const QString &) { return false; }

QString FindProgramOnPath(const QString &) { return QString(); }

} // namespace quillbox::platform
