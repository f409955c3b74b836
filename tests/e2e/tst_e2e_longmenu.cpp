/*
 * Each test starts a test desktop, writes a configuration of a hundred long folder entries and a
 * hundred long file entries with every display effect on, starts the program and waits for its
 * tray icon. openFiles clicks the icon and presses Down, Down, Right to open the Files submenu,
 * returning both menu windows with the main menu first. The tests then check those windows'
 * geometry against the 1024x768 screen, drive the keyboard through the entries, and compare the
 * xdg-open calls the program recorded with the expected paths.
 */
#include "Desktop.h"
#include "DesktopCase.h"
#include "Processes.h"
#include "QuillboxRun.h"

#include <QTest>

namespace {

// The screen of the test desktop.
const QRect Screen(0, 0, 1024, 768);

// A hundred folders and a hundred files whose descriptions are the long
// paths a browse dialog leaves, every display effect on.
QByteArray hundredLongEntries()
{
    // Each description repeats its path, so every caption is as long as the path it stands for.
    QByteArray ini = "[Misc]\nDeleteConfirmation=1\nSaveConfirmation=1\nExitConfirmation=1\nIconEffect=1\n"
                     "BoldEffect=1\nButtonEffect=1\nBackgroundEffect=1\nBackgroundNumber=1\n[Folders]\n";
    // Indexes run from 0 to 99 without gaps, so Folder99 and File99 are the hundredth entries.
    for (int i = 0; i < 100; ++i) {
        const QByteArray path =
            "/home/someone/Documents/Projects/Archive " + QByteArray::number(i) + "/Reports and letters";
        ini += "Folder" + QByteArray::number(i) + "Path=" + path + "\nFolder" + QByteArray::number(i) + "Desc=" + path
            + "\n";
    }
    ini += "[Files]\n";
    for (int i = 0; i < 100; ++i) {
        const QByteArray path = "/home/someone/Documents/Projects/Archive " + QByteArray::number(i)
            + "/Reports and letters/summary of the year.txt";
        ini +=
            "File" + QByteArray::number(i) + "Path=" + path + "\nFile" + QByteArray::number(i) + "Desc=" + path + "\n";
    }
    return ini;
}

// The path of File99, the hundredth file entry, which both tests expect xdg-open to receive.
QString lastFile()
{
    return QStringLiteral("/home/someone/Documents/Projects/Archive 99/Reports and letters/summary of the year.txt");
}

} // namespace

// A hundred long entries on a 1024x768 screen, with the real tray and
// keyboard: both menus on the screen, every entry reachable.
class TestE2ELongMenu : public QObject, private DesktopCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hundredLongEntriesStayOnTheScreen();
    void endAndHomeReachTheEnds();

private:
    // Opens the menu and its Files submenu; both menu windows, main first.
    QStringList openFiles();
    void checkOnScreen(const QStringList &menus) const;
};

void TestE2ELongMenu::init()
{
    QVERIFY2(startDesktop(), qPrintable(m_desktop->error()));
    m_run = std::make_unique<QuillboxRun>(*m_desktop);
    m_run->writeIni(hundredLongEntries());
    m_run->start(m_quillbox);
    QVERIFY(!m_run->waitForIcon().isEmpty());
}

void TestE2ELongMenu::cleanup() { stopDesktop(); }

QStringList TestE2ELongMenu::openFiles()
{
    m_run->clickIcon(QStringLiteral("1"));
    const QString main = m_run->waitForMenu();
    if (main.isEmpty())
        return {};
    m_run->keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Right")});
    QStringList menus;
    // The assignment inside the predicate keeps the last list seen, so after a 5000 ms timeout
    // menus holds some other count and the check below returns an empty list.
    WaitFor([&] { return (menus = m_run->openMenus()).size() == 2; }, 5000);
    if (menus.size() != 2)
        return {};
    // The order of openMenus is not relied on: whenever the main menu is not at index 0, the two
    // are swapped, so callers can treat index 0 as the main menu and index 1 as Files.
    if (menus.indexOf(main) != 0)
        menus.swapItemsAt(0, 1);
    return menus;
}

void TestE2ELongMenu::checkOnScreen(const QStringList &menus) const
{
    for (const QString &menu : menus) {
        const QRect area = m_desktop->geometry(menu);
        // A failure reports the offending window's rectangle as x,y widthxheight.
        QVERIFY2(
            Screen.contains(area),
            qPrintable(QStringLiteral("%1,%2 %3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
    }
}

void TestE2ELongMenu::hundredLongEntriesStayOnTheScreen()
{
    const QStringList menus = openFiles();
    QCOMPARE(menus.size(), 2);
    checkOnScreen(menus);
    const QRect main = m_desktop->geometry(menus[0]);
    const QRect files = m_desktop->geometry(menus[1]);
    // One column beside the main menu, not columns across the screen.
    QVERIFY2(files.width() < Screen.width() * 2 / 3, qPrintable(QString::number(files.width())));
    // Up to 8 pixels of overlap with the main menu are tolerated.
    QVERIFY2(files.intersected(main).width() <= 8, "the submenu covers the main menu");
    QVERIFY(m_desktop->screenshot(QStringLiteral(QUILLBOX_SCREENSHOTS "/menu-100-long-first.png")));

    // Down to the hundredth entry: the menu scrolls along and stays put.
    m_run->keys(QStringList(99, QStringLiteral("Down")));
    QVERIFY(m_desktop->screenshot(QStringLiteral(QUILLBOX_SCREENSHOTS "/menu-100-long-last.png")));
    QCOMPARE(m_run->openMenus().size(), 2);
    QCOMPARE(m_desktop->geometry(menus[1]), files);
    m_run->keys({QStringLiteral("Return")});
    QVERIFY(m_run->waitForCalls(1));
    QCOMPARE(m_run->calls().at(0), (QStringList{QStringLiteral("xdg-open"), lastFile()}));
}

void TestE2ELongMenu::endAndHomeReachTheEnds()
{
    QStringList menus = openFiles();
    QCOMPARE(menus.size(), 2);
    m_run->keys({QStringLiteral("End")});
    QVERIFY(m_desktop->screenshot(QStringLiteral(QUILLBOX_SCREENSHOTS "/menu-100-long-end.png")));
    m_run->keys({QStringLiteral("Return")});
    QVERIFY(m_run->waitForCalls(1));
    QCOMPARE(m_run->calls().at(0), (QStringList{QStringLiteral("xdg-open"), lastFile()}));

    menus = openFiles();
    QCOMPARE(menus.size(), 2);
    // End followed by Home lands back on the first entry, Archive 0. The Return earlier in this
    // test already recorded one call, so this call is read at index 1.
    m_run->keys({QStringLiteral("End"), QStringLiteral("Home"), QStringLiteral("Return")});
    QVERIFY(m_run->waitForCalls(2));
    QCOMPARE(m_run->calls().at(1),
             (QStringList{QStringLiteral("xdg-open"),
                          QStringLiteral("/home/someone/Documents/Projects/Archive 0/Reports and letters/"
                                         "summary of the year.txt")}));
}

QTEST_GUILESS_MAIN(TestE2ELongMenu)
#include "tst_e2e_longmenu.moc"
