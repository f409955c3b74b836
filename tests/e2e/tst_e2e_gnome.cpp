#include "DBusSession.h"
#include "Desktop.h"
#include "DesktopCase.h"
#include "Processes.h"
#include "QuillboxRun.h"
#include "ScreenshotPath.h"
#include "WaylandSession.h"

#include "common/Title.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

namespace {

const QString Extension = QStringLiteral("ubuntu-appindicators@ubuntu.com");

// Clicks and keys through Clutter's virtual devices, made once per shell;
// times from the clock the shell's own events use, so that two clicks are
// told apart from a double click as a person's would be.
const QString ClickScript =
    QStringLiteral("const Clutter = imports.gi.Clutter;"
                   "global._e2ePointer = global._e2ePointer || Clutter.get_default_backend().get_default_seat()"
                   "    .create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);"
                   "let time = imports.gi.GLib.get_monotonic_time();"
                   "global._e2ePointer.notify_absolute_motion(time, %1, %2);"
                   "global._e2ePointer.notify_button(time + 1000, %3, Clutter.ButtonState.PRESSED);"
                   "global._e2ePointer.notify_button(time + 2000, %3, Clutter.ButtonState.RELEASED);"
                   "global._e2eLastClick = time; true");
const QString KeysScript = QStringLiteral(
    "const Clutter = imports.gi.Clutter;"
    "global._e2eKeyboard = global._e2eKeyboard || Clutter.get_default_backend().get_default_seat()"
    "    .create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);"
    "let time = imports.gi.GLib.get_monotonic_time();"
    "for (const name of %1) {"
    "    global._e2eKeyboard.notify_keyval(time, Clutter['KEY_' + name], Clutter.KeyState.PRESSED);"
    "    global._e2eKeyboard.notify_keyval(time + 1000, Clutter['KEY_' + name], Clutter.KeyState.RELEASED);"
    "    time += 2000;"
    "} true");
// The extension's icon of the item, and its menu: [x, y, width, height,
// open, menu x, menu y, menu width, menu height, entries]; null while there
// is none.
const QString IndicatorScript =
    QStringLiteral("let icon = Main.panel.statusArea['appindicator-' + %1];"
                   "icon ? [...icon.get_transformed_position(), ...icon.get_transformed_size(), icon.menu.isOpen,"
                   "    ...icon.menu.box.get_transformed_position(), ...icon.menu.box.get_transformed_size(),"
                   "    icon.menu.numMenuItems] : null");
// The windows the shell shows, menus and tooltips of X programs among them.
const QString WindowsScript =
    QStringLiteral("global.get_window_actors().map(actor => actor.meta_window)"
                   "    .filter(window => window.get_pid() === %1).map(window => window.get_title())");
// The title of the window with the keyboard focus.
const QString FocusedScript =
    QStringLiteral("global.display.focus_window ? global.display.focus_window.get_title() : null");
// True once the double-click time has passed since the last click.
const QString ClickIsOverScript =
    QStringLiteral("imports.gi.GLib.get_monotonic_time() - (global._e2eLastClick || 0)"
                   "    > 1000 * imports.gi.Clutter.Settings.get_default().double_click_time");

QString describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

// GNOME Shell 43 with the AppIndicator extension, Debian's default desktop,
// headless. The extension draws the item's DBusMenu itself: a single left
// click and a right click show it under the icon; the program never shows a
// window for it. Clicks, keys and what shows go through the shell's Eval.
class TestE2EGnome : public QObject, private DesktopCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void iconShowsInTheTopBar();
    void clickOpensTheMenuUnderTheIconNeverAWindow_data();
    void clickOpensTheMenuUnderTheIconNeverAWindow();
    void doubleClickOpensNoSecondMenu();
    void chosenEntryLaunches();
    void aboutOpens();
    void exitRemovesTheIcon();

private:
    struct Indicator
    {
        QRect icon;
        bool open = false;
        QRect menu;
        int entries = 0;
    };
    Indicator indicator() const;
    // Clicks the icon once, as a click of its own (never the second half of
    // a double click), and waits for the extension's menu.
    bool clickForMenu(int button);
    bool waitForMenuClosed();
    QStringList programWindows() const;

    std::unique_ptr<DBusSession> m_systemBus;
    std::unique_ptr<DBusSession> m_bus;
    std::unique_ptr<WaylandSession> m_session;
    QString m_folder;
    QString m_item;
};

void TestE2EGnome::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("gnome-shell")).isEmpty()
        || !QFileInfo::exists(QStringLiteral("/usr/share/gnome-shell/extensions/") + Extension))
        QSKIP("gnome-shell or its AppIndicator extension is not installed");
}

void TestE2EGnome::init()
{
    // The shell wants a system bus; the machine's is none of the test's business.
    m_systemBus = std::make_unique<DBusSession>();
    QVERIFY2(m_systemBus->start(false), qPrintable(m_systemBus->error()));
    m_bus = std::make_unique<DBusSession>();
    QVERIFY2(m_bus->start(false), qPrintable(m_bus->error()));
    m_session = std::make_unique<WaylandSession>(WaylandSession::Compositor::GnomeShell);
    m_session->setSystemBus(m_systemBus->address());
    m_session->setGnomeExtensions({Extension});
    QVERIFY2(m_session->start(m_bus->address()), qPrintable(m_session->error()));
    // The shell starts in the overview, as after a log-in; a desktop in use is not.
    m_session->eval(QStringLiteral("Main.overview.hide()"));
    QVERIFY(WaitFor([this] { return m_session->eval(QStringLiteral("Main.overview.visible")) == QJsonValue(false); },
                    10000));
    // Enabled, and done with it: an item that registers while the extension
    // is still being enabled may never be shown.
    QVERIFY2(WaitFor(
                 [this] {
                     return m_bus->hasWatcher() && m_bus->hasHost()
                         && m_session->eval(QStringLiteral("Main.extensionManager.lookup('%1').state").arg(Extension))
                         == QJsonValue(1);
                 },
                 20000),
             "the AppIndicator extension never started");
    m_desktop = std::make_unique<Desktop>();

    m_run = std::make_unique<QuillboxRun>(*m_desktop);
    m_folder = m_run->directory() + QStringLiteral("/folder one");
    QVERIFY(QDir().mkpath(m_folder));
    m_run->writeIni("[Misc]\nExitConfirmation=0\n[Folders]\nFolder0Path=" + m_folder.toUtf8()
                    + "\nFolder0Desc=Folder one\n");
    QuillboxRun::Options options;
    options.adjust = [this](QProcessEnvironment &environment) {
        m_session->enter(environment, QString());
        // Qt's xcb plugin never frees the pointer devices Xwayland adds
        // while it runs (QXcbConnection::xi2SetupSlavePointerDevice), and
        // the test's virtual pointer is one: LeakSanitizer, in the
        // sanitizer build, would report Qt's leak as the program's.
        const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           sanitizer + (sanitizer.isEmpty() ? QString() : QStringLiteral(":"))
                               + QStringLiteral("detect_leaks=0"));
    };
    // Now and then extension 46 loses a new item: it reads the item,
    // resets and reads again its Id and Menu when it notices the item's bus
    // name, and then never reads the item's menu (and at times never shows
    // the icon either), while the program runs on and answers every call.
    // Only a new start of the program cures it, so the program is started
    // again, a few times at most.
    bool shown = false;
    bool lost = false;
    for (int start = 0; start < 3 && !shown; ++start) {
        StopHard(m_quillbox);
        m_run->start(m_quillbox, options);
        QCOMPARE(m_quillbox.state(), QProcess::Running);
        m_item = m_bus->waitForItemOf(m_quillbox.processId());
        QVERIFY2(!m_item.isEmpty(), qPrintable(m_bus->registeredItems().join(QLatin1Char(' '))));
        // The icon, once the extension has read the menu it draws.
        shown = WaitFor(
            [this] {
                const Indicator now = indicator();
                return now.entries > 0 && !now.icon.isEmpty();
            },
            20000);
        lost = !shown && indicator().entries == 0 && m_quillbox.state() == QProcess::Running
            && !m_bus->hostMenu(m_item).isEmpty();
        if (!lost)
            break;
    }
    if (lost)
        QSKIP("the AppIndicator extension lost the registered item and its menu at every start");
    QVERIFY2(shown,
             qPrintable(QStringLiteral("entries shown %1, exported %2")
                            .arg(indicator().entries)
                            .arg(m_bus->hostMenu(m_item).size())));
}

void TestE2EGnome::cleanup()
{
    stopDesktop();
    m_session.reset();
    m_bus.reset();
    m_systemBus.reset();
}

TestE2EGnome::Indicator TestE2EGnome::indicator() const
{
    const QString name = QStringLiteral("'%1'").arg(m_item);
    const QJsonArray values = m_session->eval(IndicatorScript.arg(name)).toArray();
    if (values.size() != 10)
        return Indicator();
    const auto number = [&values](int i) { return qRound(values.at(i).toDouble()); };
    return Indicator{QRect(number(0), number(1), number(2), number(3)), values.at(4).toBool(),
                     QRect(number(5), number(6), number(7), number(8)), number(9)};
}

bool TestE2EGnome::clickForMenu(int button)
{
    if (!WaitFor([this] { return m_session->eval(ClickIsOverScript) == QJsonValue(true); }, 5000))
        return false;
    const QPoint centre = indicator().icon.center();
    if (m_session->eval(ClickScript.arg(centre.x()).arg(centre.y()).arg(button)) != QJsonValue(true))
        return false;
    return WaitFor([this] { return indicator().open; }, 10000);
}

bool TestE2EGnome::waitForMenuClosed()
{
    return WaitFor([this] { return !indicator().open; }, 10000);
}

QStringList TestE2EGnome::programWindows() const
{
    QStringList titles;
    for (const QJsonValue &title : m_session->eval(WindowsScript.arg(m_quillbox.processId())).toArray())
        titles.append(title.toString());
    return titles;
}

void TestE2EGnome::iconShowsInTheTopBar()
{
    const QRect icon = indicator().icon;
    QVERIFY2(icon.top() == 0 && icon.height() <= 40 && icon.left() > WaylandSession::Width / 2,
             qPrintable(describe(icon)));
    QVERIFY(!indicator().open);
    QVERIFY(programWindows().isEmpty());
    QVERIFY(m_run->messages().isEmpty());
}

void TestE2EGnome::clickOpensTheMenuUnderTheIconNeverAWindow_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << 1;
    QTest::newRow("right") << 3;
}

void TestE2EGnome::clickOpensTheMenuUnderTheIconNeverAWindow()
{
    QFETCH(int, button);
    // Twice: a later single click opens it again, as the first did.
    for (int time = 0; time < 2; ++time) {
        QVERIFY2(clickForMenu(button), qPrintable(QStringLiteral("click %1").arg(time + 1)));
        const Indicator shown = indicator();
        const QString where = QStringLiteral("menu at %1, icon at %2").arg(describe(shown.menu), describe(shown.icon));
        QVERIFY2(shown.menu.height() > 100, qPrintable(where));
        QVERIFY2(QRect(0, 0, WaylandSession::Width, WaylandSession::Height).contains(shown.menu), qPrintable(where));
        QVERIFY2(shown.menu.top() >= shown.icon.bottom() && shown.menu.top() <= shown.icon.bottom() + 16,
                 qPrintable(where));
        QVERIFY2(shown.menu.left() <= shown.icon.right() && shown.menu.right() >= shown.icon.left(), qPrintable(where));
        QVERIFY2(programWindows().isEmpty(), qPrintable(programWindows().join(QLatin1Char(','))));
        if (time == 0)
            m_session->grab().save(ScreenshotPath(
                QStringLiteral("gnome-%1").arg(button == 1 ? QStringLiteral("left") : QStringLiteral("right"))));
        QVERIFY(m_session->eval(KeysScript.arg(QStringLiteral("['Escape']"))) == QJsonValue(true));
        QVERIFY(waitForMenuClosed());
    }
    QVERIFY(m_run->calls().isEmpty());
    QCOMPARE(m_quillbox.state(), QProcess::Running);
}

// The extension sends Activate on a double click, its own menu open: the
// program opens no menu of its own behind it.
void TestE2EGnome::doubleClickOpensNoSecondMenu()
{
    QVERIFY(clickForMenu(1));
    const QPoint centre = indicator().icon.center();
    QVERIFY(m_session->eval(ClickScript.arg(centre.x()).arg(centre.y()).arg(1)) == QJsonValue(true));
    QVERIFY(Holds([this] { return programWindows().isEmpty() && m_run->openMenus().isEmpty(); }, 2000));
    if (indicator().open) {
        QVERIFY(m_session->eval(KeysScript.arg(QStringLiteral("['Escape']"))) == QJsonValue(true));
        QVERIFY(waitForMenuClosed());
    }
    QCOMPARE(m_quillbox.state(), QProcess::Running);
}

void TestE2EGnome::chosenEntryLaunches()
{
    QVERIFY(clickForMenu(1));
    QVERIFY(m_session->eval(KeysScript.arg(QStringLiteral("['Down', 'Right', 'Return']"))) == QJsonValue(true));
    QVERIFY(m_run->waitForCalls(1));
    QCOMPARE(m_run->calls(), (QList<QStringList>{{QStringLiteral("xdg-open"), m_folder}}));
    QVERIFY(waitForMenuClosed());
    QVERIFY(programWindows().isEmpty());
}

void TestE2EGnome::aboutOpens()
{
    QVERIFY(clickForMenu(3));
    // About... is the fifth entry.
    QVERIFY(m_session->eval(KeysScript.arg(QStringLiteral("['Down', 'Down', 'Down', 'Down', 'Down', 'Return']")))
            == QJsonValue(true));
    QVERIFY(WaitFor([this] { return programWindows() == QStringList{QStringLiteral(QUILLBOX_TITLE)}; }, 10000));
    // The shell gives it the keyboard, as it does a window a click opens.
    QVERIFY(WaitFor([this] { return m_session->eval(FocusedScript) == QJsonValue(QStringLiteral(QUILLBOX_TITLE)); },
                    10000));
    m_session->grab().save(ScreenshotPath(QStringLiteral("gnome-about")));
    QVERIFY(m_session->eval(KeysScript.arg(QStringLiteral("['Return']"))) == QJsonValue(true));
    QVERIFY(WaitFor([this] { return programWindows().isEmpty(); }, 10000));
    QCOMPARE(m_quillbox.state(), QProcess::Running);
}

void TestE2EGnome::exitRemovesTheIcon()
{
    QVERIFY(clickForMenu(1));
    // Exit... is the seventh entry.
    QVERIFY(m_session->eval(
                KeysScript.arg(QStringLiteral("['Down', 'Down', 'Down', 'Down', 'Down', 'Down', 'Down', 'Return']")))
            == QJsonValue(true));
    QVERIFY(m_quillbox.waitForFinished(10000));
    QCOMPARE(m_quillbox.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_quillbox.exitCode(), 0);
    QVERIFY(WaitFor([this] { return indicator().icon.isEmpty(); }, 10000));
}

QTEST_GUILESS_MAIN(TestE2EGnome)
#include "tst_e2e_gnome.moc"
