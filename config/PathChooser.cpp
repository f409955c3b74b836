#include "config/PathChooser.h"

#include <QFileDialog>

namespace quillbox::config {

namespace {

class FileDialogChooser final : public PathChooser
{
public:
    QString chooseFolder(QWidget *parent, const QString &prompt) override
    {
        return QFileDialog::getExistingDirectory(parent, prompt);
    }

    QString chooseFile(QWidget *parent, const QString &title, const QString &filter) override
    {
        // The filter's pattern list stays out of sight: the user sees its
        // name only, whatever it matches.
        return QFileDialog::getOpenFileName(parent, title, QString(), filter, nullptr,
                                            QFileDialog::HideNameFilterDetails);
    }
};

PathChooser *&installedChooser()
{
    static PathChooser *chooser = nullptr;
    return chooser;
}

} // namespace

PathChooser &CurrentPathChooser()
{
    static FileDialogChooser fileDialogs;
    PathChooser *installed = installedChooser();
    return installed ? *installed : fileDialogs;
}

void SetPathChooser(PathChooser *chooser) { installedChooser() = chooser; }

} // namespace quillbox::config
