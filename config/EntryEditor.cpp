#include "config/EntryEditor.h"

#include "ui/Messages.h"
#include "config/DefineDialog.h"
#include "platform/ByteText.h"

#include <QCheckBox>
#include <QListWidget>

#include <algorithm>

namespace {

struct KindTexts
{
    QLatin1String listFullEnd;
    QLatin1String nothingSelected;
    QLatin1String lastEntry;
    QLatin1String confirmDelete;
};

const KindTexts &textsFor(EntryKind kind)
{
    static const KindTexts folders{
        QLatin1String(" defined folders reached !"), QLatin1String("No folder selected !"),
        QLatin1String("Cannot delete all folders !"), QLatin1String("Are you sure you want to delete this folder ?")};
    static const KindTexts files{
        QLatin1String(" defined files reached !"), QLatin1String("No file selected !"),
        QLatin1String("Cannot delete all files !"), QLatin1String("Are you sure you want to delete this file ?")};
    return kind == EntryKind::Folder ? folders : files;
}

// The row of the selected item; -1: none.
int selectedRow(const QListWidget &list)
{
    const QList<QListWidgetItem *> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.first());
}

} // namespace

EntryEditor::EntryEditor(Settings &settings, QListWidget &lstFolders, QListWidget &lstFiles,
                         const QCheckBox &chkDelete, DefineDialog &frmDefine)
    : m_settings(settings)
    , m_lstFolders(lstFolders)
    , m_lstFiles(lstFiles)
    , m_chkDelete(chkDelete)
    , m_frmDefine(frmDefine)
{
}

QListWidget &EntryEditor::listBox()
{
    return DefineKind == EntryKind::Folder ? m_lstFolders : m_lstFiles;
}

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
        ShowMessage(QStringLiteral("Maximum of ") + QString::number(EntrySlots) + textsFor(kind).listFullEnd,
                    Exclamation);
        return;
    }
    DefineIndex = count;
    m_frmDefine.setFields(QString(), QString());
    m_frmDefine.ShowDefineDialog(kind);
}

void EntryEditor::EditEntry(EntryKind kind)
{
    DefineKind = kind;
    DefineIndex = selectedRow(listBox());
    if (DefineIndex == -1) {
        ShowMessage(textsFor(kind).nothingSelected, Exclamation);
        return;
    }
    const Entry &entry = entries()[DefineIndex];
    m_frmDefine.setFields(entry.Path, entry.Desc);
    m_frmDefine.ShowDefineDialog(kind);
}

void EntryEditor::DeleteEntry(EntryKind kind)
{
    DefineKind = kind;
    DefineIndex = selectedRow(listBox());
    const KindTexts &texts = textsFor(kind);
    if (DefineIndex == -1) {
        ShowMessage(texts.nothingSelected, Exclamation);
        return;
    }
    if (listBox().count() == 1) {
        ShowMessage(texts.lastEntry, Exclamation);
        return;
    }
    if (m_chkDelete.checkState() == Qt::Checked && !Ask(texts.confirmDelete))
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
