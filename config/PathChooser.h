#pragma once

#include <QString>

class QWidget;

namespace quillbox::config {

// Lets the user pick a folder or a file for an entry. Tests install a
// scripted chooser; production shows Qt's dialogs.
class PathChooser
{
public:
    virtual ~PathChooser() = default;
    // The chosen folder's full path, or "" when the user cancelled.
    virtual QString chooseFolder(QWidget *parent, const QString &prompt) = 0;
    // The chosen file's full path, or "" when the user cancelled. filter is a
    // Qt name filter.
    virtual QString chooseFile(QWidget *parent, const QString &title, const QString &filter) = 0;
};

// The chooser in use: the installed one, or Qt's dialogs.
PathChooser &CurrentPathChooser();

// Installs a chooser (not owned); nullptr restores Qt's dialogs.
void SetPathChooser(PathChooser *chooser);

} // namespace quillbox::config
