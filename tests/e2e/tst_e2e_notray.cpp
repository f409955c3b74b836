/*
 * Starts a private session bus without a StatusNotifierWatcher and a desktop without a tray host,
 * then runs the program. It must show the no-tray information box, keep running once that box is
 * answered, and still write its configuration. A tray host then starts, either an X tray or a
 * watcher on the bus, and the icon or bus item must open the menu. At the end, the message log may
 * hold that notice once and nothing else.
 */
#include "DBusSession.h"
#include "Desktop.h"
#include "DesktopCase.h"
#include "Processes.h"
#include "QuillboxRun.h"

#include "common/Title.h"

#include <QTest>

namespace {

const QString NoTrayMessage = QStringLiteral(
    "information\t" QUILLBOX_TITLE "\tNo notification area was found on this desktop, so Quillbox shows no icon yet. "
    "It keeps running, and its icon appears as soon as a panel with a notification area starts. Until then, "
    "\"quillbox --menu\" opens its menu.");

} // namespace

// A desktop with no tray when the program starts: it says so once, runs on,
// and its icon appears when a tray host starts later, whichever kind.
class TestE2ENoTray : public QObject, private DesktopCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theIconComesWithTheFirstTrayHost_data();
    void theIconComesWithTheFirstTrayHost();

private:
    std::unique_ptr<DBusSession> m_bus;
};

void TestE2ENoTray::init()
{
    // A bus without a watcher and an X server without a tray.
    m_bus = std::make_unique<DBusSession>();
    QVERIFY2(m_bus->start(false), qPrintable(m_bus->error()));
    // The desktop gets this bus's address, which places the program on the bus the test controls.
    QVERIFY2(startDesktop(m_bus->address()), qPrintable(m_desktop->error()));
    m_run = std::make_unique<QuillboxRun>(*m_desktop);
}

void TestE2ENoTray::cleanup()
{
    stopDesktop();
    // The bus is dropped after the desktop, the reverse of the order init set them up in.
    m_bus.reset();
}

void TestE2ENoTray::theIconComesWithTheFirstTrayHost_data()
{
    QTest::addColumn<bool>("onTheBus");
    QTest::newRow("an X tray (XEmbed)") << false;
    QTest::newRow("a panel on the bus (StatusNotifierItem)") << true;
}

void TestE2ENoTray::theIconComesWithTheFirstTrayHost()
{
    QFETCH(bool, onTheBus);
    m_run->start(m_quillbox);
    QVERIFY(m_run->answerMessage(NoTrayMessage));
    QVERIFY(m_run->waitForNoWindow());
    QCOMPARE(m_quillbox.state(), QProcess::Running);
    // The first start wrote its configuration even though no tray was found.
    QVERIFY(m_run->iniBytes().contains("[Misc]"));

    if (onTheBus) {
        QVERIFY2(m_bus->startWatcher(), qPrintable(m_bus->error()));
        // The item is looked up by the program's process id and then activated through the bus
        // instead of by a pointer click.
        const QString item = m_bus->waitForItemOf(m_quillbox.processId());
        QVERIFY(!item.isEmpty());
        QVERIFY(m_bus->clickItem(item, QStringLiteral("Activate"), 1000, 10));
        QVERIFY(!m_run->waitForMenu().isEmpty());
    } else {
        QVERIFY2(m_desktop->startTrayHost(), qPrintable(m_desktop->error()));
        QVERIFY(!m_run->waitForIcon().isEmpty());
        QVERIFY(!m_run->clickForMenu(QStringLiteral("1")).isEmpty());
    }
    // The menu is closed before the log is read, so the comparison below sees the whole run.
    QVERIFY(m_run->closeMenus());
    // Said once, and only then.
    QCOMPARE(m_run->messages(), QStringList{NoTrayMessage});
}

QTEST_GUILESS_MAIN(TestE2ENoTray)
#include "tst_e2e_notray.moc"
