#pragma once

#include "settings/Settings.h"

#include <map>

class QCheckBox;
class QListWidget;

namespace quillbox::config {

class DefineDialog;

// Adds, edits and deletes the entries of the two lists, in Settings and in
// their list boxes at once, keeping item k of a list box equal to slot k of
// its list. Nothing goes to the file here.
class EntryEditor
{
public:
    // lists: the list box of each kind. chkDelete: the box whose current
    // state decides whether a delete asks.
    EntryEditor(settings::Settings &settings, const std::map<settings::EntryKind, QListWidget *> &lists,
                const QCheckBox &deleteConfirmBox, DefineDialog &defineDialog);

    // Opens the definition dialog empty for a new entry, unless the list is
    // full.
    void AddEntry(settings::EntryKind kind);
    // Opens the definition dialog with the selected entry.
    void EditEntry(settings::EntryKind kind);
    // Deletes the selected entry, after asking when chkDelete is checked;
    // the last entry of a list is never deleted.
    void DeleteEntry(settings::EntryKind kind);
    // Stores an accepted definition in slot m_slot of the list of
    // m_kind: appended when it is one past the last, else replaced.
    void StoreEntry(const QString &path, const QString &desc);

private:
    settings::EntryList &entries() { return m_settings.entries(m_kind); }
    QListWidget &listBox();
    void selectNothing();

    settings::Settings &m_settings;
    const std::map<settings::EntryKind, QListWidget *> m_lists;
    const QCheckBox &m_deleteConfirmBox;
    DefineDialog &m_defineDialog;

    // The list and slot the current operation works on; -1: no selection.
    settings::EntryKind m_kind = settings::EntryKind::Folder;
    int m_slot = 0;
};

} // namespace quillbox::config
