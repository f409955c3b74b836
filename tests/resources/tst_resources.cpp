/*
 * Checks the pictures the program embeds in two ways: as raw files under the ":/quillbox" resource
 * paths, read with QImageReader or byte by byte, and through the ProgramIcon, MenuIcon,
 * BackgroundPicture and Logo accessors the program itself calls. Data functions build one row per
 * stored file or bitmap, and a single method checks each row. The other methods look at what the
 * accessors return: sizes, pixels, and the numbers they refuse. A picture regenerated in another
 * size, depth or format, or a background made darker, breaks a row here.
 */
#include "resources/Resources.h"

#include <QFile>
#include <QImageReader>
#include <QtTest>

#include <cmath>

using namespace quillbox::resources;

// The pictures as the program embeds them: a regenerated file in the wrong
// size, depth or format, or a background too dark for menu text, fails here.
class ResourcesTest : public QObject
{
    Q_OBJECT

private slots:
    void storedFiles_data();
    void storedFiles();
    void bitmapDepths_data();
    void bitmapDepths();
    void backgroundsKeepMenuTextReadable();
    void programIconHasEverySize();
    void menuIcons();
    void numbersOutsideTheRangeGiveNothing();
    void logo();
};

void ResourcesTest::storedFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("paletted");

    // These eight sizes are also the ones programIconHasEverySize asks the icon for, so a size
    // added here belongs there too.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // The two classic sizes are kept to 256 colours.
        const bool paletted = size == 16 || size == 32;
        QTest::addRow("program icon %d", size) << QStringLiteral(":/quillbox/icons/program-%1.png").arg(size)
                                               << QByteArray("png") << QSize(size, size) << paletted;
    }
    // Each menu icon is stored twice: a paletted 16x16 and a full-colour 32x32 for screens of
    // double density.
    for (int i = 0; i < MenuIconCount; ++i) {
        QTest::addRow("menu icon %d", i) << QStringLiteral(":/quillbox/icons/menu-%1.png").arg(i) << QByteArray("png")
                                         << QSize(16, 16) << true;
        QTest::addRow("menu icon %d @2x", i)
            << QStringLiteral(":/quillbox/icons/menu-%1@2x.png").arg(i) << QByteArray("png") << QSize(32, 32) << false;
    }
    QTest::newRow("background 1") << QStringLiteral(":/quillbox/backgrounds/background-1.bmp") << QByteArray("bmp")
                                  << QSize(200, 30) << false;
    QTest::newRow("background 2") << QStringLiteral(":/quillbox/backgrounds/background-2.bmp") << QByteArray("bmp")
                                  << QSize(200, 30) << false;
    // Only the third background is paletted, which matches the 8 bits that bitmapDepths expects of
    // it.
    QTest::newRow("background 3") << QStringLiteral(":/quillbox/backgrounds/background-3.bmp") << QByteArray("bmp")
                                  << QSize(128, 128) << true;
    QTest::newRow("logo") << QStringLiteral(":/quillbox/logo.jpg") << QByteArray("jpeg") << QSize(200, 80) << false;
    QTest::newRow("logo @2x") << QStringLiteral(":/quillbox/logo@2x.jpg") << QByteArray("jpeg") << QSize(400, 160)
                              << false;
}

void ResourcesTest::storedFiles()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(bool, paletted);

    QImageReader reader(path);
    // The format the reader detects in the stored bytes must be the expected one, so a file
    // converted without its name changing fails here.
    QCOMPARE(reader.format(), format);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    // This holds both ways: a paletted row must decode as Indexed8, and any other row must not.
    QCOMPARE(image.format() == QImage::Format_Indexed8, paletted);
    if (paletted)
        QVERIFY(image.colorCount() <= 256);
}

void ResourcesTest::bitmapDepths_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("bitsPerPixel");
    QTest::newRow("1") << 1 << 24;
    QTest::newRow("2") << 2 << 24;
    QTest::newRow("3") << 3 << 8;
}

void ResourcesTest::bitmapDepths()
{
    // A decoded image cannot tell 24 from 32 bits, so read the header.
    QFETCH(int, number);
    QFETCH(int, bitsPerPixel);
    QFile file(QStringLiteral(":/quillbox/backgrounds/background-%1.bmp").arg(number));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The 14-byte file header, then the info header's size, width, height and planes, put the
    // two-byte bit count at offset 28, so 30 bytes are enough.
    const QByteArray header = file.read(30);
    QCOMPARE(header.left(2), QByteArray("BM"));
    // The count is little-endian: 24 is stored as the bytes 0x18 0x00, and 8 as 0x08 0x00.
    const int bitCount = uchar(header.at(28)) | uchar(header.at(29)) << 8;
    QCOMPARE(bitCount, bitsPerPixel);
}

void ResourcesTest::backgroundsKeepMenuTextReadable()
{
    // Relative luminance of at least 0.75 keeps black text above 16:1.
    for (int number = 1; number <= 3; ++number) {
        const QImage image = BackgroundPicture(number).toImage();
        QVERIFY(!image.isNull());
        // It starts at 1, the luminance of white, so each pixel can only lower it.
        double darkest = 1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Turns an sRGB channel into linear light. A channel of 0.5 becomes ((0.5 + 0.055)
                // / 1.055)^2.4, about 0.214, while values up to 0.04045 fall on the straight part.
                auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
                // The three weights add up to 1, so white gives 1 and a mid grey of 0.5 in every
                // channel gives about 0.214, far below the limit.
                darkest = std::min(
                    darkest, 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF()));
            }
        // A failure message names the background and its darkest luminance.
        QVERIFY2(darkest >= 0.75, qPrintable(QStringLiteral("background %1: %2").arg(number).arg(darkest)));
    }
}

void ResourcesTest::programIconHasEverySize()
{
    const QList<QSize> sizes = ProgramIcon().availableSizes();
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    // Not scaled up from a smaller image: the 256 picture is really that big.
    QCOMPARE(ProgramIcon().pixmap(256).size(), QSize(256, 256));
}

void ResourcesTest::menuIcons()
{
    QList<QImage> seen;
    for (int i = 0; i < MenuIconCount; ++i) {
        const QIcon icon = MenuIcon(i);
        QVERIFY(!icon.isNull());
        // Each icon must have exactly these two sizes, the stored 16 and its 32 @2x, in this
        // order.
        QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
        const QImage image = icon.pixmap(16).toImage();
        QCOMPARE(image.size(), QSize(16, 16));
        // QImage equality compares pixels, so two numbers that give one picture fail even though
        // each icon loads.
        QVERIFY2(!seen.contains(image), "two menu icons are the same picture");
        seen.append(image);
    }
}

void ResourcesTest::numbersOutsideTheRangeGiveNothing()
{
    // Menu icons are numbered from 0 to MenuIconCount - 1 and backgrounds from 1 to 3, so one past
    // either end gives a null icon or pixmap.
    QVERIFY(MenuIcon(-1).isNull());
    QVERIFY(MenuIcon(MenuIconCount).isNull());
    QVERIFY(BackgroundPicture(0).isNull());
    QVERIFY(BackgroundPicture(4).isNull());
}

// The same 200x80 on every screen; a scaled-up one gets each of its pixels.
void ResourcesTest::logo()
{
    QCOMPARE(Logo().size(), QSize(200, 80));
    QCOMPARE(Logo().devicePixelRatio(), 1.0);
    // Asks for the picture at twice the density; 400x160 is the size storedFiles expects of
    // logo@2x.
    const QPixmap sharp = Logo(2);
    QCOMPARE(sharp.size(), QSize(400, 160));
    // The device-independent size is the pixel size divided by the pixmap's device pixel ratio:
    // 400x160 over 2 gives 200x80, so the pixmap must carry a ratio of 2.
    QCOMPARE(sharp.deviceIndependentSize(), QSizeF(200, 80));
}

QTEST_MAIN(ResourcesTest)
#include "tst_resources.moc"
