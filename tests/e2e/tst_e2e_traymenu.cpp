/*
 * Drives the tray icon and its menu with the mouse and keyboard through xdotool on a fresh X
 * desktop. Each test writes a settings file from options() plus two folder entries and two file
 * entries, starts the program with startWith, then clicks or types its way through the menu. The
 * key sequences count on that entry order. What the program launches is read back from
 * m_run->calls(), what it shows from its windows and messages. cleanup runs after every test and
 * fails it if the hostile folder name's commands ever ran.
 */
#include "Desktop.h"
#include "DesktopCase.h"
#include "Processes.h"
#include "QuillboxRun.h"

#include "common/ScreenshotsOnly.h"
#include "common/Title.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>

namespace {

// A folder whose name would run commands if it ever met a shell.
const QString HostileFolderName = QStringLiteral("with space \"quoted\" $(touch pwned); `touch pwned` zoë");

// Builds the [Misc] section with every confirmation on and the five effect values pasted in as
// given; options("1","0","0","0","1") turns on icons only, with BackgroundNumber=1.
QByteArray options(const QByteArray &icon, const QByteArray &bold, const QByteArray &button,
                   const QByteArray &background, const QByteArray &number)
{
    return "[Misc]\nDeleteConfirmation=1\nSaveConfirmation=1\nExitConfirmation=1\nIconEffect=" + icon
        + "\nBoldEffect=" + bold + "\nButtonEffect=" + button + "\nBackgroundEffect=" + background
        + "\nBackgroundNumber=" + number + "\n";
}

} // namespace

// The tray icon and its menu, driven with the real mouse and keyboard.
class TestE2ETrayMenu : public QObject, private DesktopCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void iconShowsItsTip();
    void menuOpensOnReleaseNotOnPress();
    void rightClickOpensTheMenu();
    void doubleClickOpensOneMenuAndChoosesNothing();
    void choosingEntriesOpensThemWithTheExactPath();
    void executableFileEntryIsStarted();
    void screenSaverIsStartedOrReportedMissing();
    void menuScreenshots_data();
    void menuScreenshots();

private:
    // Starts the program on a file with the given options and the entries
    // the tests choose from.
    void startWith(const QByteArray &misc);

    // Paths of the entries, all under the run's folder, set anew in init for every test.
    QString m_folder;
    QString m_document;
    QString m_tool;
};

void TestE2ETrayMenu::init()
{
    QVERIFY2(startDesktop(), qPrintable(m_desktop->error()));
    m_run = std::make_unique<QuillboxRun>(*m_desktop);
    // The folder's name, with quotes, $() and backticks, is created as is; choosing it must hand
    // over exactly this path.
    m_folder = m_run->directory() + QLatin1Char('/') + HostileFolderName;
    m_document = m_run->directory() + QStringLiteral("/My Document.txt");
    m_tool = m_run->directory() + QStringLiteral("/tool.sh");
    QDir().mkpath(m_folder);
    QFile tool(m_tool);
    QVERIFY(tool.open(QIODevice::WriteOnly));
    // The script marks its run with a file next to itself, found through $0, whatever folder it is
    // started in.
    tool.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/tool-ran\"\n");
    tool.close();
    // Only the owner may read, write and run it; the execute bit lets it be started as a program.
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestE2ETrayMenu::cleanup()
{
    // The check follows every test, so any test in which the hostile name's commands ran fails
    // here.
    StopHard(m_quillbox);
    QVERIFY2(!QFile::exists(m_run->directory() + QStringLiteral("/pwned")), "a path reached a shell");
    stopDesktop();
}

void TestE2ETrayMenu::startWith(const QByteArray &misc)
{
    // Order matters to the key sequences: Folders holds the odd folder then the root, Files the
    // document then the tool. So Down, Right, Return picks the odd folder, and Down, Down, Right,
    // Down, Return the tool.
    m_run->writeIni(misc + "[Folders]\nFolder0Path=" + m_folder.toUtf8() + "\nFolder0Desc=Odd folder\n"
                    + "Folder1Path=/\nFolder1Desc=Root\n" + "[Files]\nFile0Path=" + m_document.toUtf8()
                    + "\nFile0Desc=Document\n" + "File1Path=" + m_tool.toUtf8() + "\nFile1Desc=Tool\n");
    m_run->start(m_quillbox);
    QVERIFY(!m_run->waitForIcon().isEmpty());
}

void TestE2ETrayMenu::iconShowsItsTip()
{
    startWith(options("1", "0", "0", "0", "1"));
    // The pointer rests on the icon's centre without a click, so only a tip can appear.
    const QRect icon = m_desktop->geometry(m_run->waitForIcon());
    m_desktop->tool(
        QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(icon.center().x()), QString::number(icon.center().y())});
    QString tip;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const QString &window : m_desktop->visibleWindows(QStringLiteral("[Qq]uillbox"))) {
                if (m_desktop->windowType(window) == QLatin1String("TOOLTIP"))
                    tip = window;
            }
            return !tip.isEmpty();
        }(),
        10000);
    m_desktop->screenshot(QStringLiteral(QUILLBOX_SCREENSHOTS "/tray-tip.png"));
    // Hovering alone opens no menu.
    QVERIFY(m_run->openMenus().isEmpty());
}

void TestE2ETrayMenu::menuOpensOnReleaseNotOnPress()
{
    startWith(options("1", "0", "0", "0", "1"));
    const QRect icon = m_desktop->geometry(m_run->waitForIcon());
    // Press and hold button 1 on the icon, without releasing it.
    m_desktop->tool(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(icon.center().x()),
                     QString::number(icon.center().y()), QStringLiteral("mousedown"), QStringLiteral("1")});
    // Held down, the button opens nothing.
    QVERIFY(m_run->waitForMenu(1500).isEmpty());
    m_desktop->tool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
    // The release opens the menu, and only one.
    QVERIFY(!m_run->waitForMenu().isEmpty());
    QCOMPARE(m_run->openMenus().size(), 1);
    QVERIFY(m_run->closeMenus());
    // Closing the menu chooses nothing, so nothing is launched.
    QVERIFY(m_run->calls().isEmpty());
}

void TestE2ETrayMenu::rightClickOpensTheMenu()
{
    startWith(options("1", "0", "0", "0", "1"));
    // Button 3 is the right button.
    QVERIFY(!m_run->clickForMenu(QStringLiteral("3")).isEmpty());
    QVERIFY(m_run->closeMenus());
    // And again: the callback is free once the menu has closed.
    QVERIFY(!m_run->clickForMenu(QStringLiteral("1")).isEmpty());
    QVERIFY(m_run->closeMenus());
}

void TestE2ETrayMenu::doubleClickOpensOneMenuAndChoosesNothing()
{
    startWith(options("1", "0", "0", "0", "1"));
    // Two clicks 80 milliseconds apart, a double click.
    m_run->clickIcon(
        QStringLiteral("1"),
        {QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80")});
    QVERIFY(!m_run->waitForMenu().isEmpty());
    // A second menu or a chosen command would show within a second.
    QVERIFY(
        Holds([&] { return m_run->openMenus().size() == 1 && m_run->calls().isEmpty() && m_run->messages().isEmpty(); },
              1000));
    // The program is still running after the double click.
    QCOMPARE(m_quillbox.state(), QProcess::Running);
    QVERIFY(m_run->closeMenus());
}

void TestE2ETrayMenu::choosingEntriesOpensThemWithTheExactPath()
{
    startWith(options("1", "0", "0", "0", "1"));
    QVERIFY(!m_run->clickForMenu(QStringLiteral("1")).isEmpty());
    m_run->keys({QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Return")});
    QVERIFY(m_run->waitForCalls(1));
    // xdg-open gets the odd folder as one argument, exactly, quotes and all.
    QCOMPARE(m_run->calls().at(0), (QStringList{QStringLiteral("xdg-open"), m_folder}));
    // The icon is still there before the second round.
    QVERIFY(m_run->waitForIcon().size());

    QVERIFY(!m_run->clickForMenu(QStringLiteral("1")).isEmpty());
    // Two Downs reach Files; Right opens it and its first entry is the document.
    m_run->keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Return")});
    QVERIFY(m_run->waitForCalls(2));
    QCOMPARE(m_run->calls().at(1), (QStringList{QStringLiteral("xdg-open"), m_document}));
}

void TestE2ETrayMenu::executableFileEntryIsStarted()
{
    startWith(options("1", "0", "0", "0", "1"));
    QVERIFY(!m_run->clickForMenu(QStringLiteral("1")).isEmpty());
    m_run->keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Down"),
                 QStringLiteral("Return")});
    // The marker appears only when the script itself ran, and no command shows in calls().
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_run->directory() + QStringLiteral("/tool-ran")), 10000);
    QVERIFY(m_run->calls().isEmpty());
}

void TestE2ETrayMenu::screenSaverIsStartedOrReportedMissing()
{
    startWith(options("1", "0", "0", "0", "1"));
    const QStringList toScreenSaver{QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                                    QStringLiteral("Return")};
    QVERIFY(!m_run->clickForMenu(QStringLiteral("1")).isEmpty());
    m_run->keys(toScreenSaver);
    QVERIFY(m_run->waitForCalls(1));
    // With a screen saver present, the entry calls xdg-screensaver activate.
    QCOMPARE(m_run->calls().at(0), (QStringList{QStringLiteral("xdg-screensaver"), QStringLiteral("activate")}));

    // Without one, the same keys bring up a warning box instead; once it is answered no window
    // remains and calls() still holds only the first call.
    m_run->removeScreenSaver();
    QVERIFY(!m_run->clickForMenu(QStringLiteral("1")).isEmpty());
    m_run->keys(toScreenSaver);
    QVERIFY(m_run->answerMessage(QStringLiteral("exclamation\t" QUILLBOX_TITLE "\tNo screen saver installed !")));
    QVERIFY(m_run->waitForNoWindow());
    QCOMPARE(m_run->calls().size(), 1);
    QCOMPARE(m_quillbox.state(), QProcess::Running);
}

void TestE2ETrayMenu::menuScreenshots_data()
{
    QTest::addColumn<QByteArray>("misc");
    // Each row turns on one effect or picks one background; "all" turns every effect on, with
    // background 3.
    QTest::newRow("plain") << options("0", "0", "0", "0", "1");
    QTest::newRow("icons") << options("1", "0", "0", "0", "1");
    QTest::newRow("bold") << options("0", "1", "0", "0", "1");
    QTest::newRow("button") << options("0", "0", "1", "0", "1");
    QTest::newRow("background1") << options("0", "0", "0", "1", "1");
    QTest::newRow("background2") << options("0", "0", "0", "1", "2");
    QTest::newRow("background3") << options("0", "0", "0", "1", "3");
    QTest::newRow("all") << options("1", "1", "1", "1", "3");
}

void TestE2ETrayMenu::menuScreenshots()
{
    // Runs only when screenshots are asked for.
    QUILLBOX_SCREENSHOTS_ONLY();
    QFETCH(QByteArray, misc);
    startWith(misc);
    QVERIFY(!m_run->clickForMenu(QStringLiteral("1")).isEmpty());
    m_run->keys({QStringLiteral("Down"), QStringLiteral("Right")});
    // The top menu and the Folders submenu are both open.
    QTRY_COMPARE_WITH_TIMEOUT(m_run->openMenus().size(), 2, 5000);
    // Named by the row, so the background2 row gives menu-background2.png.
    QVERIFY(m_desktop->screenshot(
        QStringLiteral(QUILLBOX_SCREENSHOTS "/menu-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()))));
    QVERIFY(m_run->closeMenus());
}

QTEST_GUILESS_MAIN(TestE2ETrayMenu)
#include "tst_e2e_traymenu.moc"
