/*
 * End-to-end tests of the windows the tray menu opens, driven with the real mouse and keyboard on
 * a desktop that DesktopCase starts before each test and stops after it. Each test gets a new
 * QuillboxRun bound to that desktop. Through it a test starts the program, sends keys and clicks,
 * reads back the ini file, and checks the message boxes and external calls it recorded. The
 * private helpers only warn and return false or an empty name on failure, so the QVERIFY in the
 * test slot is what fails the test.
 */
#include "Desktop.h"
#include "DesktopCase.h"
#include "Processes.h"
#include "QuillboxRun.h"

#include "ScreenshotPath.h"
#include "common/Title.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <cstring>

namespace {

// Recorded messages are compared as whole lines of kind, title and text joined by tabs. These two
// lines are the questions asked before saving and before exiting.
const QString SaveQuestion = QStringLiteral("question\t" QUILLBOX_TITLE "\tDo you want to save your changes ?");
const QString ExitQuestion = QStringLiteral("question\t" QUILLBOX_TITLE "\tAre you sure you want to exit ?");

} // namespace

// The windows the menu opens, used with the real mouse and keyboard.
class TestE2EWindows : public QObject, private DesktopCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void configurationCancelKeepsTheFileAndOkSavesIt();
    void okThatCannotSaveSaysWhyAndKeepsTheWindow();
    void trayClicksDoNothingWhileAWindowIsOpen();
    void aboutBoxOpensTheMailLink();
    void exitAsksWhenConfigured();
    void exitWithoutQuestionEndsAtOnce();
    void uncheckedExitQuestionComesBackAfterCancel();
    void folderAddedInTheDialogOpensFromTheMenu();

private:
    // Each helper returns false, having said why, when a step failed.
    bool start(const QByteArray &ini = QByteArray());
    // Opens the tray menu and presses a menu item's access key.
    bool chooseFromMenu(const QString &key);
    // The configuration window, once it shows and is drawn.
    QString waitForConfiguration();
    // Presses keys in window and waits until it shows their effect.
    bool pressAndSeeChange(const QString &window, const QStringList &keys);
};

// The desktop is started before the QuillboxRun is made, because the run is built from it.
void TestE2EWindows::init()
{
    QVERIFY2(startDesktop(), qPrintable(m_desktop->error()));
    m_run = std::make_unique<QuillboxRun>(*m_desktop);
}

void TestE2EWindows::cleanup() { stopDesktop(); }

// The ini is written before the program starts, so the program reads it at launch. An empty ini
// skips writeIni and leaves the file as the run provides it.
bool TestE2EWindows::start(const QByteArray &ini)
{
    if (!ini.isEmpty())
        m_run->writeIni(ini);
    m_run->start(m_quillbox);
    if (m_run->waitForIcon().isEmpty()) {
        qWarning("the icon never showed");
        return false;
    }
    return true;
}

bool TestE2EWindows::chooseFromMenu(const QString &key)
{
    // clickForMenu gives the menu it saw open, or an empty name when none opened, and that empty
    // name is the case rejected here.
    if (m_run->clickForMenu(QStringLiteral("1")).isEmpty()) {
        qWarning("the menu never opened");
        return false;
    }
    m_run->keys({key});
    return true;
}

// The window is returned even when it never settles, with only a warning. Callers check it only
// for emptiness.
QString TestE2EWindows::waitForConfiguration()
{
    const QString window = m_run->waitForWindow();
    if (!window.isEmpty() && !m_desktop->waitUntilDrawn(window))
        qWarning("the configuration window never settled");
    return window;
}

// The window's image is taken before the keys are sent. If that image is empty, the result is
// false even though the keys were still sent, because there is nothing to compare against.
// Otherwise it waits up to 10 s for any difference.
bool TestE2EWindows::pressAndSeeChange(const QString &window, const QStringList &keys)
{
    const QByteArray before = m_desktop->windowImage(window);
    m_run->keys(keys);
    return !before.isEmpty() && WaitFor([&] { return m_desktop->windowImage(window) != before; }, 10000);
}

void TestE2EWindows::configurationCancelKeepsTheFileAndOkSavesIt()
{
    QVERIFY(start());
    const QByteArray stored = m_run->iniBytes();
    // The modification time is kept as well as the bytes, so a rewrite with identical content
    // would also fail the check after Cancel.
    const QDateTime modified = QFileInfo(m_run->iniPath()).lastModified();

    QVERIFY(chooseFromMenu(QStringLiteral("c")));
    const QString window = waitForConfiguration();
    QVERIFY(!window.isEmpty());
    QVERIFY(m_desktop->screenshot(ScreenshotPath(QStringLiteral("window-configuration-folders"))));
    QVERIFY(pressAndSeeChange(window, {QStringLiteral("alt+i")}));
    QVERIFY(m_desktop->screenshot(ScreenshotPath(QStringLiteral("window-configuration-files"))));
    QVERIFY(pressAndSeeChange(window, {QStringLiteral("alt+m")}));
    QVERIFY(m_desktop->screenshot(ScreenshotPath(QStringLiteral("window-configuration-misc"))));

    // Change an option, then Cancel: nothing is written.
    m_run->keys({QStringLiteral("alt+d"), QStringLiteral("alt+c")});
    QVERIFY(m_run->waitForNoWindow());
    QCOMPARE(m_run->iniBytes(), stored);
    QCOMPARE(QFileInfo(m_run->iniPath()).lastModified(), modified);

    // The same change with OK, confirmed: the file changes.
    QVERIFY(chooseFromMenu(QStringLiteral("c")));
    QVERIFY(!waitForConfiguration().isEmpty());
    m_run->keys({QStringLiteral("alt+m"), QStringLiteral("alt+d"), QStringLiteral("alt+o")});
    QVERIFY(m_run->answerMessage(SaveQuestion, QStringLiteral("Return")));
    QVERIFY(m_run->waitForNoWindow());
    // Polled for up to 5 s, because the file may be written after the window has already closed.
    QTRY_VERIFY_WITH_TIMEOUT(m_run->iniBytes().contains("DeleteConfirmation=0\n"), 5000);
    QCOMPARE(m_run->messages(), QStringList{SaveQuestion});
}

void TestE2EWindows::okThatCannotSaveSaysWhyAndKeepsTheWindow()
{
    start();
    const QByteArray stored = m_run->iniBytes();
    // The ini is made read-only for everyone, so the save fails with EACCES, whose text the
    // expected message at 245 is built from.
    QVERIFY(QFile::setPermissions(m_run->iniPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    chooseFromMenu(QStringLiteral("c"));
    const QString configuration = waitForConfiguration();
    QVERIFY(!configuration.isEmpty());
    // A box is noted before it shows: wait until it is the newest window,
    // so that the key reaches it and not the window under it.
    const auto answerBoxOver = [&](const QString &line, const QString &key) {
        QTRY_VERIFY_WITH_TIMEOUT(m_run->messages().contains(line), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_run->waitForWindow() != configuration, 10000);
        // Only the error box is captured. The save question gets no screenshot.
        if (line != SaveQuestion)
            QVERIFY(m_desktop->screenshot(ScreenshotPath(QStringLiteral("message-could-not-save"))));
        m_run->keys({key});
    };
    m_run->keys({QStringLiteral("alt+m"), QStringLiteral("alt+d"), QStringLiteral("alt+o")});
    answerBoxOver(SaveQuestion, QStringLiteral("Return"));
    // The expected text ends with strerror(EACCES), decoded as local 8-bit text, then a period, so
    // it follows the system's language just as the program's box would.
    const QString couldNotSave =
        QStringLiteral("exclamation\t" QUILLBOX_TITLE "\tThe configuration could not be saved: ")
        + QString::fromLocal8Bit(std::strerror(EACCES)) + QLatin1Char('.');
    answerBoxOver(couldNotSave, QStringLiteral("Return"));

    // The window is still there, with the change: Cancel closes it, and
    // the file never changed.
    QTRY_COMPARE_WITH_TIMEOUT(m_run->waitForWindow(), configuration, 10000);
    QVERIFY(m_desktop->screenshot(ScreenshotPath(QStringLiteral("window-after-failed-save"))));
    m_run->keys({QStringLiteral("alt+c")});
    QVERIFY(m_run->waitForNoWindow());
    QCOMPARE(m_run->iniBytes(), stored);
    // Exactly these two boxes, in this order: the question and then the error. Nothing else was
    // shown.
    QCOMPARE(m_run->messages(), (QStringList{SaveQuestion, couldNotSave}));
}

void TestE2EWindows::trayClicksDoNothingWhileAWindowIsOpen()
{
    QVERIFY(start());
    QVERIFY(chooseFromMenu(QStringLiteral("c")));
    const QString window = waitForConfiguration();
    QVERIFY(!window.isEmpty());
    // The icon is clicked with buttons 1 and 3 while the configuration window is open. Neither
    // click may open a menu.
    m_run->clickIcon(QStringLiteral("1"));
    m_run->clickIcon(QStringLiteral("3"));
    // Once the window has shown a key pressed after the clicks, the clicks
    // have reached the program; a menu gets a second more to show anyway.
    QVERIFY(pressAndSeeChange(window, {QStringLiteral("alt+m")}));
    QVERIFY(m_run->waitForMenu(1000).isEmpty());

    m_run->waitForWindow();
    m_run->keys({QStringLiteral("alt+c")});
    QVERIFY(m_run->waitForNoWindow());
    // Once the window has closed, a click opens the menu again, so clicks were ignored only while
    // the window was open.
    QVERIFY(!m_run->clickForMenu(QStringLiteral("1")).isEmpty());
    QVERIFY(m_run->closeMenus());
}

void TestE2EWindows::aboutBoxOpensTheMailLink()
{
    QVERIFY(start());
    QVERIFY(chooseFromMenu(QStringLiteral("a")));
    const QString about = m_run->waitForWindow();
    QVERIFY(!about.isEmpty());
    QVERIFY(m_desktop->waitUntilDrawn(about));
    QVERIFY(m_desktop->screenshot(ScreenshotPath(QStringLiteral("window-about"))));

    // The mail link, centred in the box, 150 pixels down.
    const QRect area = m_desktop->geometry(about);
    // The click position is absolute: the box's left edge plus half its width, and its top plus
    // 158. For example, a box at (300, 200) that is 400 wide is clicked at (500, 358).
    m_desktop->tool(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(area.x() + area.width() / 2),
                     QString::number(area.y() + 158), QStringLiteral("click"), QStringLiteral("1")});
    QVERIFY(m_run->waitForCalls(1));
    // The first recorded call must be xdg-open with a mailto link whose subject is the program's
    // title.
    QCOMPARE(m_run->calls().at(0),
             (QStringList{QStringLiteral("xdg-open"),
                          QStringLiteral("mailto:quillbox@example.org?subject=" QUILLBOX_TITLE)}));
    // The box stays open until OK.
    QCOMPARE(m_run->waitForWindow(), about);
    m_run->keys({QStringLiteral("alt+o")});
    QVERIFY(m_run->waitForNoWindow());
}

void TestE2EWindows::exitAsksWhenConfigured()
{
    QVERIFY(start());
    QVERIFY(chooseFromMenu(QStringLiteral("x")));
    // Escape declines the exit, so the process keeps running and the icon remains.
    QVERIFY(m_run->answerMessage(ExitQuestion, QStringLiteral("Escape")));
    QVERIFY(m_run->waitForNoWindow());
    QCOMPARE(m_quillbox.state(), QProcess::Running);
    QVERIFY(!m_run->waitForIcon().isEmpty());

    QVERIFY(chooseFromMenu(QStringLiteral("x")));
    // This waits for the second exit question to be recorded before answering, so that Return
    // reaches the new box.
    QTRY_COMPARE_WITH_TIMEOUT(m_run->messages().size(), 2, 10000);
    QVERIFY(m_run->answerMessage(ExitQuestion, QStringLiteral("Return")));
    QVERIFY(m_quillbox.waitForFinished(10000));
    QCOMPARE(m_quillbox.exitCode(), 0);
    // After the exit, no icon may appear within half a second.
    QVERIFY(m_run->waitForIcon(500).isEmpty());
}

void TestE2EWindows::exitWithoutQuestionEndsAtOnce()
{
    // ExitConfirmation=0 in [Misc] makes Exit end the program with no question.
    QVERIFY(start("[Misc]\nExitConfirmation=0\n"));
    const QByteArray stored = m_run->iniBytes();
    QVERIFY(chooseFromMenu(QStringLiteral("x")));
    QVERIFY(m_quillbox.waitForFinished(10000));
    QCOMPARE(m_quillbox.exitCode(), 0);
    QVERIFY(m_run->messages().isEmpty());
    QVERIFY(m_run->waitForIcon(500).isEmpty());
    // Exiting does not rewrite the ini.
    QCOMPARE(m_run->iniBytes(), stored);
}

void TestE2EWindows::uncheckedExitQuestionComesBackAfterCancel()
{
    QVERIFY(start());
    QVERIFY(chooseFromMenu(QStringLiteral("c")));
    QVERIFY(!waitForConfiguration().isEmpty());
    m_run->keys({QStringLiteral("alt+m"), QStringLiteral("alt+e"), QStringLiteral("alt+c")});
    QVERIFY(m_run->waitForNoWindow());
    QVERIFY(chooseFromMenu(QStringLiteral("x")));
    QVERIFY(m_run->answerMessage(ExitQuestion, QStringLiteral("Escape")));
    QCOMPARE(m_quillbox.state(), QProcess::Running);
}

void TestE2EWindows::folderAddedInTheDialogOpensFromTheMenu()
{
    QVERIFY(start());
    const QString folder = m_run->directory() + QStringLiteral("/My Projects");
    QVERIFY(QDir().mkpath(folder));

    QVERIFY(chooseFromMenu(QStringLiteral("c")));
    QVERIFY(!waitForConfiguration().isEmpty());
    m_run->keys({QStringLiteral("alt+a")});
    // Add opens the definition dialog as a new window, and typing starts in its path field.
    QVERIFY(!m_run->waitForNewWindow().isEmpty());
    m_run->type(folder);
    // Two Tabs move from the path to the description field.
    m_run->keys({QStringLiteral("Tab"), QStringLiteral("Tab")});
    m_run->type(QStringLiteral("Projects"));
    QVERIFY(m_desktop->screenshot(ScreenshotPath(QStringLiteral("window-define"))));
    m_run->keys({QStringLiteral("alt+o")});
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->visibleWindows(QStringLiteral("[Qq]uillbox")).size(), 2, 10000);
    QVERIFY(m_desktop->screenshot(ScreenshotPath(QStringLiteral("window-configuration-added"))));
    m_run->waitForWindow();
    m_run->keys({QStringLiteral("alt+o")});
    QVERIFY(m_run->answerMessage(SaveQuestion, QStringLiteral("Return")));
    QVERIFY(m_run->waitForNoWindow());
    // The added folder is stored as the second folder entry.
    QTRY_VERIFY_WITH_TIMEOUT(m_run->iniBytes().contains("Folder2Desc=Projects\n"), 5000);

    // The third folder entry of the menu.
    QVERIFY(chooseFromMenu(QStringLiteral("Down")));
    // Right opens the submenu, and the two Downs move from its first entry to its third before
    // Return chooses it.
    m_run->keys({QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    QVERIFY(m_run->waitForCalls(1));
    QCOMPARE(m_run->calls().at(0), (QStringList{QStringLiteral("xdg-open"), folder}));
}

QTEST_GUILESS_MAIN(TestE2EWindows)
#include "tst_e2e_windows.moc"
