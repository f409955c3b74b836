#include "ProgramIconArt.h"

#include "Ink.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

// Drawn on a 32-unit grid; the box's edges lie on even units so the
// 16-pixel image keeps crisp box edges too.

namespace {

// The feather's vane along the x axis from 0 (the nib) to length, upper
// side (negative y) wider than the lower one, as a quill's is.
QPainterPath vane(qreal length, qreal upper, qreal lower)
{
    const qreal start = 0.30 * length;
    QPainterPath path;
    path.moveTo(start, 0);
    path.cubicTo(start + 0.12 * length, -upper, 0.80 * length, -upper, length, 0);
    path.cubicTo(0.82 * length, lower, start + 0.14 * length, lower, start, 0);
    path.closeSubpath();
    return path;
}

// Small wedges cut into the vane's edge, where the barbs have split.
QPainterPath notches(qreal length, qreal upper, qreal lower)
{
    QPainterPath cuts;
    auto wedge = [&](qreal at, qreal side, qreal depth) {
        QPainterPath w;
        w.moveTo(at * length, side * 1.3);
        w.lineTo((at + 0.07) * length, side * 1.3);
        w.lineTo((at + 0.015) * length, side * (1.0 - depth));
        w.closeSubpath();
        cuts.addPath(w);
    };
    wedge(0.52, -upper, 0.42);
    wedge(0.70, -upper, 0.40);
    wedge(0.60, lower, 0.45);
    return cuts;
}

void drawFeather(QPainter &p, bool detailed, qreal line)
{
    const QPointF nib(12, 26);
    const QPointF tip(29, 1);
    const QLineF axis(nib, tip);
    const qreal length = axis.length();
    // Small icons get a broader feather, or it would shrink to a stroke.
    const qreal upper = detailed ? 6.6 : 7.6;
    const qreal lower = detailed ? 4.8 : 5.6;

    QTransform toIcon;
    toIcon.translate(nib.x(), nib.y());
    toIcon.rotate(-axis.angle());

    QPainterPath shape = vane(length, upper, lower);
    if (detailed)
        shape = shape.subtracted(notches(length, upper, lower));
    const QPainterPath outline = toIcon.map(shape);

    p.save();
    FillOutlined(p, outline, Ink::Feather, Ink::FeatherLine, line);
    // The upper half of the vane catches the light.
    QPainterPath upperHalf;
    upperHalf.addRect(QRectF(0, -upper * 2, length * 1.1, upper * 2));
    QPainterPathStroker inset;
    inset.setWidth(2 * line);
    const QPainterPath inner = outline.subtracted(inset.createStroke(outline));
    p.fillPath(inner.intersected(toIcon.map(upperHalf)), Ink::FeatherLight);

    // The shaft: the quill below the vane, the rachis through it.
    p.setTransform(toIcon, true);
    const qreal shaft = detailed ? 1.3 : 1.6;
    p.setPen(QPen(Ink::FeatherLine, shaft + 2 * line, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0.0, 0), QPointF(0.31 * length, 0));
    p.setPen(QPen(Ink::Quill, shaft, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0.0, 0), QPointF(0.31 * length, 0));
    p.setPen(QPen(Ink::Quill, detailed ? 0.9 : 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0.31 * length, 0), QPointF(0.9 * length, 0));
    p.restore();
}

// The box's edges are moved onto whole pixels, so it stays crisp at sizes
// such as 22 and 24 that do not divide the grid.
void drawBox(QPainter &p, qreal scale, bool detailed, qreal line, bool front)
{
    const auto box = [scale](qreal left, qreal top, qreal right, qreal bottom, qreal radius = 0) {
        const auto snap = [scale](qreal v) { return std::round(v * scale) / scale; };
        return RectPath(snap(left), snap(top), snap(right), snap(bottom), radius);
    };
    if (!front) {
        FillOutlined(p, box(4, 16, 28, 21), Ink::KraftInside, Ink::KraftLine, line);
        return;
    }
    FillOutlined(p, box(4, 20, 28, 30, detailed ? 2 : 1), Ink::Kraft, Ink::KraftLine, line);
    if (detailed) {
        // A plank seam and the label plate of a small crate.
        p.fillPath(RectPath(4 + line, 25 - line * 0.3, 28 - line, 25 + line * 0.3), Ink::KraftLine);
        FillOutlined(p, box(12, 22.5, 20, 27.5, 1), Ink::LabelCream, Ink::KraftLine, line * 0.8);
    } else {
        p.fillPath(box(12, 23, 20, 27), Ink::LabelCream);
    }
}

} // namespace

QImage ProgramIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal scale = size / 32.0;
    p.scale(scale, scale);
    const bool detailed = size >= 32;
    // One device pixel at the small sizes, growing slowly with the icon.
    const qreal linePixels = size < 32 ? 1.0 : qMax(1.0, size / 48.0);
    const qreal line = linePixels / scale;
    drawBox(p, scale, detailed, line, false);
    drawFeather(p, detailed, line);
    drawBox(p, scale, detailed, line, true);
    return image;
}
