#include "DBusSession.h"
#include "Desktop.h"
#include "DesktopCase.h"
#include "Processes.h"
#include "QuillboxRun.h"

#include "common/Title.h"

#include <QDir>
#include <QTest>

#include <csignal>
#include <functional>

namespace {

const QString Activate = QStringLiteral("Activate");
const QString ContextMenu = QStringLiteral("ContextMenu");

} // namespace

// The tray icon on a desktop whose tray host speaks StatusNotifierItem over
// D-Bus: no XEmbed tray, a watcher and a host on a bus of the test's own.
// The host's clicks are the item's Activate and ContextMenu methods.
class TestE2EDBus : public QObject, private DesktopCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void itemRegistersWithItsTitleAndItsMenu();
    void theMenuOpensWhereTheHostWasClicked_data();
    void theMenuOpensWhereTheHostWasClicked();
    void theMenuOpensBesideThePanelNotOverIt();
    void hostDrawnMenuHoldsTheSameItems();
    void choosingInTheHostDrawnMenuRunsTheItem();
    void clickOpensTheMenuAndIsAnsweredAtOnce_data();
    void clickOpensTheMenuAndIsAnsweredAtOnce();
    void choosingAFolderOpensItsExactPath();
    void clickWhileTheMenuIsOpenDoesNothing();
    void clickWhileTheAboutBoxIsOpenDoesNothing();
    void middleClickOpensNothing();

private:
    // Asks for the menu as the host does on a click, and waits for it.
    QString clickAndWaitForMenu(const QString &method);
    // Makes one round trip through the program's event loop, so that what an
    // earlier call set off has run.
    void syncWithProgram();

    std::unique_ptr<DBusSession> m_bus;
    QString m_item;
    QString m_folder;
};

void TestE2EDBus::init()
{
    m_bus = std::make_unique<DBusSession>();
    QVERIFY2(m_bus->start(), qPrintable(m_bus->error()));
    QVERIFY2(startDesktop(m_bus->address()), qPrintable(m_desktop->error()));

    m_run = std::make_unique<QuillboxRun>(*m_desktop);
    m_folder = m_run->directory() + QStringLiteral("/with space \"quoted\" $(touch pwned) zoë");
    QVERIFY(QDir().mkpath(m_folder));
    m_run->writeIni("[Misc]\nIconEffect=1\n[Folders]\nFolder0Path=" + m_folder.toUtf8()
                    + "\nFolder0Desc=Odd folder\nFolder1Path=/\nFolder1Desc=Root\n");
    m_run->start(m_quillbox);
    QCOMPARE(m_quillbox.state(), QProcess::Running);
    m_item = m_bus->waitForItemOf(m_quillbox.processId());
    QVERIFY2(!m_item.isEmpty(), qPrintable(m_bus->registeredItems().join(QLatin1Char(' '))));
}

void TestE2EDBus::cleanup()
{
    StopHard(m_quillbox);
    if (m_run)
        QVERIFY2(!QFile::exists(m_run->directory() + QStringLiteral("/pwned")), "a path reached a shell");
    stopDesktop();
    m_bus.reset();
}

QString TestE2EDBus::clickAndWaitForMenu(const QString &method)
{
    // As on the desktop: a click that comes while the program is still
    // leaving a window that just closed opens nothing, so it is made again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!m_bus->clickItem(m_item, method, 1000, 10))
            return QString();
        const QString menu = m_run->waitForMenu(5000);
        if (!menu.isEmpty())
            return menu;
    }
    return QString();
}

void TestE2EDBus::syncWithProgram() { QCOMPARE(m_bus->toolTipTitle(m_item), QStringLiteral(QUILLBOX_TITLE)); }

void TestE2EDBus::itemRegistersWithItsTitleAndItsMenu()
{
    QCOMPARE(m_bus->registeredItems().size(), 1);
    QCOMPARE(m_bus->toolTipTitle(m_item), QStringLiteral(QUILLBOX_TITLE));
    QCOMPARE(m_bus->itemText(m_item, QStringLiteral("Status")), QStringLiteral("Active"));
    // A click asks the program for its own menu, with its fonts, highlight
    // and background; hosts that only draw a menu themselves find one.
    QCOMPARE(m_bus->itemFlag(m_item, QStringLiteral("ItemIsMenu")), false);
    QCOMPARE(m_bus->itemText(m_item, QStringLiteral("Menu")), QStringLiteral("/MenuBar"));
    // Nothing of the program shows on the desktop itself: no embedded icon,
    // no window.
    QVERIFY(m_desktop->visibleWindows(QStringLiteral("[Qq]uillbox")).isEmpty());
    QVERIFY(m_run->messages().isEmpty());
}

// The host says where it was clicked: the menu opens there, whole on the
// 1024x768 screen, turned above or left of the point where it would run off.
void TestE2EDBus::theMenuOpensWhereTheHostWasClicked_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<QPoint>("corner"); // the point the menu must touch
    QTest::newRow("top right panel, left") << Activate << QPoint(1014, 11) << QPoint(1014, 11);
    QTest::newRow("top right panel, right") << ContextMenu << QPoint(1014, 11) << QPoint(1014, 11);
    QTest::newRow("bottom left panel") << Activate << QPoint(12, 760) << QPoint(12, 760);
    QTest::newRow("mid screen") << ContextMenu << QPoint(400, 300) << QPoint(400, 300);
    QTest::newRow("off every screen") << Activate << QPoint(5000, 2000) << QPoint(1023, 767);
}

void TestE2EDBus::theMenuOpensWhereTheHostWasClicked()
{
    QFETCH(QString, method);
    QFETCH(QPoint, click);
    QFETCH(QPoint, corner);
    // The pointer elsewhere: the menu must not follow it.
    m_desktop->tool(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QStringLiteral("512"), QStringLiteral("384")});
    QVERIFY(m_bus->clickItem(m_item, method, click.x(), click.y()));
    const QString menu = m_run->waitForMenu();
    QVERIFY(!menu.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop->waitUntilDrawn(menu), 5000);
    const QRect where = m_desktop->geometry(menu);
    QVERIFY2(QRect(0, 0, 1024, 768).contains(where),
             qPrintable(QStringLiteral("menu at %1,%2 %3x%4")
                            .arg(where.x())
                            .arg(where.y())
                            .arg(where.width())
                            .arg(where.height())));
    const QRect nearCorner = where.adjusted(-2, -2, 2, 2);
    QVERIFY2(nearCorner.contains(corner) && !where.adjusted(2, 2, -2, -2).contains(corner),
             qPrintable(QStringLiteral("menu at %1,%2 %3x%4, not at the edge of %5,%6")
                            .arg(where.x())
                            .arg(where.y())
                            .arg(where.width())
                            .arg(where.height())
                            .arg(corner.x())
                            .arg(corner.y())));
    QVERIFY(m_run->closeMenus());
}

// A click on a panel the window manager keeps windows off: the menu opens
// under the panel, below the click, not over the icon.
void TestE2EDBus::theMenuOpensBesideThePanelNotOverIt()
{
    QVERIFY2(m_desktop->startWindowManager(), qPrintable(m_desktop->error()));
    QVERIFY2(m_desktop->startTrayHost(true), qPrintable(m_desktop->error()));
    QRect where;
    // The window manager tells the program the work area a moment after
    // the panel appears; a menu opened before then is closed and asked for
    // again.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            if (!m_bus->clickItem(m_item, Activate, 1000, 10))
                return false;
            const QString menu = m_run->waitForMenu();
            where = menu.isEmpty() ? QRect() : m_desktop->geometry(menu);
            m_run->closeMenus();
            return where.top() == 32;
        }(),
        10000);
    QVERIFY2(where.left() <= 1000 && 1000 <= where.right(),
             qPrintable(QStringLiteral("menu at x %1..%2").arg(where.left()).arg(where.right())));
}

// What a host that draws the menu itself shows: the program's items, in
// its order, with the entries under their heads and their icons.
void TestE2EDBus::hostDrawnMenuHoldsTheSameItems()
{
    const QList<DBusSession::HostMenuItem> items = m_bus->hostMenu(m_item);
    QStringList shown;
    for (const DBusSession::HostMenuItem &item : items)
        shown.append(item.parentLabel.isEmpty() ? item.label : item.parentLabel + QStringLiteral(" > ") + item.label);
    QCOMPARE(shown,
             (QStringList{QStringLiteral("Folders"), QStringLiteral("Folders > Odd folder"),
                          QStringLiteral("Folders > Root"), QStringLiteral("Files"), QStringLiteral("Files > Regedit"),
                          QStringLiteral("Files > Telnet"), QStringLiteral("-"), QStringLiteral("Screen Saver"),
                          QStringLiteral("-"), QStringLiteral("_Configuration..."), QStringLiteral("_About..."),
                          QStringLiteral("_Hide"), QStringLiteral("-"), QStringLiteral("E_xit...")}));
    for (const DBusSession::HostMenuItem &item : items)
        QVERIFY2(item.hasIcon == (item.label != QLatin1String("-")), qPrintable(item.label));
}

void TestE2EDBus::choosingInTheHostDrawnMenuRunsTheItem()
{
    const QList<DBusSession::HostMenuItem> items = m_bus->hostMenu(m_item);
    const auto idOf = [&](const QString &label) {
        for (const DBusSession::HostMenuItem &item : items) {
            if (item.label == label)
                return item.id;
        }
        return -1;
    };
    QVERIFY(m_bus->chooseInHostMenu(m_item, idOf(QStringLiteral("Odd folder"))));
    QVERIFY(m_run->waitForCalls(1));
    QCOMPARE(m_run->calls(), (QList<QStringList>{{QStringLiteral("xdg-open"), m_folder}}));

    // A window opened from there holds the tray as one opened from the
    // program's own menu does.
    QVERIFY(m_bus->chooseInHostMenu(m_item, idOf(QStringLiteral("_About..."))));
    QVERIFY(!m_run->waitForWindow().isEmpty());
    QVERIFY(m_bus->clickItem(m_item, Activate, 1000, 10));
    QVERIFY(m_bus->chooseInHostMenu(m_item, idOf(QStringLiteral("Root"))));
    syncWithProgram();
    QVERIFY(Holds([&] { return m_run->openMenus().isEmpty() && m_run->calls().size() == 1; }, 1000));
    m_run->keys({QStringLiteral("Return")});
    QVERIFY(m_run->waitForNoWindow());

    QVERIFY(m_bus->chooseInHostMenu(m_item, idOf(QStringLiteral("Root")), true));
    QVERIFY(m_run->waitForCalls(2));
    QCOMPARE(m_run->calls().at(1), (QStringList{QStringLiteral("xdg-open"), QStringLiteral("/")}));
}

void TestE2EDBus::clickOpensTheMenuAndIsAnsweredAtOnce_data()
{
    QTest::addColumn<QString>("method");
    QTest::newRow("left: Activate") << Activate;
    QTest::newRow("right: ContextMenu") << ContextMenu;
}

void TestE2EDBus::clickOpensTheMenuAndIsAnsweredAtOnce()
{
    QFETCH(QString, method);
    // The host waits for the answer (25 s by default) before it does
    // anything else; a menu that held it back would freeze the panel.
    QVERIFY(m_bus->clickItem(m_item, method, 1000, 10, 5));
    QVERIFY(!m_run->waitForMenu().isEmpty());
    QCOMPARE(m_run->openMenus().size(), 1);
    QVERIFY(m_run->closeMenus());
    QVERIFY(m_run->calls().isEmpty());

    // The callback is free again once the menu has closed.
    QVERIFY(!clickAndWaitForMenu(method).isEmpty());
    QVERIFY(m_run->closeMenus());
}

void TestE2EDBus::choosingAFolderOpensItsExactPath()
{
    QVERIFY(!clickAndWaitForMenu(Activate).isEmpty());
    m_run->keys({QStringLiteral("Down"), QStringLiteral("Right")});
    QTRY_COMPARE_WITH_TIMEOUT(m_run->openMenus().size(), 2, 5000);
    QVERIFY(m_desktop->screenshot(QStringLiteral(QUILLBOX_SCREENSHOTS "/dbus-menu.png")));
    m_run->keys({QStringLiteral("Return")});
    QVERIFY(m_run->waitForCalls(1));
    QCOMPARE(m_run->calls(), (QList<QStringList>{{QStringLiteral("xdg-open"), m_folder}}));
    QTRY_VERIFY_WITH_TIMEOUT(m_run->openMenus().isEmpty(), 5000);

    QVERIFY(!clickAndWaitForMenu(ContextMenu).isEmpty());
    m_run->keys({QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Return")});
    QVERIFY(m_run->waitForCalls(2));
    QCOMPARE(m_run->calls().at(1), (QStringList{QStringLiteral("xdg-open"), QStringLiteral("/")}));
    QCOMPARE(m_quillbox.state(), QProcess::Running);
}

void TestE2EDBus::clickWhileTheMenuIsOpenDoesNothing()
{
    const QString menu = clickAndWaitForMenu(Activate);
    QVERIFY(!menu.isEmpty());
    const QRect where = m_desktop->geometry(menu);
    // Elsewhere, so that a menu shown again would move to the pointer.
    m_desktop->tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")});

    for (const QString &method : {Activate, ContextMenu}) {
        QVERIFY2(m_bus->clickItem(m_item, method, 5, 5), qPrintable(method));
        syncWithProgram();
        QVERIFY2(Holds([&] { return m_run->openMenus() == QStringList{menu}; }, 1000), qPrintable(method));
        QCOMPARE(m_desktop->geometry(menu), where);
    }
    QVERIFY(m_run->calls().isEmpty());

    QVERIFY(m_run->closeMenus());
    QVERIFY(!clickAndWaitForMenu(Activate).isEmpty());
    QCOMPARE(m_run->openMenus().size(), 1);
    QVERIFY(m_run->closeMenus());
}

void TestE2EDBus::clickWhileTheAboutBoxIsOpenDoesNothing()
{
    // Unlike an embedded icon's clicks, the host's calls still arrive while a
    // modal window runs its own event loop.
    QVERIFY(!clickAndWaitForMenu(Activate).isEmpty());
    m_run->keys({QStringLiteral("a")});
    const QString about = m_run->waitForWindow();
    QVERIFY(!about.isEmpty());
    QVERIFY(m_run->openMenus().isEmpty());

    QVERIFY(m_bus->clickItem(m_item, Activate, 1000, 10));
    QVERIFY(m_bus->clickItem(m_item, ContextMenu, 1000, 10));
    syncWithProgram();
    QVERIFY(Holds([&] { return m_run->openMenus().isEmpty(); }, 1000));

    QVERIFY(!m_run->waitForWindow().isEmpty());
    m_run->keys({QStringLiteral("Return")});
    QVERIFY(m_run->waitForNoWindow());
    QVERIFY(!clickAndWaitForMenu(Activate).isEmpty());
    QVERIFY(m_run->closeMenus());
}

void TestE2EDBus::middleClickOpensNothing()
{
    QVERIFY(m_bus->clickItem(m_item, QStringLiteral("SecondaryActivate"), 1000, 10));
    syncWithProgram();
    QVERIFY(Holds([&] { return m_run->openMenus().isEmpty(); }, 1000));
    QVERIFY(!clickAndWaitForMenu(Activate).isEmpty());
    QVERIFY(m_run->closeMenus());
}

QTEST_GUILESS_MAIN(TestE2EDBus)
#include "tst_e2e_dbus.moc"
