#include "config/DefineDialog.h"

#include "config/PathChooser.h"
#include "config/TypingLimit.h"
#include "platform/ByteText.h"
#include "platform/ProfileFile.h"
#include "settings/EntryKinds.h"
#include "ui/Messages.h"
#include "ui/TrimSpaces.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quillbox::config {

using settings::EntryKind;
using settings::EntryKindInfo;
using settings::KindInfo;
using settings::PathChooserKind;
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
    auto *lblName = PlaceControl(new QLabel(QStringLiteral("Name:"), this), "lblName", 75, 150, 540, 240);
    m_txtName = PlaceControl(new QLineEdit(this), "txtName", 1050, 75, 3765, 315);
    auto *btnBrowse =
        PlaceControl(new QPushButton(QStringLiteral("&Browse..."), this), "btnBrowse", 4950, 75, 1140, 315);
    auto *lblDescription =
        PlaceControl(new QLabel(QStringLiteral("Description:"), this), "lblDescription", 75, 600, 900, 240);
    m_txtDescription = PlaceControl(new QLineEdit(this), "txtDescription", 1050, 525, 5040, 315);
    auto *btnOk = PlaceControl(new QPushButton(QStringLiteral("&Ok"), this), "btnOk", 3675, 975, 1140, 315);
    auto *btnCancel = PlaceControl(new QPushButton(QStringLiteral("&Cancel"), this), "btnCancel", 4950, 975, 1140, 315);

    lblName->setBuddy(m_txtName);
    lblDescription->setBuddy(m_txtDescription);
    new TypingLimit(m_txtDescription, TypedDescriptionLength);
    for (QPushButton *button : {btnBrowse, btnOk, btnCancel})
        button->setAutoDefault(false);

    setTabOrder(m_txtName, btnBrowse);
    setTabOrder(btnBrowse, m_txtDescription);
    setTabOrder(m_txtDescription, btnOk);
    setTabOrder(btnOk, btnCancel);

    connect(btnBrowse, &QPushButton::clicked, this, &DefineDialog::Browse);
    connect(btnOk, &QPushButton::clicked, this, &DefineDialog::AcceptDefinition);
    connect(btnCancel, &QPushButton::clicked, this, &DefineDialog::hide);
}

void DefineDialog::setFields(const QString &name, const QString &description)
{
    m_name = name;
    m_description = description;
    m_txtName->setText(ByteText::readable(name));
    m_txtName->selectAll();
    m_txtDescription->setText(ByteText::readable(description));
}

void DefineDialog::ShowDefineDialog(EntryKind kind)
{
    m_kind = kind;
    m_txtName->setFocus();
    exec();
}

void DefineDialog::Browse()
{
    PathChooser &chooser = CurrentPathChooser();
    const EntryKindInfo &kind = KindInfo(m_kind);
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
    m_txtName->setText(path);
    m_txtDescription->setText(path);
    m_txtDescription->setFocus();
    m_txtDescription->selectAll();
}

void DefineDialog::AcceptDefinition()
{
    const QString name = TrimSpaces(shownOrFilled(m_txtName, m_name));
    const QString desc = TrimSpaces(shownOrFilled(m_txtDescription, m_description));
    // A value the file would give back empty ("", '', only blanks) is no
    // value: the entry would be dropped at the next load without a word.
    if (ProfileFile::readBack(name).isEmpty()) {
        m_txtName->setFocus();
        ShowMessage(KindInfo(m_kind).nothingEntered, Exclamation);
        return;
    }
    // The file gives back no more of a value than this: a longer path would
    // come back cut, and be saved cut by the next OK.
    if (ByteText::encode(name).size() > ProfileFile::MaxValueBytes) {
        m_txtName->setFocus();
        ShowMessage(QStringLiteral("Path too long ! At most %1 bytes are allowed.").arg(ProfileFile::MaxValueBytes),
                    Exclamation);
        return;
    }
    if (ProfileFile::readBack(desc).isEmpty()) {
        m_txtDescription->setFocus();
        ShowMessage(QStringLiteral("No description entered !"), Exclamation);
        return;
    }
    emit entryDefined(name, desc);
    hide();
}

} // namespace quillbox::config
