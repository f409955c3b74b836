#include "ui/FixedDialog.h"

#include "ui/AppTitle.h"
#include "platform/WindowPlacement.h"
#include "resources/Resources.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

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
    CentreWhenFirstShown(this);
}

bool FixedDialog::event(QEvent *event)
{
    // When a message box, a picker or a dialog over this window closes,
    // nothing hands the focus back without a window manager, and a window
    // manager may hand it to no window: take it back, once that window is
    // gone, with the focus on the control that had it.
    if (event->type() == QEvent::WindowUnblocked) {
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && QApplication::activeModalWidget() == this)
                activateWindow();
        });
    }
    return QDialog::event(event);
}

void FixedDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Esc and press a default button on Enter. Here
    // Enter presses a push button only when it has the focus (it passes the
    // key on, having no default role); in a list or a text box it does
    // nothing.
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto *button = qobject_cast<QPushButton *>(focusWidget());
            button && button->isEnabled() && !event->isAutoRepeat())
            button->click();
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
