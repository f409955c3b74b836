// No desktop to start with: the entry never exists and cannot be made.
#include "platform/Autostart.h"

#include <cerrno>

namespace quillbox::platform {

namespace Autostart {

QString entryPath() { return QString(); }

bool isEnabled() { return false; }

QByteArray entryFor(const QString &) { return QByteArray(); }

int setEnabled(bool enabled) { return enabled ? ENOTSUP : 0; }

std::optional<QByteArray> currentEntry() { return std::nullopt; }

int restoreEntry(const std::optional<QByteArray> &entry) { return entry ? ENOTSUP : 0; }

} // namespace Autostart

} // namespace quillbox::platform
