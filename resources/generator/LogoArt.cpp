#include "LogoArt.h"

#include "Ink.h"
#include "ProgramIconArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QImage LogoImage(int scale)
{
    // Drawn in the 200x80 layout at scale's resolution: the icon at its own
    // size for it, the text and lines with scale times the detail.
    QImage image(200 * scale, 80 * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient paper(0, 0, 0, 80);
    paper.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    paper.setColorAt(1, QColor(0xEE, 0xF3, 0xFA));
    p.fillRect(image.rect(), paper);

    QImage icon = ProgramIconImage(68 * scale);
    icon.setDevicePixelRatio(scale);
    p.drawImage(QPoint(4, 6), icon);

    QFont name(QStringLiteral("C059"));
    name.setPixelSize(30);
    name.setBold(true);
    name.setItalic(true);
    p.setFont(name);
    p.setPen(Ink::SlateDark);
    const QRectF nameBox(74, 10, 122, 40);
    p.drawText(nameBox, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Quillbox"));

    // A flourish under the name, in the feather's blue.
    QPainterPath flourish;
    flourish.moveTo(80, 56);
    flourish.cubicTo(110, 50, 150, 60, 190, 52);
    p.setPen(QPen(Ink::Feather, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(flourish);

    QFont tagline(QStringLiteral("DejaVu Sans"));
    tagline.setPixelSize(10);
    p.setFont(tagline);
    p.setPen(Ink::Slate);
    p.drawText(QRectF(74, 60, 122, 14), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("folders and files at hand"));
    return image;
}
