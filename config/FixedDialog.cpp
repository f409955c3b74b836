#include "config/FixedDialog.h"

#include "app/AppTitle.h"
#include "resources/Resources.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

namespace {

// The desktop's font family at the size the twip layouts were drawn for. A
// semi-condensed face keeps the captions of the widest desktop fonts, such
// as DejaVu Sans, inside their controls.
QFont windowFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(11);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

} // namespace

FixedDialog::FixedDialog(const QString &objectName, QSize clientSize, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(objectName);
    setWindowTitle(AppTitle);
    setWindowIcon(ProgramIcon());
    setFont(windowFont());
    setFixedSize(clientSize);
}

void FixedDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Esc and press a default button on Enter.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void FixedDialog::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void FixedDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // QDialog centres a window on every showing unless it was moved by the
    // program; mark it so, so that later showings keep where it was.
    setAttribute(Qt::WA_Moved);
}
