/*
 * Builds and runs the configuration dialog: one tab per entry list in EntryPages, plus a Misc tab
 * with the on/off option boxes, three background choices and an autostart box. ShowSettings copies
 * the shared Settings into the controls, and ShowConfiguration runs the dialog modally. The entry
 * lists' buttons go to an EntryEditor, which works with a DefineDialog whose entryDefined signal
 * is routed back into the editor. OK reads the controls into OptionChoices, asks first when save
 * confirmation is checked, writes the autostart entry and then the settings file, and reloads the
 * settings from the file; Cancel only reloads. Both hide the dialog rather than destroy it, so the
 * same window serves the next opening.
 */
#include "config/ConfigWindow.h"

#include "config/DefineDialog.h"
#include "config/EntryEditor.h"
#include "config/EntryPages.h"
#include "config/Frame.h"
#include "config/OptionBoxes.h"
#include "config/OptionCheckBox.h"
#include "config/TabPage.h"
#include "platform/Autostart.h"
#include "platform/ByteText.h"
#include "resources/Resources.h"
#include "settings/IniFile.h"
#include "ui/Messages.h"
#include "ui/Twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cstring>

namespace quillbox::config {

using resources::BackgroundPicture;
using settings::BackgroundBitmap;
using settings::Entry;
using settings::EntryKind;
using settings::EntryList;
using settings::IniScope;
using settings::LoadSettings;
using settings::OnOffOptionCount;
using settings::OptionChoices;
using settings::OptionIndex;
using settings::Options;
using settings::SaveResult;
using settings::SaveSettings;
using settings::Settings;
using ui::Ask;
using ui::Exclamation;
using ui::FixedDialog;
using ui::PlaceControl;
using ui::ShowMessage;
using ui::TwipsRect;
namespace Autostart = platform::Autostart;
namespace ByteText = platform::ByteText;

namespace {

QPushButton *newButton(QWidget *parent, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    // Enter presses no button of these windows.
    button->setAutoDefault(false);
    return button;
}

// Where one background choice sits: the object names of its radio button and preview label, the
// radio's left edge (the preview starts 300 further right, so 2025 puts it at 2325), and the
// preview's fill colour.
struct BackgroundDesign
{
    const char *option;
    const char *picture;
    int optionLeft;
    QColor boxColour;
};

// Turns a box's state into the number OptionChoices carries, the same 0, 1 and 2 that showOption
// reads back.
int checkStateNumber(Qt::CheckState state)
{
    switch (state) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    }
    return 0;
}

// "0", "1" and "2" set the box; any other text leaves it as it was.
void showOption(OptionCheckBox *box, const QString &value)
{
    if (value == QLatin1String("0"))
        box->setCheckState(Qt::Unchecked);
    else if (value == QLatin1String("1"))
        box->setCheckState(Qt::Checked);
    else if (value == QLatin1String("2"))
        box->setCheckState(Qt::PartiallyChecked);
}

// Lists only the used entries, in slot order, so a row number counts used entries and not slots.
void fillList(QListWidget *list, const EntryList &entries)
{
    list->clear();
    for (const Entry &entry : entries) {
        if (entry.isUsed())
            list->addItem(ByteText::readable(entry.Desc));
    }
}

} // namespace

// The pages are built before the editor: EntryEditor takes m_lists, which newEntriesPage fills,
// and the delete confirmation box, which exists only once newMiscPage has run; optionBox would
// yield null before that.
ConfigWindow::ConfigWindow(Settings &settings, QWidget *parent)
    : FixedDialog(QStringLiteral("frmMain"), TwipsRect(0, 0, 5925, 3870).size(), parent)
    , m_settings(settings)
{
    m_tabs = PlaceControl(new QTabWidget(this), "tabConfigure", 75, 75, 5760, 3255);
    for (const EntryPage &page : EntryPages)
        m_tabs->addTab(newEntriesPage(page), page.pageCaption);
    m_tabs->addTab(newMiscPage(), QStringLiteral("&Misc"));

    auto *okButton = PlaceControl(newButton(this, QStringLiteral("&Ok")), "btnOk", 3450, 3450, 1140, 315);
    auto *cancelButton = PlaceControl(newButton(this, QStringLiteral("&Cancel")), "btnCancel", 4725, 3450, 1065, 315);
    connect(okButton, &QPushButton::clicked, this, &ConfigWindow::onOk);
    connect(cancelButton, &QPushButton::clicked, this, &ConfigWindow::onCancel);

    // Parented to this window, so it lives as long as the window; the editor holds only a
    // reference to it.
    m_defineDialog = new DefineDialog(this);
    m_editor =
        std::make_unique<EntryEditor>(m_settings, m_lists, *optionBox(&Settings::DeleteConfirmation), *m_defineDialog);
    connect(m_defineDialog, &DefineDialog::entryDefined, this,
            [this](const QString &path, const QString &desc) { m_editor->StoreEntry(path, desc); });

    chainTabOrder(okButton, cancelButton);
}

ConfigWindow::~ConfigWindow() = default;

TabPage *ConfigWindow::newEntriesPage(const EntryPage &info)
{
    const EntryKind kind = info.kind;
    auto *page = new TabPage;
    auto *frame = new Frame(info.frameCaption, page);
    frame->setObjectName(QLatin1String(info.frame));
    page->place(frame, 150, 450, 5415, 2640);

    auto *list = PlaceControl(new QListWidget(frame), info.list, 150, 225, 5115, 1815);
    auto *add = PlaceControl(newButton(frame, QStringLiteral("&Add...")), info.addButton, 150, 2175, 1140, 315);
    auto *edit = PlaceControl(newButton(frame, QStringLiteral("&Edit...")), info.editButton, 1425, 2175, 1140, 315);
    auto *remove =
        PlaceControl(newButton(frame, QStringLiteral("&Delete...")), info.deleteButton, 2700, 2175, 1140, 315);
    // Indexed by kind, so ShowSettings finds the list that belongs to each page's kind.
    m_lists[kind] = list;

    // kind is captured by value, so each page's buttons act on their own list.
    connect(add, &QPushButton::clicked, this, [this, kind] { m_editor->AddEntry(kind); });
    connect(edit, &QPushButton::clicked, this, [this, kind] { m_editor->EditEntry(kind); });
    connect(remove, &QPushButton::clicked, this, [this, kind] { m_editor->DeleteEntry(kind); });
    connect(list, &QListWidget::itemDoubleClicked, this, [this, kind] { m_editor->EditEntry(kind); });
    return page;
}

TabPage *ConfigWindow::newMiscPage()
{
    auto *page = new TabPage;
    auto *confirmFrame = new Frame(QStringLiteral("Confirm"), page);
    confirmFrame->setObjectName(QStringLiteral("frmConfirmation"));
    page->place(confirmFrame, 150, 450, 5415, 690);
    auto *effectsFrame = new Frame(QStringLiteral("Effects"), page);
    effectsFrame->setObjectName(QStringLiteral("frmEffects"));
    page->place(effectsFrame, 150, 1200, 5415, 1065);

    for (int i = 0; i < OnOffOptionCount; ++i) {
        const OptionBox &box = OptionBoxes[i];
        // Each box goes to the frame its OptionBoxes row names; m_optionBoxes[i] matches
        // OptionBoxes[i] and Options[i], which ShowSettings and optionChoices rely on.
        QWidget *frame = box.inConfirmationFrame ? confirmFrame : effectsFrame;
        m_optionBoxes[i] = PlaceControl(new OptionCheckBox(QLatin1String(box.caption), frame), box.name, box.left,
                                        box.top, box.width, box.height);
    }

    // The first preview sits on a fixed grey, the other two on the palette's base colour.
    const BackgroundDesign backgrounds[] = {
        {"optBackgrd1", "picBackgrd1", 2025, QColor(192, 192, 192)},
        {"optBackgrd2", "picBackgrd2", 3150, palette().color(QPalette::Base)},
        {"optBackgrd3", "picBackgrd3", 4275, palette().color(QPalette::Base)},
    };
    m_backgroundGroup = new QButtonGroup(this);
    for (int number = 1; number <= 3; ++number) {
        const BackgroundDesign &design = backgrounds[number - 1];
        auto *option = PlaceControl(new QRadioButton(effectsFrame), design.option, design.optionLeft, 675, 240, 240);
        option->setAccessibleName(QStringLiteral("Background bitmap %1").arg(number));
        // Ids 1 to 3 are the background numbers: checkedId() and button(number) use them directly,
        // and the previews sit at number - 1.
        m_backgroundGroup->addButton(option, number);

        auto *picture = PlaceControl(new QLabel(effectsFrame), design.picture, design.optionLeft + 300, 675, 645, 240);
        m_backgroundPreviews[number - 1] = picture;
        picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        picture->setPixmap(BackgroundPicture(number));
        picture->setAutoFillBackground(true);
        QPalette boxPalette = picture->palette();
        boxPalette.setColor(QPalette::Window, design.boxColour);
        picture->setPalette(boxPalette);
        // A click on a preview chooses it, as a caption would.
        picture->installEventFilter(this);
    }

    auto *sessionFrame = new Frame(QStringLiteral("Session"), page);
    sessionFrame->setObjectName(QStringLiteral("frmSession"));
    page->place(sessionFrame, 150, 2325, 5415, 615);
    m_autostartBox = PlaceControl(new QCheckBox(QStringLiteral("Start &with the desktop"), sessionFrame),
                                  "chkAutostart", 150, 300, 2500, 240);
    return page;
}

// Tab order: the tabs, then each entry page's list and three buttons, found by the names passed to
// PlaceControl, then the option boxes, the background radios, autostart, OK and Cancel; each
// widget is chained to the one before it.
void ConfigWindow::chainTabOrder(QWidget *okButton, QWidget *cancelButton)
{
    QList<QWidget *> order{m_tabs};
    for (const EntryPage &page : EntryPages) {
        for (const char *name : {page.list, page.addButton, page.editButton, page.deleteButton})
            order.append(findChild<QWidget *>(QLatin1String(name)));
    }
    for (OptionCheckBox *box : m_optionBoxes)
        order.append(box);
    for (QAbstractButton *option : m_backgroundGroup->buttons())
        order.append(option);
    order.append(m_autostartBox);
    order.append(okButton);
    order.append(cancelButton);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

bool ConfigWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A left-button release on one of the three previews focuses and clicks its radio button, and
    // the event goes no further; every other event takes the dialog's usual path.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (int number = 1; number <= 3; ++number) {
            if (watched == m_backgroundPreviews[number - 1]) {
                QAbstractButton *option = m_backgroundGroup->button(number);
                option->setFocus(Qt::MouseFocusReason);
                option->click();
                return true;
            }
        }
    }
    return FixedDialog::eventFilter(watched, event);
}

OptionCheckBox *ConfigWindow::optionBox(QString Settings::*option) const
{
    // OptionIndex gives the field's position in Options; any index outside 0 to OnOffOptionCount -
    // 1 returns null.
    const int index = OptionIndex(option);
    return index >= 0 && index < OnOffOptionCount ? m_optionBoxes[index] : nullptr;
}

void ConfigWindow::reloadFromFile()
{
    // Replaces m_settings with what the file holds and redraws every control from it, dropping
    // unsaved changes made in the window.
    LoadSettings(m_settings);
    ShowSettings();
}

void ConfigWindow::ShowSettings()
{
    for (int i = 0; i < OnOffOptionCount; ++i)
        showOption(m_optionBoxes[i], m_settings.*Options[i].field);
    // BackgroundBitmap turns the stored number into the id of the radio button to check.
    m_backgroundGroup->button(BackgroundBitmap(m_settings.BackgroundNumber))->setChecked(true);
    for (const EntryPage &page : EntryPages)
        fillList(m_lists.at(page.kind), m_settings.entries(page.kind));
    // The autostart box reflects Autostart::isEnabled, not a field of Settings.
    m_autostartBox->setChecked(Autostart::isEnabled());
}

void ConfigWindow::ShowConfiguration()
{
    m_tabs->setCurrentIndex(0);
    // Every opening starts where the first did, with the focus on the tabs.
    m_tabs->setFocus();
    // exec blocks in its own event loop until onOk or onCancel hides the dialog.
    exec();
}

bool ConfigWindow::exitConfirmationChecked() const
{
    return optionBox(&Settings::ExitConfirmation)->checkState() == Qt::Checked;
}

OptionChoices ConfigWindow::optionChoices() const
{
    OptionChoices choices;
    for (int i = 0; i < OnOffOptionCount; ++i)
        choices.checkStates[i] = checkStateNumber(m_optionBoxes[i]->checkState());
    // checkedId() is -1 when no radio button is checked; that becomes 0, otherwise the value is 1
    // to 3.
    choices.selectedBackground = qMax(0, m_backgroundGroup->checkedId());
    return choices;
}

// Only a fully checked save confirmation box asks: with state 0 or 2 the save goes ahead without a
// question, and with state 1 the answer decides.
bool ConfirmSave(const OptionChoices &choices)
{
    constexpr int saveBox = OptionIndex(&Settings::SaveConfirmation);
    static_assert(saveBox >= 0 && saveBox < OnOffOptionCount);
    return choices.checkStates[saveBox] != 1 || Ask(QStringLiteral("Do you want to save your changes ?"));
}

void ConfigWindow::onOk()
{
    // Read before anything else, so SaveSettings gets the user's values even though a reload
    // redraws the controls afterwards.
    const OptionChoices choices = optionChoices();
    // No writes nothing and shows the file as it stands.
    if (!ConfirmSave(choices)) {
        reloadFromFile();
        hide();
        return;
    }
    // All or nothing, as the user sees it. The autostart entry first: it is
    // the step that fails most (a read-only or odd ~/.config), and a
    // failure there leaves everything as it was. If the settings then
    // cannot be saved, the entry is put back as it stood.
    const std::optional<QByteArray> entryBefore = Autostart::currentEntry();
    // Zero means success; any other value is an errno code, shown through strerror below.
    int error = Autostart::setEnabled(m_autostartBox->isChecked());
    if (error == 0) {
        // The save and the load after it read the file once.
        const IniScope settingsFile;
        const SaveResult saved = SaveSettings(m_settings, choices);
        if (saved.outcome == SaveResult::Failed) {
            error = saved.error;
            // Puts the autostart entry back as it was read before setEnabled ran.
            Autostart::restoreEntry(entryBefore);
        } else {
            // The saved file is read back, so m_settings and the controls show what was actually
            // stored.
            reloadFromFile();
        }
    }
    if (error != 0) {
        // The window stays open with the user's changes, to try again or
        // cancel.
        ShowMessage(QStringLiteral("The configuration could not be saved: ")
                        + QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.'),
                    Exclamation);
        return;
    }
    hide();
}

void ConfigWindow::onCancel()
{
    // Cancel discards the window's changes by reading the file again.
    reloadFromFile();
    hide();
}

} // namespace quillbox::config
