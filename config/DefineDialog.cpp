#include "config/DefineDialog.h"

#include "config/EntryPages.h"
#include "config/PathChooser.h"
#include "config/TypingLimit.h"
#include "platform/ByteText.h"
#include "platform/ProfileFile.h"
#include "ui/Messages.h"
#include "ui/TrimSpaces.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quillbox::config {

using settings::EntryKind;
using ui::Exclamation;
using ui::FixedDialog;
using ui::PlaceControl;
using ui::ShowMessage;
using ui::TrimSpaces;
using ui::TwipsRect;
namespace ByteText = platform::ByteText;
namespace ProfileFile = platform::ProfileFile;

namespace {

// At most this many characters can be typed into the description.
constexpr int TypedDescriptionLength = 30;

QString shownOrFilled(const QLineEdit *box, const QString &filled)
{
    return box->text() == ByteText::readable(filled) ? filled : box->text();
}

} // namespace

DefineDialog::DefineDialog(QWidget *parent)
    : FixedDialog(QStringLiteral("frmDefine"), TwipsRect(0, 0, 6195, 1410).size(), parent)
{
    // The description's caption is wider than first designed, so that it is
    // whole in the wider desktop fonts; the text boxes begin a little
    // further right to leave it room.
    auto *nameLabel = PlaceControl(new QLabel(QStringLiteral("Name:"), this), "lblName", 75, 150, 540, 240);
    m_nameEdit = PlaceControl(new QLineEdit(this), "txtName", 1050, 75, 3765, 315);
    auto *browseButton =
        PlaceControl(new QPushButton(QStringLiteral("&Browse..."), this), "btnBrowse", 4950, 75, 1140, 315);
    auto *descriptionLabel =
        PlaceControl(new QLabel(QStringLiteral("Description:"), this), "lblDescription", 75, 600, 900, 240);
    m_descriptionEdit = PlaceControl(new QLineEdit(this), "txtDescription", 1050, 525, 5040, 315);
    auto *okButton = PlaceControl(new QPushButton(QStringLiteral("&Ok"), this), "btnOk", 3675, 975, 1140, 315);
    auto *cancelButton =
        PlaceControl(new QPushButton(QStringLiteral("&Cancel"), this), "btnCancel", 4950, 975, 1140, 315);

    nameLabel->setBuddy(m_nameEdit);
    descriptionLabel->setBuddy(m_descriptionEdit);
    new TypingLimit(m_descriptionEdit, TypedDescriptionLength);
    for (QPushButton *button : {browseButton, okButton, cancelButton})
        button->setAutoDefault(false);

    setTabOrder(m_nameEdit, browseButton);
    setTabOrder(browseButton, m_descriptionEdit);
    setTabOrder(m_descriptionEdit, okButton);
    setTabOrder(okButton, cancelButton);

    connect(browseButton, &QPushButton::clicked, this, &DefineDialog::Browse);
    connect(okButton, &QPushButton::clicked, this, &DefineDialog::AcceptDefinition);
    connect(cancelButton, &QPushButton::clicked, this, &DefineDialog::hide);
}

void DefineDialog::setFields(const QString &name, const QString &description)
{
    m_name = name;
    m_description = description;
    m_nameEdit->setText(ByteText::readable(name));
    m_nameEdit->selectAll();
    m_descriptionEdit->setText(ByteText::readable(description));
}

void DefineDialog::ShowDefineDialog(EntryKind kind)
{
    m_kind = kind;
    m_nameEdit->setFocus();
    exec();
}

void DefineDialog::Browse()
{
    PathChooser &chooser = CurrentPathChooser();
    const EntryPage &kind = PageOf(m_kind);
    QString path;
    switch (kind.chooser) {
    case PathChooserKind::Folder:
        path = chooser.chooseFolder(this, kind.chooserTitle);
        break;
    case PathChooserKind::File:
        path = chooser.chooseFile(this, kind.chooserTitle, kind.chooserFilter);
        break;
    }
    if (path.isEmpty())
        return;
    m_nameEdit->setText(path);
    m_descriptionEdit->setText(path);
    m_descriptionEdit->setFocus();
    m_descriptionEdit->selectAll();
}

void DefineDialog::AcceptDefinition()
{
    const QString name = TrimSpaces(shownOrFilled(m_nameEdit, m_name));
    const QString desc = TrimSpaces(shownOrFilled(m_descriptionEdit, m_description));
    // A value the file would give back empty ("", '', only blanks) is no
    // value: the entry would be dropped at the next load without a word.
    if (ProfileFile::readBack(name).isEmpty()) {
        m_nameEdit->setFocus();
        ShowMessage(PageOf(m_kind).nothingEntered, Exclamation);
        return;
    }
    // The file gives back no more of a value than this: a longer path would
    // come back cut, and be saved cut by the next OK.
    if (ByteText::encode(name).size() > ProfileFile::MaxValueBytes) {
        m_nameEdit->setFocus();
        ShowMessage(QStringLiteral("Path too long ! At most %1 bytes are allowed.").arg(ProfileFile::MaxValueBytes),
                    Exclamation);
        return;
    }
    if (ProfileFile::readBack(desc).isEmpty()) {
        m_descriptionEdit->setFocus();
        ShowMessage(QStringLiteral("No description entered !"), Exclamation);
        return;
    }
    emit entryDefined(name, desc);
    hide();
}

} // namespace quillbox::config
