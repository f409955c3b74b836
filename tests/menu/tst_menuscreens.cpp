#include "MenuTestSupport.h"

#include "menu/FormMenu.h"
#include "menu/PopupMenu.h"
#include "menu/ShowPopupMenu.h"

#include <QCursor>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

using namespace quillbox::settings;
using namespace quillbox::menu;

// The menu with a hundred long entries per list, opened at the pointer
// wherever a tray may put it, on a desktop of three screens of different
// sizes: the left one 1024x768, an 800x600 one to its right, and a 1024x768
// one below the left.
namespace {

const QList<QRect> Screens = {QRect(0, 0, 1024, 768), QRect(1024, 0, 800, 600), QRect(0, 768, 1024, 768)};

QByteArray screensConfiguration()
{
    QByteArray screens;
    for (const QRect &screen : Screens) {
        if (!screens.isEmpty())
            screens += ',';
        screens += QStringLiteral(R"({"name": "Screen%1", "x": %2, "y": %3, "width": %4, "height": %5,)"
                                  R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                       .arg(screens.count('{'))
                       .arg(screen.x())
                       .arg(screen.y())
                       .arg(screen.width())
                       .arg(screen.height())
                       .toLatin1();
    }
    return R"({"synchronousWindowSystemEvents": true, "windowFrameMargins": false, "screens": [)" + screens + "]}";
}

Settings LongEntries()
{
    Settings settings;
    settings.IconEffect = settings.BoldEffect = settings.ButtonEffect = settings.BackgroundEffect = QStringLiteral("1");
    for (int i = 0; i < EntrySlots; ++i) {
        const QString path = QStringLiteral("/home/someone/Documents/Projects/Archive %1/Reports and letters").arg(i);
        settings.FolderEntries[i] = {path, path};
        settings.FileEntries[i] = {path + QStringLiteral("/summary.txt"), path + QStringLiteral("/summary.txt")};
    }
    return settings;
}

QRect screenAt(const QPoint &point) { return QGuiApplication::screenAt(point)->geometry(); }

} // namespace

class TestMenuScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void menusOpenWhollyOnThePointersScreen_data();
    void menusOpenWhollyOnThePointersScreen();
    void everyEntryIsReachableAndShownWhenSelected();
    void homeAndEndSelectTheFirstAndLastItem();
    void scrolledSubmenuOpensWholeAgain();

private:
    // Opens the menu at point and its Files submenu from the keyboard.
    QMenu *openFilesAt(const QPoint &point);
    // Whether the active item of menu lies whole in its visible part.
    static bool activeItemShown(QMenu *menu);

    FormMenu m_form;
    PopupMenu m_ctl;
};

void TestMenuScreens::initTestCase()
{
    QCOMPARE(QGuiApplication::screens().size(), Screens.size());
    BuildPopupMenu(m_ctl, m_form, LongEntries());
}

void TestMenuScreens::cleanup()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

QMenu *TestMenuScreens::openFilesAt(const QPoint &point)
{
    QCursor::setPos(point);
    m_form.mainMenu->popup(point);
    if (!QTest::qWaitForWindowExposed(m_form.mainMenu))
        return nullptr;
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right})
        QTest::keyClick(QApplication::activePopupWidget(), key);
    QMenu *files = m_form.filesHead->menu();
    return files && QTest::qWaitForWindowExposed(files) ? files : nullptr;
}

bool TestMenuScreens::activeItemShown(QMenu *menu)
{
    QAction *active = menu->activeAction();
    if (!active)
        return false;
    // QMenu lets a selected item reach a few pixels under a scroll arrow,
    // into the blank padding above and below its caption: the caption
    // itself must be in view.
    const int padding = 5;
    const QRect caption = menu->actionGeometry(active).adjusted(0, padding, 0, -padding);
    const QList<QAction *> shown = ShownItems(menu);
    // Scroll arrows cover a strip at either end unless the menu is scrolled
    // all the way that way.
    const int arrow = menu->style()->pixelMetric(QStyle::PM_MenuScrollerHeight, nullptr, menu);
    const int top = active == shown.first() ? 0 : arrow;
    const int bottom = menu->height() - (active == shown.last() ? 0 : arrow);
    return caption.top() >= top && caption.bottom() < bottom && menu->rect().contains(caption);
}

void TestMenuScreens::menusOpenWhollyOnThePointersScreen_data()
{
    QTest::addColumn<QPoint>("pointer");
    for (int s = 0; s < Screens.size(); ++s) {
        const QRect screen = Screens[s].adjusted(8, 8, -8, -8); // a tray icon's centre is this far in at least
        const QList<std::pair<const char *, QPoint>> places = {
            {"top left", screen.topLeft()},         {"top", {screen.center().x(), screen.top()}},
            {"top right", screen.topRight()},       {"right", {screen.right(), screen.center().y()}},
            {"bottom right", screen.bottomRight()}, {"bottom", {screen.center().x(), screen.bottom()}},
            {"bottom left", screen.bottomLeft()},   {"left", {screen.left(), screen.center().y()}},
        };
        for (const auto &[name, point] : places)
            QTest::addRow("screen %d %s", s, name) << point;
    }
}

void TestMenuScreens::menusOpenWhollyOnThePointersScreen()
{
    QFETCH(QPoint, pointer);
    const QRect screen = screenAt(pointer);

    QMenu *files = openFilesAt(pointer);
    QVERIFY(files);
    const QRect main = m_form.mainMenu->geometry();
    QVERIFY2(
        screen.contains(main),
        qPrintable(
            QStringLiteral("main menu %1,%2 %3x%4").arg(main.x()).arg(main.y()).arg(main.width()).arg(main.height())));
    const QRect sub = files->geometry();
    QVERIFY2(
        screen.contains(sub),
        qPrintable(QStringLiteral("submenu %1,%2 %3x%4").arg(sub.x()).arg(sub.y()).arg(sub.width()).arg(sub.height())));
    // Beside the main menu where there is room for it: it may only reach
    // over the main menu's frame, as submenus do.
    const bool roomBeside = sub.width() <= std::max(main.left() - screen.left(), screen.right() - main.right());
    if (roomBeside)
        QVERIFY2(sub.intersected(main).width() <= 8, "the submenu covers the main menu");

    // One column: every entry stands at the same left edge.
    const QList<QAction *> entries = ShownItems(files);
    QCOMPARE(entries.size(), EntrySlots);
    for (QAction *entry : entries)
        QCOMPARE(files->actionGeometry(entry).left(), files->actionGeometry(entries.first()).left());
    QVERIFY(activeItemShown(files));
}

void TestMenuScreens::everyEntryIsReachableAndShownWhenSelected()
{
    QMenu *files = openFilesAt(QPoint(1016, 8)); // a tray at the top right
    QVERIFY(files);
    const QList<QAction *> entries = ShownItems(files);
    QCOMPARE(files->activeAction(), entries.first());
    for (int i = 1; i < entries.size(); ++i) {
        QTest::keyClick(files, Qt::Key_Down);
        QCOMPARE(files->activeAction(), entries[i]);
        QVERIFY2(activeItemShown(files), qPrintable(QString::number(i)));
    }
    for (qsizetype i = entries.size() - 2; i >= 0; --i) {
        QTest::keyClick(files, Qt::Key_Up);
        QCOMPARE(files->activeAction(), entries[i]);
        QVERIFY2(activeItemShown(files), qPrintable(QString::number(i)));
    }
}

void TestMenuScreens::homeAndEndSelectTheFirstAndLastItem()
{
    QMenu *files = openFilesAt(QPoint(1016, 8));
    QVERIFY(files);
    const QList<QAction *> entries = ShownItems(files);
    QTest::keyClick(files, Qt::Key_End);
    QCOMPARE(files->activeAction(), entries.last());
    QVERIFY(activeItemShown(files));
    QTest::keyClick(files, Qt::Key_Home);
    QCOMPARE(files->activeAction(), entries.first());
    QVERIFY(activeItemShown(files));

    // The main menu, which fits, too.
    QTest::keyClick(files, Qt::Key_Left);
    QMenu *main = m_form.mainMenu;
    QTRY_VERIFY(!files->isVisible());
    QTest::keyClick(main, Qt::Key_End);
    QCOMPARE(main->activeAction(), m_form.exitItem);
    QTest::keyClick(main, Qt::Key_Home);
    QCOMPARE(main->activeAction(), m_form.foldersHead);
}

void TestMenuScreens::scrolledSubmenuOpensWholeAgain()
{
    const QPoint tray(1016, 8);
    QMenu *files = openFilesAt(tray);
    QVERIFY(files);
    const QRect opened = files->geometry();
    QTest::keyClick(files, Qt::Key_End);
    QTest::keyClick(files, Qt::Key_Left);
    QTest::keyClick(m_form.mainMenu, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());

    files = openFilesAt(tray);
    QVERIFY(files);
    QCOMPARE(files->geometry(), opened);
    QCOMPARE(files->activeAction(), ShownItems(files).first());
    QVERIFY(activeItemShown(files));

    // And from the keyboard without closing the main menu.
    QTest::keyClick(files, Qt::Key_End);
    QTest::keyClick(files, Qt::Key_Left);
    QTRY_VERIFY(!files->isVisible());
    QTest::keyClick(m_form.mainMenu, Qt::Key_Right);
    QVERIFY(QTest::qWaitForWindowExposed(files));
    QCOMPARE(files->geometry(), opened);
    QVERIFY(activeItemShown(files));
}

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    QFile configuration(dir.filePath(QStringLiteral("screens.json")));
    if (!configuration.open(QIODevice::WriteOnly) || configuration.write(screensConfiguration()) < 0)
        return 1;
    configuration.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(configuration.fileName()));
    QApplication application(argc, argv);
    TestMenuScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_menuscreens.moc"
