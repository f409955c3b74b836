/*
 * Draws the three popup-menu background tiles in code, chosen by BackgroundImage's number. The
 * paper and pinstripe tiles are computed pixel by pixel into true-colour images. The feather tile
 * is painted with QPainter and then given a palette by ToIndexed8. Each tile is built so its left
 * edge continues its right edge and its top continues its bottom.
 */
#include "BackgroundArt.h"

#include "Indexed.h"
#include "Ink.h"

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QtMath>

#include <vector>

namespace {

// Warm writing paper: cream with faint horizontal fibres.
QImage paper()
{
    const int w = 200, h = 30;
    // A fixed seed makes every run produce the same tile.
    QRandomGenerator random(1812);
    std::vector<double> noise(w * h);
    for (double &n : noise)
        n = random.generateDouble() * 2 - 1;
    // Smear along rows (wrapping, so the tile has no seam) to make fibres.
    std::vector<double> fibres(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            for (int dx = -6; dx <= 6; ++dx)
                sum += noise[y * w + (x + dx + w) % w];
            // The row above wraps too, with row 0 taking row 29, which carries the fibres across
            // the top and bottom edges.
            const double above = noise[((y + h - 1) % h) * w + x];
            fibres[y * w + x] = sum / 13 * 0.8 + above * 0.2;
        }
    const QColor base(0xFB, 0xF6, 0xEA);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Fibre values stay within -1..1, so red and green move by at most 9 and blue by at
            // most about 11. qBound keeps each channel within 0..255.
            const double shade = fibres[y * w + x] * 9;
            image.setPixel(x, y,
                           qRgb(qBound(0, qRound(base.red() + shade), 255),
                                qBound(0, qRound(base.green() + shade), 255),
                                qBound(0, qRound(base.blue() + shade * 1.2), 255)));
        }
    return image;
}

// Pale sky with soft diagonal pinstripes; the period divides both sides.
QImage pinstripes()
{
    const int w = 200, h = 30, period = 10;
    const QColor base(0xF1, 0xF6, 0xFC), stripe(0xDF, 0xEA, 0xF7);
    QImage image(w, h, QImage::Format_RGB32);
    const int samples = 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int covered = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    // Each of the 16 sub-samples takes its position along the diagonal x+y modulo
                    // the period, and the first 3 of every 10 units are stripe. At x=2, y=0 the
                    // samples span 2.25 to 3.75, and 6 of them fall below 3, so t is 6/16.
                    const double d = std::fmod(x + (sx + 0.5) / samples + y + (sy + 0.5) / samples, period);
                    covered += d < 3.0;
                }
            const double t = double(covered) / (samples * samples);
            image.setPixel(x, y,
                           qRgb(qRound(base.red() + (stripe.red() - base.red()) * t),
                                qRound(base.green() + (stripe.green() - base.green()) * t),
                                qRound(base.blue() + (stripe.blue() - base.blue()) * t)));
        }
    return image;
}

QPainterPath featherShape()
{
    // An asymmetric lens from (0,0) to (28,0), closed back at its start. The rachis line drawn
    // later runs along its axis from -4 to 26.
    QPainterPath vane;
    vane.moveTo(0, 0);
    vane.cubicTo(4, -6, 20, -6, 28, 0);
    vane.cubicTo(20, 4.5, 4, 4.5, 0, 0);
    vane.closeSubpath();
    return vane;
}

// Faint feathers drifting over pale sage; each is drawn at the eight
// neighbouring offsets too, so feathers cut by an edge continue across it.
QImage feathers()
{
    const int side = 128;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(0xF3, 0xF6, 0xEE));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor vane(0xE2, 0xEA, 0xDA), rachis(0xDD, 0xE6, 0xD6);
    struct Drift
    {
        qreal x, y, angle, scale;
    };
    const Drift drifts[] = {{14, 22, -30, 1.0}, {70, 12, 15, 0.8},  {100, 58, -55, 1.1},
                            {40, 70, 25, 0.9},  {8, 108, -10, 0.8}, {84, 104, 40, 1.0}};
    for (const Drift &d : drifts)
        for (int ox = -1; ox <= 1; ++ox)
            for (int oy = -1; oy <= 1; ++oy) {
                // save and restore undo the translate, rotate and scale, so each copy starts from
                // the image's own coordinates.
                p.save();
                p.translate(d.x + ox * side, d.y + oy * side);
                p.rotate(d.angle);
                p.scale(d.scale, d.scale);
                p.fillPath(featherShape(), vane);
                p.setPen(QPen(rachis, 0.9, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(-4, 0), QPointF(26, 0));
                p.restore();
            }
    p.end();
    // Unlike the other two tiles, this one is returned with a palette.
    return ToIndexed8(image);
}

} // namespace

QImage BackgroundImage(int number)
{
    switch (number) {
    case 1:
        return paper();
    case 2:
        return pinstripes();
    case 3:
        return feathers();
    default:
        // Any number other than 1, 2 or 3 gives a null image.
        return {};
    }
}
