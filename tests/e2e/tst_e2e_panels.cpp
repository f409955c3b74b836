#include "DBusSession.h"
#include "Desktop.h"
#include "Processes.h"
#include "QuillboxRun.h"
#include "ScreenshotPath.h"
#include "TrayPanel.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// How far from the icon a menu may open and still be "at the icon": the
// hosts place their own menus against the edge of the icon's button, a
// few pixels of padding away from the icon itself.
constexpr int NearIconPixels = 10;

// The distance between two rectangles, 0 when they touch or overlap.
int gap(const QRect &a, const QRect &b)
{
    const int dx = std::max({0, a.left() - b.right(), b.left() - a.right()});
    const int dy = std::max({0, a.top() - b.bottom(), b.top() - a.bottom()});
    return std::max(dx, dy);
}

// The smallest rectangle within area holding every pixel that differs
// between two screen images; empty when none does.
QRect changedArea(const QByteArray &before, const QByteArray &after, const QRect &area)
{
    const int width = Desktop::screenSize().width();
    QRect changed;
    if (before.size() != after.size())
        return changed;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const qsizetype at = (qsizetype(y) * width + x) * 3;
            if (at + 2 < before.size()
                && (before[at] != after[at] || before[at + 1] != after[at + 1] || before[at + 2] != after[at + 2]))
                changed |= QRect(x, y, 1, 1);
        }
    }
    return changed;
}

// The captions of the menu's top entries, mnemonic marks and separators
// left out: what a host shows when it draws the menu.
QStringList topEntries(const QList<DBusSession::HostMenuItem> &menu)
{
    QStringList captions;
    for (const DBusSession::HostMenuItem &entry : menu) {
        if (entry.parentLabel.isEmpty() && entry.label != QLatin1String("-"))
            captions.append(QString(entry.label).remove(QLatin1Char('_')));
    }
    return captions;
}

} // namespace

// Quillbox on the panels of the desktops people run, from their Debian
// packages, each in a sandbox of its own: its own X server, session bus,
// home and panel configuration, so that nothing of the desktop the tests
// run on reaches the panel. The icon is found where the panel draws it, and
// driven with the real pointer and keyboard.
class TestE2EPanels : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void iconMenusAboutAndExitOnThePanel_data();
    void iconMenusAboutAndExitOnThePanel();

private:
    // The panel's pixels along the top of the screen.
    QByteArray panelImage() const;
    // Waits until the panel shows something other than before and has
    // stopped changing; the area that changed.
    QRect waitForChangeFromBefore() const;
    void pointerAway() const;
    void clickAt(const QPoint &point, const QString &button) const;
    // Clicks on the icon until a menu of windowClass opens (a click that
    // reaches the program while it still leaves a closed menu is dropped).
    QString clickForMenu(const QString &button, const QString &windowClass) const;
    // Checks that the menu lies at the icon and on the screen; false, having
    // said why, when it does not.
    bool isAtTheIcon(const QString &menu) const;
    // Opens the first folder's entry from the open menu, by keyboard.
    bool chooseFirstFolder(const QString &windowClass) const;
    // Answers the program's "No notification area" box, when it showed one.
    void answerNoTrayMessage() const;

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<DBusSession> m_bus;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<TrayPanel> m_panel;
    std::unique_ptr<QuillboxRun> m_run;
    QProcess m_quillbox;
    QRect m_panelArea;
    QByteArray m_before;
    QRect m_icon;
    QString m_folder;
};

void TestE2EPanels::cleanup()
{
    StopHard(m_quillbox);
    m_run.reset();
    m_panel.reset();
    m_desktop.reset();
    m_bus.reset();
    m_home.reset();
}

QByteArray TestE2EPanels::panelImage() const { return m_desktop->screenImage(); }

void TestE2EPanels::pointerAway() const
{
    // Low on the screen, away from the panel, where hovering changes nothing.
    m_desktop->tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("512"),
                                                 QString::number(Desktop::screenSize().height() - 68)});
}

QRect TestE2EPanels::waitForChangeFromBefore() const
{
    QRect changed;
    QByteArray previous;
    WaitFor(
        [&] {
            const QByteArray image = panelImage();
            const bool steady = image == previous;
            previous = image;
            changed = changedArea(m_before, image, m_panelArea);
            return steady && !changed.isEmpty();
        },
        20000);
    return changed;
}

void TestE2EPanels::clickAt(const QPoint &point, const QString &button) const
{
    m_desktop->tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(point.x()),
                                                 QString::number(point.y()), QStringLiteral("click"), button});
}

QString TestE2EPanels::clickForMenu(const QString &button, const QString &windowClass) const
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        clickAt(m_icon.center(), button);
        QString menu;
        if (WaitFor([&] { return !(menu = m_desktop->popupMenus(windowClass).value(0)).isEmpty(); }, 5000))
            return menu;
        pointerAway();
    }
    return QString();
}

bool TestE2EPanels::isAtTheIcon(const QString &menu) const
{
    const QRect area = m_desktop->geometry(menu);
    const QRect screen(QPoint(0, 0), Desktop::screenSize());
    if (!screen.contains(area)) {
        qWarning("the menu at %d,%d %dx%d is not fully on the screen", area.x(), area.y(), area.width(),
                 area.height());
        return false;
    }
    if (gap(area, m_icon) > NearIconPixels) {
        qWarning("the menu at %d,%d %dx%d is %d pixels from the icon at %d,%d %dx%d", area.x(), area.y(),
                 area.width(), area.height(), gap(area, m_icon), m_icon.x(), m_icon.y(), m_icon.width(),
                 m_icon.height());
        return false;
    }
    return true;
}

bool TestE2EPanels::chooseFirstFolder(const QString &windowClass) const
{
    // The submenu shows before Return: hosts that draw the menu fetch its
    // entries from the program only when it opens.
    m_run->keys({QStringLiteral("Down"), QStringLiteral("Right")});
    if (!WaitFor([&] { return m_desktop->popupMenus(windowClass).size() == 2; }, 10000)) {
        qWarning("the Folders submenu never opened");
        return false;
    }
    m_run->keys({QStringLiteral("Return")});
    if (!m_run->waitForCalls(1)) {
        qWarning("the entry chosen never reached xdg-open");
        return false;
    }
    return true;
}

void TestE2EPanels::answerNoTrayMessage() const
{
    const QStringList messages = m_run->messages();
    const auto noTray = std::find_if(messages.cbegin(), messages.cend(), [](const QString &line) {
        return line.section(QLatin1Char('\t'), 2).startsWith(QLatin1String("No notification area"));
    });
    if (noTray != messages.cend())
        m_run->answerMessage(*noTray);
}

void TestE2EPanels::iconMenusAboutAndExitOnThePanel_data()
{
    QTest::addColumn<int>("host");
    // Quillbox starts before the panel, and finds no notification area.
    QTest::addColumn<bool>("quillboxFirst");
    // The panel has a StatusNotifierWatcher, and draws an item's DBusMenu
    // itself on a right click.
    QTest::addColumn<bool>("statusNotifier");

    QTest::newRow("tint2") << int(TrayPanel::Tint2) << false << false;
    QTest::newRow("lxpanel") << int(TrayPanel::LxPanel) << false << false;
    QTest::newRow("xfce4-panel") << int(TrayPanel::Xfce4Panel) << false << true;
    // Its Status Tray is an XEmbed tray and a watcher at once, and both
    // appear after the program.
    QTest::newRow("xfce4-panel-later") << int(TrayPanel::Xfce4Panel) << true << true;
    QTest::newRow("lxqt-panel") << int(TrayPanel::LxqtPanel) << false << true;
}

void TestE2EPanels::iconMenusAboutAndExitOnThePanel()
{
    QFETCH(int, host);
    QFETCH(bool, quillboxFirst);
    QFETCH(bool, statusNotifier);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());

    m_home = std::make_unique<QTemporaryDir>();
    m_bus = std::make_unique<DBusSession>();
    QVERIFY2(m_bus->start(false), qPrintable(m_bus->error()));
    m_desktop = std::make_unique<Desktop>();
    m_desktop->setHome(m_home->path());
    m_desktop->setSessionBus(m_bus->address());
    QVERIFY2(m_desktop->start(false), qPrintable(m_desktop->error()));
    pointerAway();

    m_run = std::make_unique<QuillboxRun>(*m_desktop);
    m_folder = m_run->directory() + QStringLiteral("/with space \"quoted\" zoë");
    QVERIFY(QDir().mkpath(m_folder));
    m_run->writeIni("[Misc]\nIconEffect=1\nExitConfirmation=0\n[Folders]\nFolder0Path=" + m_folder.toUtf8()
                    + "\nFolder0Desc=Odd folder\nFolder1Path=/\nFolder1Desc=Root\n");

    // The panel as it looks without the icon, to find the icon by.
    m_panel = std::make_unique<TrayPanel>(TrayPanel::Host(host), *m_desktop, *m_bus);
    QVERIFY2(m_panel->start(), qPrintable(m_panel->error()));
    m_panelArea = m_panel->area();
    m_before = panelImage();
    if (quillboxFirst) {
        m_panel.reset();
        QVERIFY(WaitFor([&] { return !m_bus->hasName(QStringLiteral("org.kde.StatusNotifierWatcher")); }, 10000));
        m_run->start(m_quillbox);
        // Started up: connected to the bus, where it watches for a tray.
        QVERIFY(WaitFor([&] { return m_bus->hasConnectionOf(m_quillbox.processId()); }, 20000));
        m_panel = std::make_unique<TrayPanel>(TrayPanel::Host(host), *m_desktop, *m_bus);
        QVERIFY2(m_panel->start(), qPrintable(m_panel->error()));
    } else {
        m_run->start(m_quillbox);
    }
    QCOMPARE(m_quillbox.state(), QProcess::Running);
    const qint64 pid = m_quillbox.processId();

    // The icon is where the panel's pixels changed: this holds for every
    // host, whatever it draws around its items and however it lays them out,
    // and shows that the icon is really drawn, not only registered.
    m_icon = waitForChangeFromBefore();
    QVERIFY2(!m_icon.isEmpty(), "the icon never showed in the panel");
    QVERIFY2(m_icon.width() <= 48 && m_icon.height() <= 48,
             qPrintable(QStringLiteral("more than the icon changed: %1x%2").arg(m_icon.width()).arg(m_icon.height())));
    const QString item = m_bus->itemOf(pid);
    const QString embedded = item.isEmpty() ? m_run->waitForIcon(5000) : QString();
    qInfo("%s: the icon shows at %d,%d %dx%d, %s", qPrintable(tag), m_icon.x(), m_icon.y(), m_icon.width(),
          m_icon.height(),
          item.isEmpty() ? "embedded (XEmbed)" : "a StatusNotifierItem on the panel's watcher");
    if (!quillboxFirst)
        QCOMPARE(!item.isEmpty(), statusNotifier);
    QVERIFY(!item.isEmpty() || !embedded.isEmpty());
    // One icon: an item on the bus leaves no embedded icon beside it.
    if (!item.isEmpty())
        QVERIFY2(m_run->waitForIcon(0).isEmpty(), "the icon is on the panel twice, embedded as well");
    if (!embedded.isEmpty())
        QVERIFY(m_desktop->geometry(embedded).contains(m_icon));
    // Started before the panel, the program may have said in a box that it
    // found no notification area; the box would keep the icon busy.
    if (quillboxFirst)
        answerNoTrayMessage();
    // A panel that draws the menu itself draws it from the item's DBusMenu.
    const bool hostMenu = !item.isEmpty();
    const QString hostMenuClass = hostMenu ? m_panel->menuClass() : QStringLiteral("[Qq]uillbox");

    // Left click: the program's own menu, at the icon; Escape closes it.
    const QString menu = clickForMenu(QStringLiteral("1"), QStringLiteral("[Qq]uillbox"));
    QVERIFY2(!menu.isEmpty(), "a left click opened no menu");
    QVERIFY(isAtTheIcon(menu));
    QVERIFY(m_desktop->waitUntilDrawn(menu));
    QVERIFY(m_desktop->screenshot(ScreenshotPath(QStringLiteral("panel-%1-left").arg(tag))));
    m_run->keys({QStringLiteral("Escape")});
    QVERIFY(WaitFor([&] { return m_run->openMenus().isEmpty(); }, 5000));

    // Right click: the menu the panel draws from the program's DBusMenu, or
    // the program's own.
    if (hostMenu)
        QCOMPARE(topEntries(m_bus->hostMenu(item)),
                 (QStringList{QStringLiteral("Folders"), QStringLiteral("Files"), QStringLiteral("Screen Saver"),
                              QStringLiteral("Configuration..."), QStringLiteral("About..."), QStringLiteral("Hide"),
                              QStringLiteral("Exit...")}));
    const QString contextMenu = clickForMenu(QStringLiteral("3"), hostMenuClass);
    QVERIFY2(!contextMenu.isEmpty(), "a right click opened no menu");
    QVERIFY(isAtTheIcon(contextMenu));
    QVERIFY(m_desktop->waitUntilDrawn(contextMenu));
    QVERIFY(m_desktop->screenshot(ScreenshotPath(QStringLiteral("panel-%1-right").arg(tag))));
    m_run->keys({QStringLiteral("Escape")});
    QVERIFY(WaitFor([&] { return m_desktop->popupMenus(hostMenuClass).isEmpty(); }, 5000));
    QVERIFY(!clickForMenu(QStringLiteral("3"), hostMenuClass).isEmpty());
    QVERIFY(chooseFirstFolder(hostMenuClass));
    QCOMPARE(m_run->calls().at(0), (QStringList{QStringLiteral("xdg-open"), m_folder}));
    QVERIFY(WaitFor([&] { return m_desktop->popupMenus(hostMenuClass).isEmpty(); }, 5000));

    // About opens, and closes with its OK button.
    QVERIFY(!clickForMenu(QStringLiteral("1"), QStringLiteral("[Qq]uillbox")).isEmpty());
    m_run->keys({QStringLiteral("a")});
    QVERIFY(!m_run->waitForWindow().isEmpty());
    m_run->keys({QStringLiteral("alt+o")});
    QVERIFY(m_run->waitForNoWindow());

    // Exit takes the icon off the panel and ends the program.
    QVERIFY(!clickForMenu(QStringLiteral("1"), QStringLiteral("[Qq]uillbox")).isEmpty());
    m_run->keys({QStringLiteral("x")});
    QVERIFY(m_quillbox.waitForFinished(10000));
    QCOMPARE(m_quillbox.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_quillbox.exitCode(), 0);
    pointerAway();
    QVERIFY2(WaitFor([&] { return changedArea(m_before, panelImage(), m_panelArea).isEmpty(); }, 10000),
             "the icon stayed on the panel");
    if (!item.isEmpty())
        QVERIFY(WaitFor([&] { return m_bus->itemOf(pid).isEmpty(); }, 10000));
}

QTEST_GUILESS_MAIN(TestE2EPanels)
#include "tst_e2e_panels.moc"
