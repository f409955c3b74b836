#include "Desktop.h"
#include "Processes.h"
#include "QuillboxRun.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <cstring>

namespace {

const QString SaveQuestion = QStringLiteral("question\tQuillbox V2.1\tDo you want to save your changes ?");
const QString ExitQuestion = QStringLiteral("question\tQuillbox V2.1\tAre you sure you want to exit ?");

QString screenshotPath(const QString &name)
{
    return QStringLiteral(QUILLBOX_SCREENSHOTS "/") + name + QStringLiteral(".png");
}

} // namespace

// The windows the menu opens, used with the real mouse and keyboard.
class TestE2EWindows : public QObject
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
    void start(const QByteArray &ini = QByteArray());
    // Opens the tray menu and presses a menu item's access key.
    void chooseFromMenu(const QString &key);
    QString waitForConfiguration();

    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<QuillboxRun> m_run;
    QProcess m_quillbox;
};

void TestE2EWindows::init()
{
    m_desktop = std::make_unique<Desktop>();
    QVERIFY2(m_desktop->start(), qPrintable(m_desktop->error()));
    m_run = std::make_unique<QuillboxRun>(*m_desktop);
}

void TestE2EWindows::cleanup()
{
    StopHard(m_quillbox);
    m_run.reset();
    m_desktop.reset();
}

void TestE2EWindows::start(const QByteArray &ini)
{
    if (!ini.isEmpty())
        m_run->writeIni(ini);
    m_run->start(m_quillbox);
    QVERIFY(!m_run->waitForIcon().isEmpty());
}

void TestE2EWindows::chooseFromMenu(const QString &key)
{
    m_run->clickIcon(QStringLiteral("1"));
    QVERIFY(!m_run->waitForMenu().isEmpty());
    m_run->keys({key});
}

QString TestE2EWindows::waitForConfiguration()
{
    const QString window = m_run->waitForWindow();
    // The window opens on its first tab, with nothing yet to wait for.
    QTest::qWait(300);
    return window;
}

void TestE2EWindows::configurationCancelKeepsTheFileAndOkSavesIt()
{
    start();
    const QByteArray stored = m_run->iniBytes();
    const QDateTime modified = QFileInfo(m_run->iniPath()).lastModified();

    chooseFromMenu(QStringLiteral("c"));
    QVERIFY(!waitForConfiguration().isEmpty());
    QVERIFY(m_desktop->screenshot(screenshotPath(QStringLiteral("window-configuration-folders"))));
    m_run->keys({QStringLiteral("alt+i")});
    QTest::qWait(300);
    QVERIFY(m_desktop->screenshot(screenshotPath(QStringLiteral("window-configuration-files"))));
    m_run->keys({QStringLiteral("alt+m")});
    QTest::qWait(300);
    QVERIFY(m_desktop->screenshot(screenshotPath(QStringLiteral("window-configuration-misc"))));

    // Change an option, then Cancel: nothing is written.
    m_run->keys({QStringLiteral("alt+d"), QStringLiteral("alt+c")});
    QVERIFY(m_run->waitForNoWindow());
    QCOMPARE(m_run->iniBytes(), stored);
    QCOMPARE(QFileInfo(m_run->iniPath()).lastModified(), modified);

    // The same change with OK, confirmed: the file changes.
    chooseFromMenu(QStringLiteral("c"));
    QVERIFY(!waitForConfiguration().isEmpty());
    m_run->keys({QStringLiteral("alt+m"), QStringLiteral("alt+d"), QStringLiteral("alt+o")});
    QVERIFY(m_run->answerMessage(SaveQuestion, QStringLiteral("Return")));
    QVERIFY(m_run->waitForNoWindow());
    QTRY_VERIFY_WITH_TIMEOUT(m_run->iniBytes().contains("DeleteConfirmation=0\n"), 5000);
    QCOMPARE(m_run->messages(), QStringList{SaveQuestion});
}

void TestE2EWindows::okThatCannotSaveSaysWhyAndKeepsTheWindow()
{
    start();
    const QByteArray stored = m_run->iniBytes();
    QVERIFY(QFile::setPermissions(m_run->iniPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    chooseFromMenu(QStringLiteral("c"));
    const QString configuration = waitForConfiguration();
    QVERIFY(!configuration.isEmpty());
    // A box is noted before it shows: wait until it is the newest window,
    // so that the key reaches it and not the window under it.
    const auto answerBoxOver = [&](const QString &line, const QString &key) {
        QTRY_VERIFY_WITH_TIMEOUT(m_run->messages().contains(line), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_run->waitForWindow() != configuration, 10000);
        if (line != SaveQuestion)
            QVERIFY(m_desktop->screenshot(screenshotPath(QStringLiteral("message-could-not-save"))));
        m_run->keys({key});
    };
    m_run->keys({QStringLiteral("alt+m"), QStringLiteral("alt+d"), QStringLiteral("alt+o")});
    answerBoxOver(SaveQuestion, QStringLiteral("Return"));
    const QString couldNotSave = QStringLiteral("exclamation\tQuillbox V2.1\tThe configuration could not be saved: ")
        + QString::fromLocal8Bit(std::strerror(EACCES)) + QLatin1Char('.');
    answerBoxOver(couldNotSave, QStringLiteral("Return"));

    // The window is still there, with the change: Cancel closes it, and
    // the file never changed.
    QTRY_COMPARE_WITH_TIMEOUT(m_run->waitForWindow(), configuration, 10000);
    QVERIFY(m_desktop->screenshot(screenshotPath(QStringLiteral("window-after-failed-save"))));
    m_run->keys({QStringLiteral("alt+c")});
    QVERIFY(m_run->waitForNoWindow());
    QCOMPARE(m_run->iniBytes(), stored);
    QCOMPARE(m_run->messages(), (QStringList{SaveQuestion, couldNotSave}));
}

void TestE2EWindows::trayClicksDoNothingWhileAWindowIsOpen()
{
    start();
    chooseFromMenu(QStringLiteral("c"));
    QVERIFY(!waitForConfiguration().isEmpty());
    m_run->clickIcon(QStringLiteral("1"));
    m_run->clickIcon(QStringLiteral("3"));
    QVERIFY(m_run->waitForMenu(1500).isEmpty());

    m_run->waitForWindow();
    m_run->keys({QStringLiteral("alt+c")});
    QVERIFY(m_run->waitForNoWindow());
    m_run->clickIcon(QStringLiteral("1"));
    QVERIFY(!m_run->waitForMenu().isEmpty());
    QVERIFY(m_run->closeMenus());
}

void TestE2EWindows::aboutBoxOpensTheMailLink()
{
    start();
    chooseFromMenu(QStringLiteral("a"));
    const QString about = m_run->waitForWindow();
    QVERIFY(!about.isEmpty());
    QVERIFY(m_desktop->screenshot(screenshotPath(QStringLiteral("window-about"))));

    // The mail link, centred in the box, 150 pixels down.
    const QRect area = m_desktop->geometry(about);
    m_desktop->tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(area.x() + area.width() / 2),
                                                QString::number(area.y() + 158), QStringLiteral("click"),
                                                QStringLiteral("1")});
    QVERIFY(m_run->waitForCalls(1));
    QCOMPARE(m_run->calls().at(0), (QStringList{QStringLiteral("xdg-open"),
                                                QStringLiteral("mailto:quillbox@example.org?subject=Quillbox V2.1")}));
    // The box stays open until OK.
    QCOMPARE(m_run->waitForWindow(), about);
    m_run->keys({QStringLiteral("alt+o")});
    QVERIFY(m_run->waitForNoWindow());
}

void TestE2EWindows::exitAsksWhenConfigured()
{
    start();
    chooseFromMenu(QStringLiteral("x"));
    QVERIFY(m_run->answerMessage(ExitQuestion, QStringLiteral("Escape")));
    QVERIFY(m_run->waitForNoWindow());
    QCOMPARE(m_quillbox.state(), QProcess::Running);
    QVERIFY(!m_run->waitForIcon().isEmpty());

    chooseFromMenu(QStringLiteral("x"));
    QTRY_COMPARE_WITH_TIMEOUT(m_run->messages().size(), 2, 10000);
    QVERIFY(m_run->answerMessage(ExitQuestion, QStringLiteral("Return")));
    QVERIFY(m_quillbox.waitForFinished(10000));
    QCOMPARE(m_quillbox.exitCode(), 0);
    QVERIFY(m_run->waitForIcon(500).isEmpty());
}

void TestE2EWindows::exitWithoutQuestionEndsAtOnce()
{
    start("[Misc]\nExitConfirmation=0\n");
    const QByteArray stored = m_run->iniBytes();
    chooseFromMenu(QStringLiteral("x"));
    QVERIFY(m_quillbox.waitForFinished(10000));
    QCOMPARE(m_quillbox.exitCode(), 0);
    QVERIFY(m_run->messages().isEmpty());
    QVERIFY(m_run->waitForIcon(500).isEmpty());
    QCOMPARE(m_run->iniBytes(), stored);
}

void TestE2EWindows::uncheckedExitQuestionComesBackAfterCancel()
{
    start();
    chooseFromMenu(QStringLiteral("c"));
    QVERIFY(!waitForConfiguration().isEmpty());
    m_run->keys({QStringLiteral("alt+m"), QStringLiteral("alt+e"), QStringLiteral("alt+c")});
    QVERIFY(m_run->waitForNoWindow());
    chooseFromMenu(QStringLiteral("x"));
    QVERIFY(m_run->answerMessage(ExitQuestion, QStringLiteral("Escape")));
    QCOMPARE(m_quillbox.state(), QProcess::Running);
}

void TestE2EWindows::folderAddedInTheDialogOpensFromTheMenu()
{
    start();
    const QString folder = m_run->directory() + QStringLiteral("/My Projects");
    QVERIFY(QDir().mkpath(folder));

    chooseFromMenu(QStringLiteral("c"));
    QVERIFY(!waitForConfiguration().isEmpty());
    m_run->keys({QStringLiteral("alt+a")});
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->visibleWindows(QStringLiteral("[Qq]uillbox")).size(), 3, 10000);
    m_run->waitForWindow();
    QTest::qWait(300);
    m_run->type(folder);
    m_run->keys({QStringLiteral("Tab"), QStringLiteral("Tab")});
    m_run->type(QStringLiteral("Projects"));
    QVERIFY(m_desktop->screenshot(screenshotPath(QStringLiteral("window-define"))));
    m_run->keys({QStringLiteral("alt+o")});
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->visibleWindows(QStringLiteral("[Qq]uillbox")).size(), 2, 10000);
    QVERIFY(m_desktop->screenshot(screenshotPath(QStringLiteral("window-configuration-added"))));
    m_run->waitForWindow();
    m_run->keys({QStringLiteral("alt+o")});
    QVERIFY(m_run->answerMessage(SaveQuestion, QStringLiteral("Return")));
    QVERIFY(m_run->waitForNoWindow());
    QTRY_VERIFY_WITH_TIMEOUT(m_run->iniBytes().contains("Folder2Desc=Projects\n"), 5000);

    // The third folder entry of the menu.
    chooseFromMenu(QStringLiteral("Down"));
    m_run->keys({QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    QVERIFY(m_run->waitForCalls(1));
    QCOMPARE(m_run->calls().at(0), (QStringList{QStringLiteral("xdg-open"), folder}));
}

QTEST_GUILESS_MAIN(TestE2EWindows)
#include "tst_e2e_windows.moc"
