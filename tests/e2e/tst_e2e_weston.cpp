#include "DBusSession.h"
#include "Desktop.h"
#include "Processes.h"
#include "QuillboxRun.h"
#include "WaylandSession.h"

#include "common/Title.h"

#include <QStandardPaths>
#include <QTest>

#include <algorithm>

// A Wayland session with no tray at all (weston, whose shell has none): the
// program says so once and runs on, and its icon comes as soon as a panel
// starts a StatusNotifierItem watcher, without a restart.
class TestE2EWeston : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noTrayIsToldAndAWatcherLaterGetsTheIcon_data();
    void noTrayIsToldAndAWatcherLaterGetsTheIcon();
};

void TestE2EWeston::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty())
        QSKIP("weston is not installed (scripts/install-packages.sh installs it)");
}

void TestE2EWeston::noTrayIsToldAndAWatcherLaterGetsTheIcon_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("xwayland");
    // With Xwayland the program runs there, whatever the session asks Qt
    // programs to use; without, on Wayland itself.
    QTest::newRow("Xwayland, platform unset") << QString() << true;
    QTest::newRow("Xwayland, QT_QPA_PLATFORM=wayland") << QStringLiteral("wayland") << true;
    QTest::newRow("no Xwayland: Wayland") << QString() << false;
}

void TestE2EWeston::noTrayIsToldAndAWatcherLaterGetsTheIcon()
{
    QFETCH(QString, platform);
    QFETCH(bool, xwayland);
    DBusSession bus;
    QVERIFY2(bus.start(false), qPrintable(bus.error()));
    WaylandSession session(WaylandSession::Compositor::Weston);
    QVERIFY2(session.start(bus.address()), qPrintable(session.error()));
    Desktop desktop;
    QVERIFY2(desktop.attach(session.xDisplay()), qPrintable(desktop.error()));

    QuillboxRun run(desktop);
    QProcess quillbox;
    QuillboxRun::Options options;
    options.adjust = [&](QProcessEnvironment &environment) { session.enter(environment, platform, xwayland); };
    run.start(quillbox, options);
    QCOMPARE(quillbox.state(), QProcess::Running);

    const auto noTrayMessages = [&run] {
        const QStringList messages = run.messages();
        return std::count_if(messages.cbegin(), messages.cend(), [](const QString &line) {
            return line.startsWith(QLatin1String("information\t" QUILLBOX_TITLE "\tNo notification area"));
        });
    };
    QVERIFY2(WaitFor([&] { return noTrayMessages() == 1; }, 20000), qPrintable(run.messages().join(QLatin1Char('\n'))));
    if (xwayland) {
        // The box is an X window: the program chose Xwayland. Not through
        // waitForWindow(): under weston, xdotool's wait for the focus it
        // asks for seldom ends.
        QVERIFY(WaitFor(
            [&] {
                const QStringList windows = desktop.visibleWindows(QStringLiteral("[Qq]uillbox"));
                return std::any_of(windows.cbegin(), windows.cend(), [&](const QString &window) {
                    return desktop.windowName(window) == QLatin1String(QUILLBOX_TITLE);
                });
            },
            10000));
    }
    QCOMPARE(quillbox.state(), QProcess::Running);
    QVERIFY(bus.registeredItems().isEmpty());

    // A panel comes, with its watcher: the icon registers with it, and the
    // program says nothing more.
    QVERIFY2(bus.startWatcher(), qPrintable(bus.error()));
    QVERIFY(!bus.waitForItemOf(quillbox.processId()).isEmpty());
    QCOMPARE(noTrayMessages(), 1);
    QCOMPARE(run.messages().size(), 1);
    QCOMPARE(quillbox.state(), QProcess::Running);
    StopHard(quillbox);
}

QTEST_GUILESS_MAIN(TestE2EWeston)
#include "tst_e2e_weston.moc"
