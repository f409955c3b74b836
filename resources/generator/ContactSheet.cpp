/*
 * Builds one review image from the generated files, read back from a directory: program icons,
 * menu icons, background tiles under menu text, and the logo. Each section is drawn at a running y
 * that advances past its own height. The icon sections are repeated on a light band and a dark
 * band, and files are found through the names PictureFiles.h gives.
 */
#include "ContactSheet.h"

#include "PictureFiles.h"

#include <QFont>
#include <QPainter>

namespace {

const QColor lightMenu(0xF6, 0xF6, 0xF6);
const QColor darkMenu(0x2E, 0x31, 0x36);

QImage load(const QString &dir, const QString &name) { return QImage(dir + QLatin1Char('/') + name); }

QImage enlarged(const QImage &image, int factor)
{
    // Fast transformation copies pixels without smoothing, so each source pixel becomes a
    // factor-by-factor block.
    return image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void caption(QPainter &p, int x, int y, const QString &text)
{
    p.setPen(Qt::black);
    p.drawText(x, y, text);
}

} // namespace

QImage ContactSheet(const QString &dir)
{
    QImage sheet(1400, 1360, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    p.setFont(font);

    int y = 20;
    caption(p, 10, y, QStringLiteral("Program icon, actual sizes, on light and dark"));
    for (int row = 0; row < 2; ++row) {
        // Each band is 266 high, room for the 256-pixel icon with 5 pixels above and below, and
        // the bands are 270 apart.
        const int top = y + 10 + row * 270;
        p.fillRect(10, top, 1380, 266, row == 0 ? lightMenu : darkMenu);
        int x = 20;
        for (int size : ProgramIconSizes) {
            p.drawImage(x, top + 5, load(dir, ProgramIconFile(size)));
            // Icons sit side by side with a 14-pixel gap after each one.
            x += size + 14;
        }
        p.drawImage(x, top + 5, enlarged(load(dir, ProgramIconFile(16)), 4));
        // The 16-pixel icon at four times is 64 wide, so the enlarged 32-pixel one starts 74
        // along, 10 pixels after it.
        p.drawImage(x + 74, top + 5, enlarged(load(dir, ProgramIconFile(32)), 4));
    }
    y += 560;

    caption(p, 10, y, QStringLiteral("Menu icons: 16 px x4, 32 px x2, actual 16 px"));
    for (int row = 0; row < 2; ++row) {
        const int top = y + 10 + row * 96;
        p.fillRect(10, top, 1380, 92, row == 0 ? lightMenu : darkMenu);
        for (int i = 0; i < MenuIconFileCount; ++i) {
            // Each icon gets a 170-pixel column: 64 pixels at four times, 64 at twice starting 70
            // in, then the actual 16 pixels at 140.
            const int x = 20 + i * 170;
            p.drawImage(x, top + 14, enlarged(load(dir, MenuIconFile(i, 1)), 4));
            p.drawImage(x + 70, top + 14, enlarged(load(dir, MenuIconFile(i, 2)), 2));
            p.drawImage(x + 140, top + 14, load(dir, MenuIconFile(i, 1)));
        }
    }
    y += 210;

    caption(p, 10, y, QStringLiteral("Backgrounds, tiled 2x2, with menu text; logo at 1x and 2x"));
    QFont menuFont(QStringLiteral("DejaVu Sans"));
    menuFont.setPixelSize(12);
    for (int number = 1; number <= 3; ++number) {
        const QImage background = load(dir, BackgroundFile(number));
        const int top = y + 10 + (number - 1) * 90;
        const QRect area(10, top, 440, 80);
        p.save();
        p.setClipRect(area);
        // Tiles repeat at the tile's width and height until past the area, and the clip cuts the
        // last ones. A 200x30 tile fills the 440x80 area with three across and three down.
        for (int ty = area.top(); ty < area.bottom(); ty += background.height())
            for (int tx = area.left(); tx < area.right(); tx += background.width())
                p.drawImage(tx, ty, background);
        p.setFont(menuFont);
        p.setPen(Qt::black);
        p.drawText(area.adjusted(30, 4, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("Folders\n&Configuration...\nScreen Saver"));
        menuFont.setBold(true);
        p.setFont(menuFont);
        p.drawText(area.adjusted(240, 4, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("Folders\n&Configuration...\nScreen Saver"));
        // Reset so the next background starts with regular text, because save and restore cover
        // the painter's font but not this local QFont.
        menuFont.setBold(false);
        p.restore();
    }
    const QImage logo = load(dir, LogoFile);
    p.drawImage(470, y + 10, logo);
    // The logo is shown as stored and, beside it, enlarged three times.
    p.drawImage(690, y + 10, enlarged(logo, 3));
    return sheet;
}
