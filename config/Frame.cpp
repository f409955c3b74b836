#include "config/Frame.h"

#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace quillbox::config {

namespace {

// Where the caption begins, and the gap it leaves in the border either side.
constexpr int CaptionIndent = 8;
constexpr int CaptionGap = 2;

} // namespace

Frame::Frame(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent)
{}

void Frame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const QRect caption(CaptionIndent, 0, metrics.size(Qt::TextShowMnemonic, title()).width() + 2 * CaptionGap,
                        metrics.height());

    // An etched border from the caption's middle line down, broken where the
    // caption is. Styles draw their own group box border below the caption,
    // where the controls placed near the top would cover it.
    painter.save();
    painter.setClipRegion(QRegion(rect()) - QRegion(caption));
    qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true, 1, 0);
    painter.restore();

    style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), title(),
                          QPalette::WindowText);
}

} // namespace quillbox::config
