/*
 * Draws the menu icons at a requested pixel size. MenuIconImage clears a transparent canvas,
 * scales the painter to 16x16 units, picks a line width, and calls the draw function chosen by
 * index from a fixed table. Each draw function paints its parts back to front, so later fills
 * cover earlier ones. Most parts go through FillOutlined.
 */
#include "MenuIconArt.h"

#include "Ink.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

// Every icon is drawn in 16x16 units with edges on whole units, so the
// 16-pixel image is crisp and the 32-pixel one is the same drawing doubled.

namespace {

void drawBox(QPainter &p, qreal line)
{
    // What the box holds peeks out over its rim: a sheet and a folder.
    FillOutlined(p, RectPath(3, 2, 8, 8), Ink::Paper, Ink::Slate, line);
    FillOutlined(p, RectPath(7, 3, 13, 8), Ink::Gold, Ink::GoldLine, line);
    // The rim and front come after the sheet and folder and cover their lower parts, so only their
    // tops show above y 6.
    FillOutlined(p, RectPath(1, 6, 15, 9), Ink::KraftInside, Ink::KraftLine, line);
    FillOutlined(p, RectPath(1, 8, 15, 15, 1), Ink::Kraft, Ink::KraftLine, line);
    // An unoutlined label centred on the box front, which spans 1 to 15.
    p.fillPath(RectPath(6, 10.5, 10, 12.5), Ink::LabelCream);
}

void drawFolder(QPainter &p, qreal line)
{
    QPainterPath back;
    back.moveTo(1, 3);
    back.lineTo(6, 3);
    back.lineTo(7.5, 4.5);
    back.lineTo(15, 4.5);
    back.lineTo(15, 14);
    back.lineTo(1, 14);
    back.closeSubpath();
    // The back shape includes the tab at top left. The front panel drawn next covers all of it
    // below y 6.5, so only the tab and a thin strip show.
    FillOutlined(p, back, Ink::GoldBack, Ink::GoldLine, line);
    FillOutlined(p, RectPath(1, 6.5, 15, 14), Ink::Gold, Ink::GoldLine, line);
}

void drawFile(QPainter &p, qreal line)
{
    QPainterPath sheet;
    sheet.moveTo(3, 1);
    sheet.lineTo(9.5, 1);
    sheet.lineTo(13, 4.5);
    sheet.lineTo(13, 15);
    sheet.lineTo(3, 15);
    sheet.closeSubpath();
    FillOutlined(p, sheet, Ink::Paper, Ink::Slate, line);
    QPainterPath fold;
    fold.moveTo(9.5, 1);
    fold.lineTo(9.5, 4.5);
    fold.lineTo(13, 4.5);
    fold.closeSubpath();
    FillOutlined(p, fold, Ink::PaperFold, Ink::Slate, line);
    // Three text lines, each 1 unit high, with the last one shorter, ending at 9 instead of 11.
    for (const qreal top : {7.0, 9.0, 11.0})
        p.fillPath(RectPath(5, top, top == 11.0 ? 9 : 11, top + 1), Ink::FeatherLight);
}

void drawScreenSaver(QPainter &p, qreal line)
{
    // The stand's neck comes first, then the base, then the screen, which covers the top of the
    // neck from y 11 to 12.
    FillOutlined(p, RectPath(6, 11, 10, 14), Ink::Slate, Ink::Slate, line);
    FillOutlined(p, RectPath(4, 13, 12, 15, 0.5), Ink::Bezel, Ink::Slate, line);
    FillOutlined(p, RectPath(1, 2, 15, 12, 1), Ink::Bezel, Ink::Slate, line);
    p.fillPath(RectPath(2.5, 3.5, 13.5, 10.5), Ink::Night);
    QPainterPath moon;
    moon.addEllipse(QPointF(6.8, 7), 2.4, 2.4);
    QPainterPath bite;
    bite.addEllipse(QPointF(8.0, 6.0), 2.0, 2.0);
    // A crescent made from the moon disc minus a smaller disc set up and to the right.
    p.fillPath(moon.subtracted(bite), Ink::Moon);
    p.fillPath(RectPath(10, 5, 11, 6), Ink::Moon);
    p.fillPath(RectPath(11.5, 7.5, 12.5, 8.5), Ink::Paper);
}

void drawGear(QPainter &p, qreal line)
{
    QPainterPath gear;
    gear.addEllipse(QPointF(8, 8), 5.2, 5.2);
    for (int tooth = 0; tooth < 8; ++tooth) {
        QTransform turn;
        turn.translate(8, 8);
        turn.rotate(tooth * 45.0);
        // There are eight teeth 45 degrees apart. Before rotation, each tooth rectangle reaches
        // from 4 to 7.5 units above the centre, overlapping the body of radius 5.2.
        gear = gear.united(turn.map(RectPath(-1.5, -7.5, 1.5, -4)));
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(8, 8), 2.3, 2.3);
    // Subtracting the hole before FillOutlined gives the hole its own outline ring.
    FillOutlined(p, gear.subtracted(hole), Ink::Steel, Ink::SteelLine, line);
}

void drawAbout(QPainter &p, qreal line)
{
    QPainterPath disc;
    disc.addEllipse(QPointF(8, 8), 7, 7);
    FillOutlined(p, disc, Ink::Feather, Ink::FeatherLine, line);
    QPainterPath dot;
    dot.addEllipse(QPointF(8, 4.6), 1.25, 1.25);
    p.fillPath(dot, Ink::Paper);
    // The white dot and stem make an "i" on the disc.
    p.fillPath(RectPath(7, 6.8, 9, 12.2), Ink::Paper);
}

void drawHide(QPainter &p, qreal line)
{
    QPainterPath eye;
    eye.moveTo(0.5, 8);
    eye.quadTo(8, -0.5, 15.5, 8);
    eye.quadTo(8, 16.5, 0.5, 8);
    eye.closeSubpath();
    FillOutlined(p, eye, Ink::Paper, Ink::Slate, line);
    QPainterPath iris;
    iris.addEllipse(QPointF(8, 8), 3, 3);
    p.fillPath(iris, Ink::Feather);
    QPainterPath pupil;
    pupil.addEllipse(QPointF(8, 8), 1.3, 1.3);
    p.fillPath(pupil, Ink::SlateDark);

    // A red bar across the eye, with a gap cut around it so it reads at 16
    // pixels on light and dark menus alike.
    QTransform across;
    across.translate(8, 8);
    across.rotate(45);
    const QPainterPath bar = across.map(RectPath(-7.2, -1, 7.2, 1, 1));
    p.save();
    // Clear mode erases a band to transparent that is 3.8 units across against the bar's 2. That
    // leaves a gap of 0.9 units on each side, through which the menu shows.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(across.map(RectPath(-8, -1.9, 8, 1.9, 1.9)), Qt::black);
    // Restoring puts back normal composition before the bar is drawn; in Clear mode the bar would
    // erase too.
    p.restore();
    // The narrow bar gets a thinner outline, 0.8 of the usual width.
    FillOutlined(p, bar, Ink::Signal, Ink::SignalLine, line * 0.8);
}

void drawExit(QPainter &p, qreal line)
{
    QPainterPath disc;
    disc.addEllipse(QPointF(8, 8), 7, 7);
    FillOutlined(p, disc, Ink::Signal, Ink::SignalLine, line);
    QPen pen(Ink::Paper, 1.7, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF ring(QPointF(4.3, 4.8), QPointF(11.7, 12.2));
    // Angles are in sixteenths of a degree. The arc starts at 60 degrees and sweeps 300 degrees
    // clockwise to 120, leaving the top open for the line.
    p.drawArc(ring, 60 * 16, -300 * 16);
    p.drawLine(QPointF(8, 3.4), QPointF(8, 7.6));
}

} // namespace

QImage MenuIconImage(int index, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // The canvas starts fully transparent: the icons do not cover their whole square, and drawHide
    // clears part of it to show the menu behind.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // size/16 maps the 16-unit drawing onto the image. Any size works, but only multiples of 16
    // keep whole-unit edges on whole pixels; at 24 the scale is 1.5.
    const qreal scale = size / 16.0;
    p.scale(scale, scale);
    // One pixel at 16, a pixel and a half at 32: the same weight on a
    // HiDPI menu without looking heavy.
    const qreal line = scale > 1 ? 0.75 : 1.0;
    using Draw = void (*)(QPainter &, qreal);
    static const Draw draws[MenuIconArtCount] = {drawBox,  drawFolder, drawFile, drawScreenSaver,
                                                 drawGear, drawAbout,  drawHide, drawExit};
    // An index outside the table leaves the image fully transparent.
    if (index >= 0 && index < MenuIconArtCount)
        draws[index](p, line);
    return image;
}
