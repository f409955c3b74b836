#include "DBusSession.h"
#include "Desktop.h"
#include "Processes.h"
#include "QuillboxRun.h"

#include "common/Title.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

const QString AlreadyRunning = QStringLiteral("critical\t" QUILLBOX_TITLE "\tThe application is already running !");

// Where the started command runs.
enum Place {
    NoDisplay, // neither X11 nor Wayland named, no platform chosen
    DeadDisplay, // DISPLAY names an X server that is not there
    Bare, // an X desktop without a tray
    Tray, // an X desktop with an XEmbed tray host
    Sni, // an X desktop with a StatusNotifierItem host on its session bus
};

// What the command must have done, seen from outside.
enum Effect {
    Nothing,
    MenuOpens, // the menu opens at the pointer
    ConfigurationOpens,
    CopyEnds, // the running copy ends, unasked
    AlreadyRunningBox, // the single-instance message
};

// An X display number no server here uses.
QString deadDisplay()
{
    int number = 60000;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
           || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
        ++number;
    return QStringLiteral(":%1").arg(number);
}

} // namespace

// The command line of the real executable: what it prints and returns, with
// or without a display, a tray or a running copy, and what it makes the
// running copy (or the copy it starts) do.
class TestE2ECommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void commandLine_data();
    void commandLine();

private:
    std::unique_ptr<Desktop> m_trayDesktop;
    std::unique_ptr<Desktop> m_bareDesktop;
    std::unique_ptr<DBusSession> m_bus;
    std::unique_ptr<Desktop> m_sniDesktop;
    std::unique_ptr<QuillboxRun> m_run;
    QList<QProcess *> m_processes;
};

void TestE2ECommandLine::initTestCase()
{
    m_trayDesktop = std::make_unique<Desktop>();
    QVERIFY2(m_trayDesktop->start(true), qPrintable(m_trayDesktop->error()));
    m_bareDesktop = std::make_unique<Desktop>();
    QVERIFY2(m_bareDesktop->start(false), qPrintable(m_bareDesktop->error()));
    m_bus = std::make_unique<DBusSession>();
    QVERIFY2(m_bus->start(), qPrintable(m_bus->error()));
    m_sniDesktop = std::make_unique<Desktop>();
    m_sniDesktop->setSessionBus(m_bus->address());
    QVERIFY2(m_sniDesktop->start(false), qPrintable(m_sniDesktop->error()));
}

void TestE2ECommandLine::cleanup()
{
    for (QProcess *process : std::as_const(m_processes))
        StopHard(*process);
    qDeleteAll(m_processes);
    m_processes.clear();
    m_run.reset();
    for (Desktop *desktop : {m_trayDesktop.get(), m_bareDesktop.get(), m_sniDesktop.get()})
        QTRY_VERIFY_WITH_TIMEOUT(desktop->visibleWindows(QStringLiteral("[Qq]uillbox")).isEmpty(), 10000);
}

void TestE2ECommandLine::commandLine_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<bool>("running"); // a copy runs already, on the desktop (the tray's when there is none)
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode"); // -1: it stays, the running copy itself
    QTest::addColumn<QString>("output"); // patterns for stdout and stderr
    QTest::addColumn<QString>("errors");
    QTest::addColumn<int>("effect");

    const QString usage = QStringLiteral("^Usage: quillbox \\[option\\]\n");
    const QString none = QStringLiteral("^$");
    const QString noDisplay = QStringLiteral("^quillbox: no display[^\n]*\n$");
    const auto args = [](std::initializer_list<const char *> list) {
        QStringList arguments;
        for (const char *argument : list)
            arguments.append(QString::fromLatin1(argument));
        return arguments;
    };

    // Nothing running, no display: the texts need none.
    QTest::newRow("--help") << int(NoDisplay) << false << args({"--help"}) << 0 << usage << none << int(Nothing);
    QTest::newRow("-h after another option")
        << int(NoDisplay) << false << args({"--quit", "-h"}) << 0 << usage << none << int(Nothing);
    QTest::newRow("--version") << int(NoDisplay) << false << args({"--version"}) << 0
                               << QStringLiteral("^Quillbox 2\\.1\nSettings: @run/Quillbox\\.ini\n$") << none
                               << int(Nothing);
    QTest::newRow("unknown option") << int(NoDisplay) << false << args({"--bogus"}) << 2 << none
                                    << QStringLiteral("^quillbox: unknown option '--bogus'\n\nUsage: ") << int(Nothing);
    QTest::newRow("a file name") << int(NoDisplay) << false << args({"notes.txt"}) << 2 << none
                                 << QStringLiteral("^quillbox: unknown option 'notes.txt'\n") << int(Nothing);
    QTest::newRow("two commands") << int(NoDisplay) << false << args({"--menu", "--quit"}) << 2 << none
                                  << QStringLiteral("^quillbox: '--quit' cannot be combined") << int(Nothing);
    QTest::newRow("start without a display")
        << int(NoDisplay) << false << args({}) << 1 << none << noDisplay << int(Nothing);
    QTest::newRow("start on a display without a server")
        << int(DeadDisplay) << false << args({}) << 1 << none
        << QStringLiteral("^quillbox: cannot open the display ':[0-9]+'\n$") << int(Nothing);
    QTest::newRow("--menu without a display")
        << int(NoDisplay) << false << args({"--menu"}) << 1 << none << noDisplay << int(Nothing);
    QTest::newRow("--quit with none running")
        << int(NoDisplay) << false << args({"--quit"}) << 1 << none
        << QStringLiteral("^quillbox: Quillbox is not running\n$") << int(Nothing);

    // A running copy takes the command; the command's own display does not matter.
    QTest::newRow("--menu to a copy, from no display")
        << int(NoDisplay) << true << args({"--menu"}) << 0 << none << none << int(MenuOpens);
    QTest::newRow("--menu to a copy on a StatusNotifierItem host")
        << int(Sni) << true << args({"--menu"}) << 0 << none << none << int(MenuOpens);
    QTest::newRow("--menu to a copy without a tray")
        << int(Bare) << true << args({"--menu"}) << 0 << none << none << int(MenuOpens);
    QTest::newRow("--configure to a copy")
        << int(Tray) << true << args({"--configure"}) << 0 << none << none << int(ConfigurationOpens);
    QTest::newRow("--quit to a copy that asks before Exit")
        << int(NoDisplay) << true << args({"--quit"}) << 0 << none << none << int(CopyEnds);
    // Qt may warn on stderr once it runs; "" lets anything through.
    QTest::newRow("plain second start") << int(Tray) << true << args({}) << 0 << none << QString()
                                        << int(AlreadyRunningBox);

    // None running: the command starts the program, which then acts.
    QTest::newRow("--menu starts it") << int(Tray) << false << args({"--menu"}) << -1 << none << none << int(MenuOpens);
    QTest::newRow("--menu starts it on a StatusNotifierItem host")
        << int(Sni) << false << args({"--menu"}) << -1 << none << none << int(MenuOpens);
    QTest::newRow("--menu starts it without a tray")
        << int(Bare) << false << args({"--menu"}) << -1 << none << none << int(MenuOpens);
    QTest::newRow("--configure starts it")
        << int(Tray) << false << args({"--configure"}) << -1 << none << none << int(ConfigurationOpens);
    QTest::newRow("plain start without a tray") << int(Bare) << false << args({}) << -1 << none << none << int(Nothing);
}

void TestE2ECommandLine::commandLine()
{
    QFETCH(int, place);
    QFETCH(bool, running);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);
    QFETCH(int, effect);

    Desktop &desktop = place == Bare ? *m_bareDesktop : place == Sni ? *m_sniDesktop : *m_trayDesktop;
    m_run = std::make_unique<QuillboxRun>(desktop);

    QProcess *copy = nullptr;
    if (running) {
        copy = m_processes.emplace_back(new QProcess);
        m_run->start(*copy);
        // It listens before it writes its settings file.
        QTRY_VERIFY_WITH_TIMEOUT(!m_run->iniBytes().isEmpty(), 20000);
        if (place == Sni)
            QVERIFY(!m_bus->waitForItemOf(copy->processId()).isEmpty());
        else if (&desktop == m_trayDesktop.get())
            QVERIFY(!m_run->waitForIcon().isEmpty());
    }
    // The menu opens where the pointer is.
    const QPoint pointer(200, 150);
    desktop.tool(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QString::number(pointer.x()), QString::number(pointer.y())});

    const QString dead = deadDisplay();
    auto *command = m_processes.emplace_back(new QProcess);
    m_run->startProgram(
        *command, m_run->directory() + QStringLiteral("/quillbox"), arguments,
        [place, dead](QProcessEnvironment &environment) {
            if (place == NoDisplay || place == DeadDisplay) {
                environment.remove(QStringLiteral("DISPLAY"));
                environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
                environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
            }
            if (place == DeadDisplay)
                environment.insert(QStringLiteral("DISPLAY"), dead);
        },
        QProcess::SeparateChannels);

    if (effect == AlreadyRunningBox)
        QVERIFY(m_run->answerMessage(AlreadyRunning));
    if (exitCode >= 0) {
        QVERIFY(command->waitForFinished(20000));
        // Never an abort: a normal exit with the code.
        QCOMPARE(command->exitStatus(), QProcess::NormalExit);
        QCOMPARE(command->exitCode(), exitCode);
        const QString printed = QString::fromLocal8Bit(command->readAllStandardOutput());
        const QString complaint = QString::fromLocal8Bit(command->readAllStandardError());
        const QString expected =
            QString(output).replace(QLatin1String("@run"), QRegularExpression::escape(m_run->directory()));
        QVERIFY2(QRegularExpression(expected).match(printed).hasMatch(), qPrintable(printed));
        QVERIFY2(QRegularExpression(errors).match(complaint).hasMatch(), qPrintable(complaint));
    }
    // The copy that acts: the running one, or the one the command started.
    QProcess *actor = copy ? copy : command;

    switch (effect) {
    case MenuOpens: {
        const QString menu = m_run->waitForMenu();
        QVERIFY(!menu.isEmpty());
        QCOMPARE(desktop.geometry(menu).topLeft(), pointer);
        QVERIFY(m_run->closeMenus());
        break;
    }
    case ConfigurationOpens: {
        const QString window = m_run->waitForWindow();
        QVERIFY(!window.isEmpty());
        QVERIFY(desktop.waitUntilDrawn(window));
        // Its Cancel (Alt+C) closes it: the configuration window, not another.
        m_run->keys({QStringLiteral("alt+c")});
        QVERIFY(m_run->waitForNoWindow());
        break;
    }
    case CopyEnds:
        QVERIFY(copy->waitForFinished(10000));
        QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy->exitCode(), 0);
        QVERIFY(m_run->messages().isEmpty()); // Exit's question was not asked
        QTRY_VERIFY_WITH_TIMEOUT(desktop.visibleWindows(QStringLiteral("[Qq]uillbox")).isEmpty(), 10000);
        break;
    case AlreadyRunningBox:
        QCOMPARE(m_run->messages(), QStringList{AlreadyRunning});
        break;
    default:
        break;
    }

    if (effect != CopyEnds && (running || exitCode < 0)) {
        // The running copy stays, and nothing else was asked of the user.
        QCOMPARE(actor->state(), QProcess::Running);
        QTRY_VERIFY_WITH_TIMEOUT(!m_run->iniBytes().isEmpty(), 10000);
        if (effect != AlreadyRunningBox)
            QCOMPARE(m_run->messages(), QStringList());
        if (!running && place == Tray)
            QVERIFY(!m_run->waitForIcon().isEmpty());
        if (!running && place == Sni)
            QVERIFY(!m_bus->waitForItemOf(actor->processId()).isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestE2ECommandLine)
#include "tst_e2e_commandline.moc"
