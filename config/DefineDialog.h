#pragma once

#include "settings/Settings.h"
#include "ui/FixedDialog.h"

class QLineEdit;

namespace quillbox::config {

// frmDefine: asks for the name (the path) and the description of one folder
// or file entry. Created once and only shown and hidden.
class DefineDialog : public ui::FixedDialog
{
    Q_OBJECT

public:
    explicit DefineDialog(QWidget *parent = nullptr);

    // Fills the two fields before an opening; the name's text is selected.
    // They show bytes that are not UTF-8 readably; a field the user leaves
    // as it was shown gives back the value it was filled with, bytes and all.
    void setFields(const QString &name, const QString &description);

    // Opens the dialog modally for an entry of kind and returns when it has
    // been hidden, by OK after entryDefined or by Cancel.
    void ShowDefineDialog(settings::EntryKind kind);

signals:
    // The accepted texts, without surrounding spaces, both of which the
    // file gives back non-empty.
    void entryDefined(const QString &path, const QString &desc);

private:
    void Browse();
    void AcceptDefinition();

    QLineEdit *m_nameEdit = nullptr;
    QLineEdit *m_descriptionEdit = nullptr;
    QString m_name;
    QString m_description;
    settings::EntryKind m_kind = settings::EntryKind::Folder;
};

} // namespace quillbox::config
