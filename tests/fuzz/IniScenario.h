#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs one input through the INI layer the way the program uses it, in
// directory (emptied first), and checks what the layer promises at each step.
//
// The input is Quillbox.ini's bytes (none: no file), optionally followed by
// ScriptMarker and a script: writes, removals and reads of keys, and a user's
// edits of the entries and options. The run is a start (CheckSettings,
// LoadSettings), the script, then an OK that saves (ConfirmSave answered
// Yes, SaveSettings, LoadSettings).
//
// Returns every broken promise, one line each; empty when all held.
QStringList RunIniScenario(const QByteArray &input, const QString &directory);

// Where scenarios had best run: a folder in memory when the system has one,
// as the layer syncs each write to disk and a scenario makes hundreds.
QString ScenarioFolderBase();

inline const QByteArray ScriptMarker("\0OPS\0", 5);
