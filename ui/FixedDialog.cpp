#include "ui/FixedDialog.h"

#include "platform/WindowPlacement.h"
#include "resources/Resources.h"
#include "ui/AppTitle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace quillbox::ui {

using platform::CentreWhenFirstShown;
using resources::ProgramIcon;

namespace {

// The desktop's font family at the size the twip layouts were drawn for.
QFont windowFont(FixedDialog::Face face)
{
    QFont font = QApplication::font();
    font.setPixelSize(11);
    if (face == FixedDialog::Face::SemiCondensed)
        font.setStretch(QFont::SemiCondensed);
    return font;
}

Qt::WindowFlags flagsFor(FixedDialog::Closing closing)
{
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (closing == FixedDialog::Closing::CloseBoxAndEscToo)
        flags |= Qt::WindowCloseButtonHint;
    return flags;
}

} // namespace

FixedDialog::FixedDialog(const QString &objectName, QSize clientSize, QWidget *parent, Closing closing, Face face)
    : QDialog(parent, flagsFor(closing))
    , m_closing(closing)
{
    setObjectName(objectName);
    setWindowTitle(AppTitle);
    setWindowIcon(ProgramIcon());
    setFont(windowFont(face));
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
    // Esc rejects only a window with a close box, and Enter presses a push
    // button only when it has the focus (it passes the key on, having no
    // default role); in a list or a text box it does nothing.
    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_closing == Closing::CloseBoxAndEscToo)
            break;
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
        break;
    }
    QDialog::keyPressEvent(event);
}

void FixedDialog::closeEvent(QCloseEvent *event)
{
    if (m_closing == Closing::CloseBoxAndEscToo)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace quillbox::ui
