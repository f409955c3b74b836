#include "DBusSession.h"
#include "Desktop.h"
#include "DesktopCase.h"
#include "Processes.h"
#include "QuillboxRun.h"
#include "ScreenshotPath.h"
#include "WaylandSession.h"

#include "common/Title.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

namespace {

// sway will not run as root: it and the program run as this account, which
// the test makes when the machine has none.
const QString User = QStringLiteral("quillbox-e2e");

bool ensureUser()
{
    if (::getpwnam(User.toLatin1().constData()) != nullptr)
        return true;
    QProcess useradd;
    useradd.start(QStringLiteral("useradd"),
                  {QStringLiteral("--system"), QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"),
                   QStringLiteral("/nonexistent"), QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"),
                   QStringLiteral("--user-group"), User});
    useradd.waitForFinished();
    return ::getpwnam(User.toLatin1().constData()) != nullptr;
}

// Where the pointer waits between clicks. sway draws the pointer into the
// output's pixels, so screenshots compare alike only with it in one place.
const QPoint Parking(0, WaylandSession::Height - 1);

// How far a rectangle lies from a point, in pixels; 0 when it holds it.
int distance(const QRect &rect, const QPoint &point)
{
    const int dx = std::max({rect.left() - point.x(), 0, point.x() - rect.right()});
    const int dy = std::max({rect.top() - point.y(), 0, point.y() - rect.bottom()});
    return std::max(dx, dy);
}

} // namespace

// sway with swaybar, a StatusNotifierItem host that draws no menu of its
// own: it calls Activate (left), SecondaryActivate (middle) and ContextMenu
// (right) with the pointer's place on the screen, on the button's press.
// Each case runs with the program in a session with Xwayland (once leaving
// the platform to it, once asking for Wayland as many sessions do) and in
// one without; clicks and keys come from a virtual mouse and keyboard, what
// shows from screenshots of the output.
class TestE2ESway : public QObject, private DesktopCase
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();
    void iconShowsAtTheRightEndOfTheBar();
    void clickOpensTheMenuAtTheIconNeverAsAWindow_data();
    void clickOpensTheMenuAtTheIconNeverAsAWindow();
    void chosenEntryLaunches();
    void aboutOpens();
    void exitRemovesTheIcon();

private:
    // Clicks on the icon until the menu shows, and returns where it shows
    // (what changed on the screen); empty when it never does.
    QRect clickForMenu(const QString &button);
    // What changed on the screen since the icon appeared, once it holds
    // still; empty when nothing did.
    QRect changedSinceStart(int timeoutMs);
    bool waitForNoMenu();
    // Where the program runs on Wayland itself, swaybar gets no menu: it
    // draws none from the item's DBusMenu, and the program opens none of its
    // own there (a menu without a parent window would become a window).
    void expectNoMenuWithoutXwayland();
    // The windows sway manages that belong to the program.
    QJsonArray programWindows() const;
    bool onXwayland() const { return m_xwayland; }

    std::unique_ptr<DBusSession> m_bus;
    std::unique_ptr<WaylandSession> m_session;
    bool m_xwayland = true;
    QString m_name;
    QString m_folder;
    QImage m_withoutIcon;
    QImage m_withIcon;
    QRect m_bar;
    QRect m_icon;
};

void TestE2ESway::initTestCase_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("xwayland");
    QTest::addColumn<QString>("name");
    // With Xwayland the program runs there, whatever the session asks Qt
    // programs to use; without, on Wayland itself.
    QTest::newRow("Xwayland, platform unset") << QString() << true << QStringLiteral("xwayland");
    QTest::newRow("Xwayland, QT_QPA_PLATFORM=wayland")
        << QStringLiteral("wayland") << true << QStringLiteral("xwayland-qpa-wayland");
    QTest::newRow("no Xwayland: Wayland") << QString() << false << QStringLiteral("wayland");
}

void TestE2ESway::initTestCase()
{
    for (const char *program : {"sway", "swaybar", "grim", "xhost"}) {
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            QSKIP("sway, grim or xhost is not installed (scripts/install-packages.sh installs them)");
    }
    if (::geteuid() != 0)
        QSKIP("sway runs as a user of the test's own, which only root can make and become");
    QVERIFY2(ensureUser(), "cannot make the user sway runs as");
}

void TestE2ESway::init()
{
    QFETCH_GLOBAL(QString, platform);
    QFETCH_GLOBAL(bool, xwayland);
    QFETCH_GLOBAL(QString, name);
    m_xwayland = xwayland;
    m_name = name;
    const passwd *account = ::getpwnam(User.toLatin1().constData());
    QVERIFY(account != nullptr);
    const int userId = static_cast<int>(account->pw_uid);

    m_bus = std::make_unique<DBusSession>();
    QVERIFY2(m_bus->start(false, userId), qPrintable(m_bus->error()));
    m_session = std::make_unique<WaylandSession>(WaylandSession::Compositor::Sway);
    QVERIFY2(m_session->start(m_bus->address(), User), qPrintable(m_session->error()));
    m_desktop = std::make_unique<Desktop>();
    QVERIFY2(m_desktop->attach(m_session->xDisplay()), qPrintable(m_desktop->error()));
    // The bar runs the watcher; without it the program would see no tray.
    QVERIFY(WaitFor([this] { return m_bus->hasWatcher(); }, 20000));

    // The workspace begins where the bar ends.
    const QJsonDocument workspaces = QJsonDocument::fromJson(m_session->tool(
        QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_workspaces"), QStringLiteral("-r")}));
    const int barHeight =
        workspaces.array().at(0).toObject().value(QLatin1String("rect")).toObject().value(QLatin1String("y")).toInt();
    QVERIFY(barHeight > 0);
    m_bar = QRect(0, 0, WaylandSession::Width, barHeight);
    QVERIFY(m_session->click(Parking, QStringLiteral("none")));
    // The bar, drawn: more than one colour in it, and holding still.
    QImage previous;
    QVERIFY(WaitFor(
        [&] {
            const QImage image = m_session->grab();
            QImage flat(image.size(), image.format());
            flat.fill(image.isNull() ? 0 : image.pixel(m_bar.bottomRight()));
            const bool drawn = !changedArea(flat, image, m_bar).isEmpty() && image == previous;
            previous = image;
            return drawn;
        },
        20000));
    m_withoutIcon = previous;

    m_run = std::make_unique<QuillboxRun>(*m_desktop);
    m_folder = m_run->directory() + QStringLiteral("/folder one");
    QVERIFY(QDir().mkpath(m_folder));
    m_run->writeIni("[Misc]\nExitConfirmation=0\n[Folders]\nFolder0Path=" + m_folder.toUtf8()
                    + "\nFolder0Desc=Folder one\n");
    QVERIFY(m_session->handOver(m_run->directory()));
    QuillboxRun::Options options;
    options.runAsUid = userId;
    options.adjust = [this, platform](QProcessEnvironment &environment) {
        m_session->enter(environment, platform, m_xwayland);
    };
    m_run->start(m_quillbox, options);
    QCOMPARE(m_quillbox.state(), QProcess::Running);
    QVERIFY2(!m_bus->waitForItemOf(m_quillbox.processId()).isEmpty(),
             qPrintable(m_bus->registeredItems().join(QLatin1Char(' '))));

    // The icon: what the bar shows more once the item is there.
    previous = QImage();
    QVERIFY(WaitFor(
        [&] {
            const QImage image = m_session->grab();
            m_icon = changedArea(m_withoutIcon, image, m_bar);
            const bool steady = !m_icon.isEmpty() && image == previous;
            previous = image;
            return steady;
        },
        20000));
    m_withIcon = previous;
}

void TestE2ESway::cleanup()
{
    stopDesktop();
    m_session.reset();
    m_bus.reset();
}

QRect TestE2ESway::changedSinceStart(int timeoutMs)
{
    QImage previous;
    QRect changed;
    WaitFor(
        [&] {
            const QImage image = m_session->grab();
            changed = changedArea(m_withIcon, image, image.rect());
            const bool steady = !changed.isEmpty() && image == previous;
            previous = image;
            return steady;
        },
        timeoutMs);
    return changed;
}

QRect TestE2ESway::clickForMenu(const QString &button)
{
    // As on a desktop: a click that reaches the program while it still
    // leaves a window that just closed opens nothing, so it is made again.
    // Once is enough where no menu is expected.
    const int attempts = m_xwayland ? 3 : 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (!m_session->click(m_icon.center(), button) || !m_session->click(Parking, QStringLiteral("none")))
            return QRect();
        const QRect menu = changedSinceStart(5000);
        if (!menu.isEmpty())
            return menu;
    }
    return QRect();
}

void TestE2ESway::expectNoMenuWithoutXwayland()
{
    if (!m_xwayland)
        QEXPECT_FAIL("", "no menu on swaybar without Xwayland (docs/desktops.md)", Abort);
}

bool TestE2ESway::waitForNoMenu()
{
    return WaitFor(
        [this] {
            return changedArea(m_withIcon, m_session->grab(),
                               QRect(0, 0, WaylandSession::Width, WaylandSession::Height))
                .isEmpty();
        },
        10000);
}

QJsonArray TestE2ESway::programWindows() const
{
    QJsonArray found;
    for (const QJsonValue &value : m_session->windows()) {
        const QJsonObject window = value.toObject();
        const QString appId = window.value(QLatin1String("app_id")).toString();
        const QString windowClass =
            window.value(QLatin1String("window_properties")).toObject().value(QLatin1String("class")).toString();
        if (window.value(QLatin1String("pid")).toInteger() == m_quillbox.processId()
            || appId.contains(QLatin1String("quillbox"), Qt::CaseInsensitive)
            || windowClass.contains(QLatin1String("quillbox"), Qt::CaseInsensitive))
            found.append(window);
    }
    return found;
}

void TestE2ESway::iconShowsAtTheRightEndOfTheBar()
{
    // The tray is the right end of a bar with no status line.
    QVERIFY2(m_icon.right() >= m_bar.right() - 8,
             qPrintable(QStringLiteral("icon at %1,%2 %3x%4")
                            .arg(m_icon.x())
                            .arg(m_icon.y())
                            .arg(m_icon.width())
                            .arg(m_icon.height())));
    QVERIFY(m_bar.contains(m_icon));
    QVERIFY(m_icon.width() >= 8 && m_icon.height() >= 8);
    QVERIFY(programWindows().isEmpty());
    QVERIFY(m_run->messages().isEmpty());
}

void TestE2ESway::clickOpensTheMenuAtTheIconNeverAsAWindow_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("left: Activate") << QStringLiteral("left");
    QTest::newRow("right: ContextMenu") << QStringLiteral("right");
}

void TestE2ESway::clickOpensTheMenuAtTheIconNeverAsAWindow()
{
    QFETCH(QString, button);
    expectNoMenuWithoutXwayland();
    const QRect menu = clickForMenu(button);
    QVERIFY(!menu.isEmpty());
    m_session->grab().save(ScreenshotPath(QStringLiteral("sway-%1-%2").arg(m_name, button)));
    const QString where = QStringLiteral("menu shows at %1,%2 %3x%4, icon at %5,%6")
                              .arg(menu.x())
                              .arg(menu.y())
                              .arg(menu.width())
                              .arg(menu.height())
                              .arg(m_icon.center().x())
                              .arg(m_icon.center().y());
    // A menu, not a repainted icon, and within a few pixels of the icon.
    QVERIFY2(menu.width() > 60 && menu.height() > 60, qPrintable(where));
    QVERIFY2(distance(menu, m_icon.center()) <= m_icon.height(), qPrintable(where));
    // Never a window of sway's: it would be tiled, or at least listed.
    QVERIFY2(programWindows().isEmpty(), qPrintable(where));
    if (onXwayland()) {
        // All of it on the screen, and none of it under the bar.
        const QString window = m_run->waitForMenu();
        QVERIFY(!window.isEmpty());
        const QRect placed = m_desktop->geometry(window);
        QVERIFY2(QRect(0, 0, WaylandSession::Width, WaylandSession::Height).contains(placed), qPrintable(where));
        QVERIFY2(menu.contains(placed) && placed.contains(menu),
                 qPrintable(where
                            + QStringLiteral("; X places it at %1,%2 %3x%4")
                                  .arg(placed.x())
                                  .arg(placed.y())
                                  .arg(placed.width())
                                  .arg(placed.height())));
    }

    QVERIFY(m_session->keys({QStringLiteral("Escape")}));
    QVERIFY(waitForNoMenu());
    QVERIFY(m_run->calls().isEmpty());
    QCOMPARE(m_quillbox.state(), QProcess::Running);
}

void TestE2ESway::chosenEntryLaunches()
{
    expectNoMenuWithoutXwayland();
    QVERIFY(!clickForMenu(QStringLiteral("left")).isEmpty());
    QVERIFY(m_session->keys({QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Return")}));
    QVERIFY(m_run->waitForCalls(1));
    QCOMPARE(m_run->calls(), (QList<QStringList>{{QStringLiteral("xdg-open"), m_folder}}));
    QVERIFY(waitForNoMenu());
}

void TestE2ESway::aboutOpens()
{
    expectNoMenuWithoutXwayland();
    QVERIFY(!clickForMenu(QStringLiteral("right")).isEmpty());
    QVERIFY(m_session->keys({QStringLiteral("a")}));
    QJsonObject about;
    QVERIFY(WaitFor(
        [&] {
            const QJsonArray windows = programWindows();
            about = windows.isEmpty() ? QJsonObject() : windows.at(0).toObject();
            return about.value(QLatin1String("name")).toString() == QLatin1String(QUILLBOX_TITLE)
                && about.value(QLatin1String("visible")).toBool();
        },
        10000));
    QCOMPARE(programWindows().size(), 1);
    m_session->grab().save(ScreenshotPath(QStringLiteral("sway-%1-about").arg(m_name)));
    QVERIFY(m_session->keys({QStringLiteral("Return")}));
    QVERIFY(WaitFor([this] { return programWindows().isEmpty(); }, 10000));
    QCOMPARE(m_quillbox.state(), QProcess::Running);
}

void TestE2ESway::exitRemovesTheIcon()
{
    expectNoMenuWithoutXwayland();
    QVERIFY(!clickForMenu(QStringLiteral("left")).isEmpty());
    QVERIFY(m_session->keys({QStringLiteral("x")}));
    QVERIFY(m_quillbox.waitForFinished(10000));
    QCOMPARE(m_quillbox.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_quillbox.exitCode(), 0);
    QVERIFY(WaitFor([this] { return m_bus->registeredItems().isEmpty(); }, 10000));
    QVERIFY(WaitFor([this] { return changedArea(m_withoutIcon, m_session->grab(), m_bar).isEmpty(); }, 10000));
}

QTEST_GUILESS_MAIN(TestE2ESway)
#include "tst_e2e_sway.moc"
