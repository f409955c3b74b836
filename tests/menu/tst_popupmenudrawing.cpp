/*
 * Qt Test suite that builds the popup menu from settings, opens it, grabs it as an RGB32 image and
 * checks pixels to confirm how each drawing effect appears: bold captions, icons, tiled
 * background, button-style highlight, item heights and elided long descriptions. Each test copies
 * SampleSettings, changes only effect fields and wraps the result in OpenMenu, whose constructor
 * builds and pops up the menu and whose destructor hides it. The inkWidth and findIcon helpers
 * measure the grabbed image. The screenshots test is gated by QUILLBOX_SCREENSHOTS_ONLY and saves
 * PNG pictures instead of checking pixels.
 */
#include "MenuTestSupport.h"

#include "common/ScreenshotsOnly.h"
#include "menu/FormMenu.h"
#include "menu/PopupMenu.h"
#include "menu/ShowPopupMenu.h"
#include "resources/Resources.h"

#include <QDir>
#include <QPainter>
#include <QSet>
#include <QTest>

#include <memory>
#include <optional>

using namespace quillbox::resources;
using namespace quillbox::settings;
using namespace quillbox::menu;

namespace {

// Screen point every OpenMenu pops its main menu up at.
const QPoint MenuAt(24, 24);

Settings SampleSettings()
{
    // Three folder entries with indices 0, 1 and 3 and two program entries; tests copy this and
    // vary only the effect fields.
    return MenuSettings({{0, QStringLiteral("/"), QStringLiteral("Root directory")},
                         {1, QStringLiteral("/tmp"), QStringLiteral("Temporary files")},
                         {3, QStringLiteral("/srv/projects"), QStringLiteral("Projects & drafts")}},
                        {{0, QStringLiteral("regedit"), QStringLiteral("Registry Editor")},
                         {1, QStringLiteral("telnet"), QStringLiteral("Telnet")}});
}

// The popup as built for settings and opened, ready to be grabbed.
class OpenMenu
{
public:
    // Building must come before popup so the menu has its items and effects when it is first shown
    // and grabbed.
    explicit OpenMenu(const Settings &settings)
    {
        BuildPopupMenu(popupMenu, form, settings);
        form.mainMenu->popup(MenuAt);
    }
    // Hiding on destruction keeps menus from staying open across test functions and data rows.
    ~OpenMenu() { form.mainMenu->hide(); }
    // Copying is deleted because each instance hides its menu when destroyed.
    OpenMenu(const OpenMenu &) = delete;
    OpenMenu &operator=(const OpenMenu &) = delete;

    QMenu *menu() const { return form.mainMenu; }
    QRect itemRect(QAction *item) const { return menu()->actionGeometry(item); }
    // RGB32 pixels always carry alpha 255, so they compare directly with QColor::rgb() values from
    // the palette.
    QImage image() const { return menu()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    FormMenu form;
    PopupMenu popupMenu;
};

// Horizontal extent of the pixels in rect that differ from its right end,
// i.e. of what is drawn on the item.
int inkWidth(const QImage &image, const QRect &rect)
{
    // The reference colour is sampled 2 pixels in from the right end at mid-height, where no
    // caption is drawn.
    const QRgb background = image.pixel(rect.right() - 2, rect.center().y());
    int left = rect.right();
    int right = rect.left();
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        // Columns stop 3 short of the right end, leaving out the sampled column and the item's
        // edge.
        for (int x = rect.left(); x < rect.right() - 2; ++x) {
            if (image.pixel(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // Result is the span between the leftmost and rightmost differing columns, not a pixel count;
    // if nothing differs, left stays at right() and right at left(), so a rect from 0 to 100 gives
    // -100.
    return right - left;
}

// Where in rect the 16x16 icon appears, as painted over the menu's base.
std::optional<QPoint> findIcon(const QImage &image, const QRect &rect, const QIcon &icon, const QColor &base)
{
    // The expected picture is the icon painted over a plain base fill, so an icon drawn over a
    // background picture would not match.
    QImage expected(16, 16, QImage::Format_RGB32);
    expected.fill(base);
    {
        QPainter painter(&expected);
        icon.paint(&painter, expected.rect());
    }
    // The +1 accounts for QRect's inclusive bottom and right; for a rect spanning rows 10 to 33, y
    // runs 10 to 18 and every 16x16 window stays inside.
    for (int y = rect.top(); y + 16 <= rect.bottom() + 1; ++y) {
        for (int x = rect.left(); x + 16 <= rect.right() + 1; ++x) {
            // Matching is exact pixel equality, and the first hit in row-major order is returned.
            if (image.copy(x, y, 16, 16) == expected)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// HSL lightness in the range 0 to 255.
int lightness(QRgb rgb) { return QColor(rgb).lightness(); }

QString screenshotDirectory()
{
    // Falls back to the system temp directory when the variable is unset; mkpath also creates
    // missing parent directories.
    const QString dir =
        qEnvironmentVariable("QUILLBOX_TEST_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

} // namespace

class TestPopupMenuDrawing : public QObject
{
    Q_OBJECT

private slots:
    void boldCaptionsAreWider();
    void iconBesideItsItem();
    void backgroundTiledUnderTheItems_data();
    void backgroundTiledUnderTheItems();
    void activeItemHighlight_data();
    void activeItemHighlight();
    void itemsAreComfortablyHigh();
    void longDescriptionsAreElided();
    void screenshots_data();
    void screenshots();
};

void TestPopupMenuDrawing::boldCaptionsAreWider()
{
    Settings settings = SampleSettings();
    const OpenMenu regular(settings);
    settings.BoldEffect = QStringLiteral("1");
    const OpenMenu bold(settings);

    // Items are looked up by object name in each menu separately, since the two menus hold
    // separate actions.
    for (const QString &key : {QStringLiteral("mnuScreenSaver"), QStringLiteral("mnuConfiguration")}) {
        const auto rect = [&](const OpenMenu &open) { return open.itemRect(open.menu()->findChild<QAction *>(key)); };
        const int regularWidth = inkWidth(regular.image(), rect(regular));
        const int boldWidth = inkWidth(bold.image(), rect(bold));
        // Requiring more than 40 pixels of ink ensures a caption was actually found, so the bold
        // comparison is not between two empty measurements.
        QVERIFY2(regularWidth > 40, qPrintable(QString::number(regularWidth)));
        QVERIFY2(boldWidth > regularWidth, qPrintable(QStringLiteral("%1 vs %2").arg(boldWidth).arg(regularWidth)));
    }
}

void TestPopupMenuDrawing::iconBesideItsItem()
{
    Settings settings = SampleSettings();
    settings.IconEffect = QStringLiteral("1");
    const OpenMenu withIcons(settings);
    const QColor base = withIcons.menu()->palette().color(QPalette::Base);
    const QRect exit = withIcons.itemRect(withIcons.form.exitItem);
    const std::optional<QPoint> at = findIcon(withIcons.image(), exit, MenuIcon(7), base);
    QVERIFY(at);
    // Within 24 pixels of the left end means the icon sits in the leading column rather than after
    // the caption.
    QVERIFY2(at->x() - exit.left() < 24, "the icon stands at the item's left end");

    // Without the effect, no icon.
    settings.IconEffect = QString();
    const OpenMenu without(settings);
    // The base colour from the first menu is reused, assuming both menus share one palette.
    QVERIFY(!findIcon(without.image(), without.itemRect(without.form.exitItem), MenuIcon(7), base));
}

void TestPopupMenuDrawing::backgroundTiledUnderTheItems_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("bitmap");
    QTest::newRow("1") << QStringLiteral("1") << 1;
    QTest::newRow("2") << QStringLiteral("2") << 2;
    QTest::newRow("3") << QStringLiteral("3") << 3;
}

void TestPopupMenuDrawing::backgroundTiledUnderTheItems()
{
    QFETCH(QString, number);
    QFETCH(int, bitmap);

    Settings settings = SampleSettings();
    settings.BackgroundEffect = QStringLiteral("1");
    settings.BackgroundNumber = number;
    const OpenMenu open(settings);
    const QImage image = open.image();
    const QImage picture = BackgroundPicture(bitmap).toImage().convertToFormat(QImage::Format_RGB32);

    // Right of the captions, on a plain item and on the last one.
    for (QAction *item : {open.form.screenSaverItem, open.form.exitItem}) {
        const QRect rect = open.itemRect(item);
        int matching = 0;
        int checked = 0;
        for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
            // A 10-column strip right of the caption, leaving out the top and bottom rows, is
            // compared with the picture tiled from the menu's own origin; with a 32-pixel-wide
            // picture, x = 70 maps to column 6.
            for (int x = rect.right() - 12; x < rect.right() - 2; ++x) {
                ++checked;
                matching += image.pixel(x, y) == picture.pixel(x % picture.width(), y % picture.height());
            }
        }
        // Every checked pixel must match the tile, not just most of them.
        QCOMPARE(matching, checked);
    }

    settings.BackgroundEffect = QStringLiteral("0");
    const OpenMenu plain(settings);
    const QRect rect = plain.itemRect(plain.form.screenSaverItem);
    // With the effect off, the same spot shows the palette's plain Base colour.
    QCOMPARE(plain.image().pixel(rect.right() - 5, rect.center().y()),
             plain.menu()->palette().color(QPalette::Base).rgb());
}

void TestPopupMenuDrawing::activeItemHighlight_data()
{
    QTest::addColumn<QString>("buttonEffect");
    QTest::addColumn<QString>("backgroundEffect");
    QTest::newRow("ordinary") << QStringLiteral("0") << QStringLiteral("0");
    QTest::newRow("button") << QStringLiteral("1") << QStringLiteral("0");
    QTest::newRow("button over the background") << QStringLiteral("1") << QStringLiteral("1");
}

void TestPopupMenuDrawing::activeItemHighlight()
{
    QFETCH(QString, buttonEffect);
    QFETCH(QString, backgroundEffect);

    Settings settings = SampleSettings();
    settings.ButtonEffect = buttonEffect;
    settings.BackgroundEffect = backgroundEffect;
    const OpenMenu open(settings);
    open.menu()->setActiveAction(open.form.screenSaverItem);
    const QImage image = open.image();
    const QPalette palette = open.menu()->palette();
    const QRect r = open.itemRect(open.form.screenSaverItem);
    const int midY = r.center().y();
    // Eight pixels in from the right keeps the samples clear of the caption text.
    const int midX = r.right() - 8; // right of the caption
    const QRgb top = image.pixel(midX, r.top());
    // The side samples sit one pixel inside the item so they hit the button's edge lines.
    const QRgb left = image.pixel(r.left() + 1, midY);
    const QRgb bottom = image.pixel(midX, r.bottom());
    const QRgb right = image.pixel(r.right() - 1, midY);
    const QRgb inside = image.pixel(midX, midY);

    if (buttonEffect == QLatin1String("1")) {
        // A raised button: light top and left edges, dark bottom and right.
        QCOMPARE(top, palette.color(QPalette::Light).rgb());
        QCOMPARE(left, palette.color(QPalette::Light).rgb());
        QCOMPARE(bottom, palette.color(QPalette::Shadow).rgb());
        QCOMPARE(right, palette.color(QPalette::Shadow).rgb());
        // The lightness gap of more than 60 guards against Light and Shadow being nearly the same
        // colour.
        QVERIFY(lightness(top) > lightness(bottom) + 60);
        // The button's face is tinted, and the background picture shows
        // through it.
        QVERIFY(inside != palette.color(QPalette::Highlight).rgb());
        QVERIFY(inside != palette.color(QPalette::Base).rgb());
        // A row two pixels below the top, 4 pixels in from each side, samples only the button
        // face.
        QSet<QRgb> faceColours;
        for (int x = r.left() + 4; x < r.right() - 4; ++x)
            faceColours.insert(image.pixel(x, r.top() + 2));
        // The face shows several colours exactly when the background picture shows through;
        // without it the tint is uniform.
        QCOMPARE(faceColours.size() > 1, backgroundEffect == QLatin1String("1"));
    } else {
        // Without the button effect the whole item, edges included, is filled with the Highlight
        // colour.
        QCOMPARE(inside, palette.color(QPalette::Highlight).rgb());
        QCOMPARE(top, palette.color(QPalette::Highlight).rgb());
        QCOMPARE(left, palette.color(QPalette::Highlight).rgb());
    }
}

void TestPopupMenuDrawing::itemsAreComfortablyHigh()
{
    Settings settings = SampleSettings();
    // Icons and bold are both on, the settings most likely to make items taller.
    settings.IconEffect = settings.BoldEffect = QStringLiteral("1");
    const OpenMenu open(settings);
    const QFontMetrics metrics(open.menu()->font());
    for (QAction *item : open.menu()->actions()) {
        const QRect rect = open.itemRect(item);
        QVERIFY(open.menu()->rect().contains(rect));
        if (item->isSeparator())
            QVERIFY(rect.height() >= 5);
        else
            QVERIFY(rect.height() >= std::max(metrics.height(), 16) + 6);
    }
}

void TestPopupMenuDrawing::longDescriptionsAreElided()
{
    // A 254-character run of wide letters would make the submenu far wider than 640 pixels unless
    // the description is shortened.
    const QString longest(254, QLatin1Char('W'));
    const OpenMenu open(
        MenuSettings({{0, QStringLiteral("/"), longest}, {1, QStringLiteral("/tmp"), QStringLiteral("Temp")}}));
    QMenu *folders = open.form.foldersHead->menu();
    folders->popup(QPoint(200, 24));
    // The width window checks the text is elided without being cut down to almost nothing.
    QVERIFY(folders->width() < 640);
    QVERIFY(folders->width() > 400);
    folders->hide();
}

void TestPopupMenuDrawing::screenshots_data()
{
    // Four space-separated fields, for example "1 1 1 2" turns on icons, bold, button and
    // background picture 2.
    QTest::addColumn<QString>("effects"); // icons, bold, button, background number or "-"
    QTest::newRow("plain") << QStringLiteral("0 0 0 -");
    QTest::newRow("icons") << QStringLiteral("1 0 0 -");
    QTest::newRow("bold") << QStringLiteral("0 1 0 -");
    QTest::newRow("button") << QStringLiteral("0 0 1 -");
    QTest::newRow("background1") << QStringLiteral("0 0 0 1");
    QTest::newRow("background2") << QStringLiteral("0 0 0 2");
    QTest::newRow("background3") << QStringLiteral("0 0 0 3");
    QTest::newRow("all") << QStringLiteral("1 1 1 2");
    QTest::newRow("icons-bold-button-background1") << QStringLiteral("1 1 1 1");
}

// Pictures of the open menu with its Folders submenu, for people to look at.
void TestPopupMenuDrawing::screenshots()
{
    QUILLBOX_SCREENSHOTS_ONLY();
    QFETCH(QString, effects);
    const QStringList e = effects.split(QLatin1Char(' '));
    Settings settings = SampleSettings();
    settings.IconEffect = e[0];
    settings.BoldEffect = e[1];
    settings.ButtonEffect = e[2];
    // "-" turns the background off; BackgroundNumber still receives "-" but is not used while the
    // effect is off.
    settings.BackgroundEffect = e[3] == QLatin1String("-") ? QStringLiteral("0") : QStringLiteral("1");
    settings.BackgroundNumber = e[3];

    const OpenMenu open(settings);
    // Down selects the first item and Right opens its submenu; the following check confirms this
    // reached the Folders submenu.
    QTest::keyClick(open.menu(), Qt::Key_Down);
    QTest::keyClick(open.menu(), Qt::Key_Right);
    QMenu *folders = open.form.foldersHead->menu();
    QVERIFY(folders && folders->isVisible());
    // Highlights the second folder entry so the picture shows an active item in the submenu.
    folders->setActiveAction(folders->actions().at(1));

    // A fixed 560x380 canvas with a solid fill; both menus are drawn at their screen positions,
    // and anything beyond the canvas is clipped.
    QImage shot(QSize(560, 380), QImage::Format_RGB32);
    shot.fill(QColor(0x3a, 0x5f, 0x7f));
    {
        QPainter painter(&shot);
        painter.drawPixmap(open.menu()->pos(), open.menu()->grab());
        painter.drawPixmap(folders->pos(), folders->grab());
    }
    const QString path =
        screenshotDirectory() + QStringLiteral("/menu-%1.png").arg(QLatin1String(QTest::currentDataTag()));
    QVERIFY(shot.save(path));
    folders->hide();
}

// Generates main() for this test class; the moc include is needed because Q_OBJECT is declared in
// this source file.
QTEST_MAIN(TestPopupMenuDrawing)
#include "tst_popupmenudrawing.moc"
