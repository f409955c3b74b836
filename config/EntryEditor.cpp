#include "config/EntryEditor.h"

#include "config/DefineDialog.h"
#include "platform/ByteText.h"
#include "settings/EntryKinds.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QListWidget>

#include <algorithm>

namespace quillbox::config {

using settings::Entry;
using settings::EntryKind;
using settings::EntryKindInfo;
using settings::EntryList;
using settings::EntrySlots;
using settings::KindInfo;
using settings::Settings;
using ui::Ask;
using ui::Exclamation;
using ui::ShowMessage;
namespace ByteText = platform::ByteText;

namespace {

// The row of the selected item; -1: none.
int selectedRow(const QListWidget &list)
{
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

QListWidget &EntryEditor::listBox() { return *m_lists.at(DefineKind); }

void EntryEditor::selectNothing()
{
    listBox().setCurrentRow(-1);
    listBox().clearSelection();
}

void EntryEditor::AddEntry(EntryKind kind)
{
    DefineKind = kind;
    const int count = listBox().count();
    if (count >= EntrySlots) {
        ShowMessage(QStringLiteral("Maximum of ") + QString::number(EntrySlots) + KindInfo(kind).listFullEnd,
                    Exclamation);
        return;
    }
    DefineIndex = count;
    m_defineDialog.setFields(QString(), QString());
    m_defineDialog.ShowDefineDialog(kind);
}

void EntryEditor::EditEntry(EntryKind kind)
{
    DefineKind = kind;
    DefineIndex = selectedRow(listBox());
    if (DefineIndex == -1) {
        ShowMessage(KindInfo(kind).nothingSelected, Exclamation);
        return;
    }
    const Entry &entry = entries()[DefineIndex];
    m_defineDialog.setFields(entry.Path, entry.Desc);
    m_defineDialog.ShowDefineDialog(kind);
}

void EntryEditor::DeleteEntry(EntryKind kind)
{
    DefineKind = kind;
    DefineIndex = selectedRow(listBox());
    const EntryKindInfo &info = KindInfo(kind);
    if (DefineIndex == -1) {
        ShowMessage(info.nothingSelected, Exclamation);
        return;
    }
    if (listBox().count() == 1) {
        ShowMessage(info.lastEntry, Exclamation);
        return;
    }
    if (m_deleteConfirmBox.checkState() == Qt::Checked && !Ask(info.confirmDelete))
        return;

    EntryList &list = entries();
    std::move(list.begin() + DefineIndex + 1, list.end(), list.begin() + DefineIndex);
    list.back() = Entry();
    delete listBox().takeItem(DefineIndex);
    selectNothing();
}

void EntryEditor::StoreEntry(const QString &path, const QString &desc)
{
    entries()[DefineIndex] = {path, desc};
    QListWidget &list = listBox();
    if (DefineIndex == list.count()) {
        list.addItem(ByteText::readable(desc));
        return;
    }
    list.item(DefineIndex)->setText(ByteText::readable(desc));
    selectNothing();
}

} // namespace quillbox::config
