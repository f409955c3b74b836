/*
 * Carries out the add, edit and delete commands of the two entry lists. Each command first records
 * the kind and slot it works on in m_kind and m_slot, then either opens the definition dialog or
 * changes Settings and the list box at once. StoreEntry writes an accepted definition into the
 * slot the last AddEntry or EditEntry recorded, so it relies on one of them having run first.
 */
#include "config/EntryEditor.h"

#include "config/DefineDialog.h"
#include "config/EntryPages.h"
#include "platform/ByteText.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QListWidget>

#include <algorithm>

namespace quillbox::config {

using settings::Entry;
using settings::EntryKind;
using settings::EntryList;
using settings::EntrySlots;
using settings::Settings;
using ui::Ask;
using ui::Exclamation;
using ui::ShowMessage;
namespace ByteText = platform::ByteText;

namespace {

// The row of the selected item; -1: none.
int selectedRow(const QListWidget &list)
{
    // With no selection the list is empty and the row is -1, which the callers treat as "nothing
    // selected".
    const QList<QListWidgetItem *> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.first());
}

} // namespace

EntryEditor::EntryEditor(Settings &settings, const std::map<EntryKind, QListWidget *> &lists,
                         const QCheckBox &deleteConfirmBox, DefineDialog &defineDialog)
    : m_settings(settings)
    , m_lists(lists)
    , m_deleteConfirmBox(deleteConfirmBox)
    , m_defineDialog(defineDialog)
{}

QListWidget &EntryEditor::listBox() { return *m_lists.at(m_kind); }

void EntryEditor::selectNothing()
{
    listBox().setCurrentRow(-1);
    listBox().clearSelection();
}

void EntryEditor::AddEntry(EntryKind kind)
{
    m_kind = kind;
    const int count = listBox().count();
    // A list holding EntrySlots items has no free slot left, so the dialog is not opened.
    if (count >= EntrySlots) {
        ShowMessage(QStringLiteral("Maximum of ") + QString::number(EntrySlots) + PageOf(kind).listFullEnd,
                    Exclamation);
        return;
    }
    // One past the last item, so StoreEntry sees m_slot equal to the list box's count and appends.
    m_slot = count;
    m_defineDialog.setFields(QString(), QString());
    m_defineDialog.ShowDefineDialog(kind);
}

void EntryEditor::EditEntry(EntryKind kind)
{
    m_kind = kind;
    m_slot = selectedRow(listBox());
    if (m_slot == -1) {
        ShowMessage(PageOf(kind).nothingSelected, Exclamation);
        return;
    }
    const Entry &entry = entries()[m_slot];
    m_defineDialog.setFields(entry.Path, entry.Desc);
    m_defineDialog.ShowDefineDialog(kind);
}

void EntryEditor::DeleteEntry(EntryKind kind)
{
    m_kind = kind;
    m_slot = selectedRow(listBox());
    const EntryPage &info = PageOf(kind);
    if (m_slot == -1) {
        ShowMessage(info.nothingSelected, Exclamation);
        return;
    }
    // A list's only entry is refused, so a list is never left empty.
    if (listBox().count() == 1) {
        ShowMessage(info.lastEntry, Exclamation);
        return;
    }
    // Only a fully checked box asks; a greyed box deletes without a question.
    if (m_deleteConfirmBox.checkState() == Qt::Checked && !Ask(info.confirmDelete))
        return;

    EntryList &list = entries();
    // Later slots move up one to keep slot k equal to row k. For example, deleting slot 1 of A, B,
    // C moves C into slot 1 and empties the last slot.
    std::move(list.begin() + m_slot + 1, list.end(), list.begin() + m_slot);
    list.back() = Entry();
    // takeItem leaves the row out of the list but not freed, hence the delete.
    delete listBox().takeItem(m_slot);
    selectNothing();
}

void EntryEditor::StoreEntry(const QString &path, const QString &desc)
{
    entries()[m_slot] = {path, desc};
    QListWidget &list = listBox();
    // An appended item returns before selectNothing, so the selection stays as it was.
    if (m_slot == list.count()) {
        list.addItem(ByteText::readable(desc));
        return;
    }
    list.item(m_slot)->setText(ByteText::readable(desc));
    selectNothing();
}

} // namespace quillbox::config
