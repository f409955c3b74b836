#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillbox::platform {

// "Start with the desktop": an entry in the user's autostart folder, which
// desktops that follow the XDG autostart convention run at log-in. The
// entry is the whole setting; nothing of it is kept anywhere else.
namespace Autostart {

// $XDG_CONFIG_HOME/autostart/quillbox.desktop, with ~/.config standing in
// for an unset or relative XDG_CONFIG_HOME.
QString entryPath();

// True when the entry exists and does not hide itself (Hidden=true), that
// is, when the desktop will start the program.
bool isEnabled();

// The entry that starts executable, an absolute path of any characters.
QByteArray entryFor(const QString &executable);

// Makes the entry start the running executable, or removes it. Writes
// only what differs, atomically. Returns 0, or the errno value why it could
// not.
int setEnabled(bool enabled);

// The entry as it stands, bytes and all; nullopt when there is none.
std::optional<QByteArray> currentEntry();

// Puts back what currentEntry() gave: the same bytes, or no entry. Returns
// 0, or the errno value why it could not.
int restoreEntry(const std::optional<QByteArray> &entry);

} // namespace Autostart

} // namespace quillbox::platform
