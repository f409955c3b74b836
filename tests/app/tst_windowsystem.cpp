/*
 * Runs WindowSystemArguments once per data row, after setting WAYLAND_DISPLAY, DISPLAY and
 * QT_QPA_PLATFORM from the row and building an argv of the program name plus the row's arguments.
 * The row gives the arguments expected to be added, an empty list meaning none. Rows cover a
 * Wayland session with and without Xwayland, an X11 session, and a platform already chosen by
 * environment or command line.
 */
#include "app/WindowSystem.h"

#include <QTest>

using quillbox::app::WindowSystemArguments;

// Which window system the program asks Qt for: X11 through Xwayland in a
// Wayland session that offers it, unless the user chose something else.
class TestWindowSystem : public QObject
{
    Q_OBJECT

private slots:
    void xwaylandIsPreferred_data();
    void xwaylandIsPreferred();
};

void TestWindowSystem::xwaylandIsPreferred_data()
{
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("platform"); // QT_QPA_PLATFORM
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArrayList>("added");
    // The only addition any row expects, so the test checks whether xcb is asked for, never how.
    const QByteArrayList xcb{"-platform", "xcb"};
    QTest::newRow("Wayland session with Xwayland")
        << QByteArray("wayland-1") << QByteArray(":0") << QByteArray() << QByteArrayList() << xcb;
    // A QT_QPA_PLATFORM that names wayland, alone or with an xcb fallback, still gets xcb added;
    // only another platform such as offscreen stops it.
    QTest::newRow("Wayland set for every Qt program")
        << QByteArray("wayland-1") << QByteArray(":0") << QByteArray("wayland") << QByteArrayList() << xcb;
    QTest::newRow("Wayland with a fallback")
        << QByteArray("wayland-1") << QByteArray(":0") << QByteArray("wayland;xcb") << QByteArrayList() << xcb;
    // No DISPLAY means no Xwayland to reach, so nothing is added.
    QTest::newRow("Wayland without Xwayland")
        << QByteArray("wayland-1") << QByteArray() << QByteArray() << QByteArrayList() << QByteArrayList();
    QTest::newRow("X11 session") << QByteArray() << QByteArray(":0") << QByteArray() << QByteArrayList()
                                 << QByteArrayList();
    QTest::newRow("another platform chosen") << QByteArray("wayland-1") << QByteArray(":0") << QByteArray("offscreen")
                                             << QByteArrayList() << QByteArrayList();
    // A -platform already on the command line wins over the preference, whatever it names.
    QTest::newRow("platform on the command line") << QByteArray("wayland-1") << QByteArray(":0") << QByteArray()
                                                  << QByteArrayList{"-platform", "wayland"} << QByteArrayList();
}

void TestWindowSystem::xwaylandIsPreferred()
{
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArrayList, added);
    const auto set = [](const char *name, const QByteArray &value) {
        // An empty row value removes the variable instead of setting it empty, so such a row
        // stands for a session without it.
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("WAYLAND_DISPLAY", waylandDisplay);
    set("DISPLAY", display);
    set("QT_QPA_PLATFORM", platform);
    // The pointers point into the QByteArrays of arguments, which outlive the call on the last
    // line.
    std::vector<const char *> argv{"quillbox"};
    for (const QByteArray &argument : arguments)
        argv.push_back(argument.constData());
    QCOMPARE(WindowSystemArguments(int(argv.size()), argv.data()), added);
}

QTEST_GUILESS_MAIN(TestWindowSystem)
#include "tst_windowsystem.moc"
