#pragma once

#include "settings/SaveSettings.h"
#include "ui/FixedDialog.h"

#include <array>
#include <map>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QTabWidget;

namespace quillbox::config {

class DefineDialog;
class EntryEditor;
struct EntryPage;
class OptionCheckBox;
class TabPage;

// OK's question before it saves: asks "Do you want to save your changes ?"
// when the save-confirmation box is checked in choices (a greyed box asks no
// more than a clear one). Whether the save may go ahead.
bool ConfirmSave(const settings::OptionChoices &choices);

// frmMain: the configuration window. It shows the program's one Settings,
// lets the user edit the two entry lists and the options, and writes them to
// the file on OK. Created once and only shown and hidden.
class ConfigWindow : public ui::FixedDialog
{
    Q_OBJECT

public:
    explicit ConfigWindow(settings::Settings &settings, QWidget *parent = nullptr);
    ~ConfigWindow() override;

    // Reads the file into Settings and fills the controls from it; no tab
    // is chosen, no list item selected, and the window is not shown.
    void reloadFromFile();

    // Fills the controls from Settings as they stand, as reloadFromFile does
    // after reading: for a window made after the settings were loaded.
    void ShowSettings();

    // Opens the window modally on its first tab, showing what the last
    // reloadFromFile put into it; returns when OK or Cancel has hidden it.
    void ShowConfiguration();

    // Whether chkExit is checked (state 1) now: exiting asks only then.
    bool exitConfirmationChecked() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TabPage *newEntriesPage(const EntryPage &info);
    TabPage *newMiscPage();
    void chainTabOrder(QWidget *okButton, QWidget *cancelButton);
    OptionCheckBox *optionBox(QString settings::Settings::*option) const;
    settings::OptionChoices optionChoices() const;
    void onOk();
    void onCancel();

    settings::Settings &m_settings;
    QTabWidget *m_tabs = nullptr;
    // lstFolders and lstFiles.
    std::map<settings::EntryKind, QListWidget *> m_lists;
    // In the order of Options.
    std::array<OptionCheckBox *, settings::OnOffOptionCount> m_optionBoxes{};
    // optBackgrd1 to 3 with the ids 1 to 3.
    QButtonGroup *m_backgroundGroup = nullptr;
    std::array<QLabel *, 3> m_backgroundPreviews{};
    // Not a setting of the file: the desktop's autostart entry.
    QCheckBox *m_autostartBox = nullptr;
    DefineDialog *m_defineDialog = nullptr;
    std::unique_ptr<EntryEditor> m_editor;
};

} // namespace quillbox::config
