/*
 * Makes a plain-text label behave as a link. The constructor sets blue underlined text and a
 * pointing hand. A left press and release on the label, or Space, Return or Enter, emit activated.
 * When Tab has given the label focus, painting adds a focus frame hugging the text.
 */
#include "ui/LinkLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace quillbox::ui {

LinkLabel::LinkLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    // Tab only: a click must not take the focus away from the OK button.
    setFocusPolicy(Qt::TabFocus);

    // The palette and font are copied, changed and set back, so only WindowText and the underline
    // differ from what the label inherits.
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(blue);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    // Only a left press arms the click; a release that follows any other press emits nothing.
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a press and a release on the label, as with a button.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    // The signal is emitted after the base handling, with m_pressed already cleared, so a slot
    // that opens a window finds the label reset.
    if (click)
        emit activated();
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key emits once, on its first press; the key is accepted either way so it does not
        // reach the dialog.
        if (!event->isAutoRepeat())
            emit activated();
        event->accept();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void LinkLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStyleOptionFocusRect option;
    option.initFrom(this);
    const QRect textRect = QStyle::alignedRect(layoutDirection(), alignment(),
                                               fontMetrics().size(Qt::TextSingleLine, text()), contentsRect());
    // The frame is the single-line text's size placed by the label's alignment, widened 2 pixels
    // on each side and clipped to the widget, so it hugs the text rather than the whole label.
    option.rect = textRect.adjusted(-2, 0, 2, 0).intersected(rect());
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

} // namespace quillbox::ui
