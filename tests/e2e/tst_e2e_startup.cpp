/*
 * Starts the real executable on a fresh X desktop for each test function and checks what a start
 * leaves behind. A first start writes the default settings. A second copy gets a message box and a
 * clean exit while the first keeps running with its file untouched. A start works after a copy
 * stopped with StopHard, and with a read-only settings folder or an ini that is a FIFO or a
 * folder. QuillboxRun starts each process and reports its icon, messages and ini, while init and
 * cleanup bring the desktop up and down around every case.
 */
#include "Desktop.h"
#include "DesktopCase.h"
#include "Processes.h"
#include "QuillboxRun.h"

#include "common/BrokenIni.h"
#include "common/DefaultIni.h"
#include "common/Title.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <csignal>

namespace {

// A message as run.messages() lists it: kind, title and text joined by tabs; the second copy must
// report exactly this one and nothing else.
const QString AlreadyRunning = QStringLiteral("critical\t" QUILLBOX_TITLE "\tThe application is already running !");

// The program runs in our working folder.
QString tempDirectoryOf(const QProcessEnvironment &environment)
{
    // TMPDIR as the desktop hands it to the program; when it is unset, empty or not a folder, /tmp
    // is what the defaults are compared with.
    const QFileInfo dir(environment.value(QStringLiteral("TMPDIR")));
    if (dir.filePath().isEmpty() || !dir.isDir())
        return QStringLiteral("/tmp");
    // cleanPath drops a trailing slash and dot segments, so a TMPDIR of "/var/tmp/" compares as
    // "/var/tmp".
    return QDir::cleanPath(dir.absoluteFilePath());
}

} // namespace

// The real executable on a real X desktop with a tray host.
class TestE2EStartUp : public QObject, private DesktopCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstStartWritesTheDefaults();
    void secondStartSaysAlreadyRunningAndLeavesTheFirstAlone();
    void startAfterAKilledCopySucceeds();
    void readOnlyFolderStillStarts();
    void unreadableIniNeverHoldsUpStartUp_data();
    void unreadableIniNeverHoldsUpStartUp();
};

// Every test function gets a desktop of its own, so no copy of the program and no window from an
// earlier case is still around.
void TestE2EStartUp::init() { QVERIFY2(startDesktop(), qPrintable(m_desktop->error())); }

void TestE2EStartUp::cleanup() { stopDesktop(); }

void TestE2EStartUp::firstStartWritesTheDefaults()
{
    QuillboxRun run(*m_desktop);
    QProcess quillbox;
    run.start(quillbox);
    QVERIFY(!run.waitForIcon().isEmpty());

    // The whole file, byte for byte, against the defaults built from "/" and the temp folder.
    QCOMPARE(run.iniBytes(), DefaultIniFile(QStringLiteral("/"), tempDirectoryOf(m_desktop->environment())));
    // Nothing but the icon shows.
    for (const QString &window : m_desktop->visibleWindows(QStringLiteral("[Qq]uillbox")))
        QVERIFY2(!m_desktop->isTopLevel(window), qPrintable(m_desktop->windowType(window)));
    QVERIFY(run.messages().isEmpty());
    m_desktop->screenshot(QStringLiteral(QUILLBOX_SCREENSHOTS "/tray-icon.png"));
    StopHard(quillbox);
}

void TestE2EStartUp::secondStartSaysAlreadyRunningAndLeavesTheFirstAlone()
{
    QuillboxRun run(*m_desktop);
    QProcess first;
    run.start(first);
    const QString icon = run.waitForIcon();
    QVERIFY(!icon.isEmpty());
    // Both bytes and modification time are kept: a rewrite with the very same content would still
    // change the time.
    const QByteArray iniBefore = run.iniBytes();
    const QDateTime modifiedBefore = QFileInfo(run.iniPath()).lastModified();

    QProcess second;
    run.start(second);
    // Up to 20 seconds for the second copy to report, and then exactly one message.
    QTRY_COMPARE_WITH_TIMEOUT(run.messages(), QStringList{AlreadyRunning}, 20000);
    QString box;
    // The box is the visible window named exactly the title; the anchored pattern keeps longer
    // names out, and box is reassigned on every retry.
    QTRY_VERIFY_WITH_TIMEOUT(!(box = m_desktop
                                         ->tool(QStringLiteral("xdotool"),
                                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--name"), QStringLiteral("^" QUILLBOX_TITLE "$")})
                                         .trimmed())
                                  .isEmpty(),
                             10000);
    m_desktop->screenshot(QStringLiteral(QUILLBOX_SCREENSHOTS "/already-running.png"));
    // --sync waits until the box has the focus, so Return reaches it and not whatever had the
    // focus before.
    m_desktop->tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    m_desktop->tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    // Dismissing the box ends the second copy, with a normal exit and code 0.
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    // The first copy still runs with the same icon window, its file unchanged in content and time,
    // and no message beyond the second copy's one.
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(run.waitForIcon(), icon);
    QCOMPARE(run.iniBytes(), iniBefore);
    QCOMPARE(QFileInfo(run.iniPath()).lastModified(), modifiedBefore);
    QCOMPARE(run.messages().size(), 1);
    StopHard(first);
}

void TestE2EStartUp::startAfterAKilledCopySucceeds()
{
    QuillboxRun run(*m_desktop);
    QProcess first;
    run.start(first);
    QVERIFY(!run.waitForIcon().isEmpty());
    StopHard(first);

    QProcess next;
    run.start(next);
    QVERIFY(!run.waitForIcon().isEmpty());
    QCOMPARE(next.state(), QProcess::Running);
    QVERIFY(run.messages().isEmpty());
    StopHard(next);
}

void TestE2EStartUp::readOnlyFolderStillStarts()
{
    QuillboxRun run(*m_desktop);
    // A file with a comment, a non-numeric value and a lone Path key; whatever the program makes
    // of it, it must stay byte for byte as written.
    const QByteArray partial("; kept as it is\n[Misc]\nIconEffect=yes\n[Folders]\nFolder3Path=/half\n");
    run.writeIni(partial);
    // No write bit on the folder for anyone, so nothing can be created, renamed or removed in it,
    // while the ini itself stays writable.
    const QFile::Permissions readOnly =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(run.directory(), readOnly));
    QVERIFY(QFile::setPermissions(
        run.iniPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther));

    // As an ordinary user: root may write into any folder.
    const int nobody = 65534;
    QProcess quillbox;
    run.start(quillbox, nobody);
    QVERIFY(!run.waitForIcon().isEmpty());
    QCOMPARE(quillbox.state(), QProcess::Running);
    // Even so, the file is left exactly as it was.
    QCOMPARE(run.iniBytes(), partial);
    StopHard(quillbox);
}

void TestE2EStartUp::unreadableIniNeverHoldsUpStartUp_data()
{
    // IniTrouble goes in as an int and is cast back when the row is fetched.
    QTest::addColumn<int>("trouble");
    QTest::newRow("FIFO") << int(IniTrouble::Fifo);
    QTest::newRow("folder") << int(IniTrouble::Folder);
}

// Nothing is opened that could block, and nothing is written over what
// could not be read.
void TestE2EStartUp::unreadableIniNeverHoldsUpStartUp()
{
    QFETCH(int, trouble);
    QuillboxRun run(*m_desktop);
    // Turns the ini's path into a FIFO or a folder; state() is taken before the start and compared
    // after it.
    const BrokenIni broken(IniTrouble(trouble), run.directory());
    const QByteArray before = broken.state();
    QProcess quillbox;
    run.start(quillbox);
    QVERIFY(!run.waitForIcon().isEmpty());
    QCOMPARE(quillbox.state(), QProcess::Running);
    QVERIFY(run.messages().isEmpty());
    // Equal state: nothing was written over the unreadable ini.
    QCOMPARE(broken.state(), before);
    StopHard(quillbox);
}

QTEST_GUILESS_MAIN(TestE2EStartUp)
#include "tst_e2e_startup.moc"
