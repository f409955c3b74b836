// The README's pictures, as a user sees the program on a plain desktop: a
// window manager frames the windows, a panel holds the tray icon, the
// background is an even grey, and the settings are someone's own. Each
// picture is cut to what it shows (a window with its frame, the menu with
// the panel above it) and a margin of background around that.
// scripts/update-screenshots.sh takes them and copies them into docs/.

#include "DBusSession.h"
#include "Desktop.h"
#include "Processes.h"
#include "QuillboxRun.h"
#include "ScreenshotPath.h"
#include "TrayPanel.h"

#include "common/ScreenshotsOnly.h"
#include "common/Title.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString Title = QStringLiteral(QUILLBOX_TITLE);
// Background between the picture's edge and what it shows.
constexpr int Margin = 16;
constexpr QRgb Grey = 0xff8c8c8c;

// Someone's own entries, in their home: folders, then files.
struct Entry
{
    bool folder;
    const char *path;
    const char *description;
};
const Entry Entries[] = {
    {true, "Documents", "Documents"}, {true, "Downloads", "Downloads"},
    {true, "Projects", "Projects"},   {true, "Pictures", "Pictures"},
    {false, "notes.txt", "Notes"},    {false, "Documents/Budget 2025.ods", "Budget 2025"},
};

} // namespace

class TestE2EReadme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void menu();
    void windows_data();
    void windows();

private:
    // Creates the entries' folders and files in home, and the settings that
    // list them.
    bool writeSettings(const QString &home) const;
    // The screen once two looks in a row show the same: all that was asked
    // for is drawn. Null when it never settles.
    QImage settledScreen() const;
    bool savePicture(const QString &name, const QRect &shown) const;
    // Opens the window the menu key opens, and waits until it has the focus.
    QString openWindow(const QString &key) const;
    // The pointer where it neither hovers over anything nor brings up a tip.
    void pointerAway() const;

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<DBusSession> m_bus;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<TrayPanel> m_panel;
    std::unique_ptr<QuillboxRun> m_run;
    QProcess m_quillbox;
};

void TestE2EReadme::initTestCase()
{
    QUILLBOX_SCREENSHOTS_ONLY();
    m_home = std::make_unique<QTemporaryDir>();
    m_bus = std::make_unique<DBusSession>();
    QVERIFY2(m_bus->start(false), qPrintable(m_bus->error()));
    m_desktop = std::make_unique<Desktop>();
    m_desktop->setHome(m_home->path());
    m_desktop->setSessionBus(m_bus->address());
    QVERIFY2(m_desktop->start(false), qPrintable(m_desktop->error()));
    m_desktop->tool(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#8c8c8c")});
    QVERIFY(WaitFor([&] { return settledScreen().pixel(0, Desktop::screenSize().height() - 1) == Grey; }, 10000));
    // tint2 with openbox: a panel along the top, its notification area on it.
    m_panel = std::make_unique<TrayPanel>(TrayPanel::Tint2, *m_desktop, *m_bus, TrayPanel::AsOnADesktop);
    QVERIFY2(m_panel->start(), qPrintable(m_panel->error()));

    m_run = std::make_unique<QuillboxRun>(*m_desktop);
    QVERIFY(writeSettings(m_home->path()));
    m_run->start(m_quillbox);
    QVERIFY(!m_run->waitForIcon().isEmpty());
}

bool TestE2EReadme::writeSettings(const QString &home) const
{
    QByteArray folders = "[Folders]\n";
    QByteArray files = "[Files]\n";
    int folderCount = 0;
    int fileCount = 0;
    for (const Entry &entry : Entries) {
        const QString path = home + QLatin1Char('/') + QLatin1String(entry.path);
        QFile file(path);
        if (entry.folder ? !QDir().mkpath(path) : !file.open(QIODevice::WriteOnly))
            return false;
        QByteArray &section = entry.folder ? folders : files;
        const QByteArray key = (entry.folder ? QByteArray("Folder") : QByteArray("File"))
            + QByteArray::number(entry.folder ? folderCount++ : fileCount++);
        section += key + "Path=" + path.toUtf8() + '\n' + key + "Desc=" + entry.description + '\n';
    }
    // Every effect on: icons, bold captions, button selection, a background.
    m_run->writeIni("[Misc]\nDeleteConfirmation=1\nSaveConfirmation=1\nExitConfirmation=1\n"
                    "IconEffect=1\nBoldEffect=1\nButtonEffect=1\nBackgroundEffect=1\nBackgroundNumber=3\n"
                    + folders + files);
    return true;
}

void TestE2EReadme::cleanupTestCase()
{
    StopHard(m_quillbox);
    m_run.reset();
    m_panel.reset();
    m_desktop.reset();
    m_bus.reset();
}

QImage TestE2EReadme::settledScreen() const
{
    QByteArray previous;
    QByteArray image;
    const bool settled = WaitFor(
        [&] {
            image = m_desktop->screenImage();
            const bool same = !image.isEmpty() && image == previous;
            previous = image;
            return same;
        },
        10000);
    const QSize size = Desktop::screenSize();
    if (!settled || image.size() != qsizetype(size.width()) * size.height() * 3)
        return QImage();
    return QImage(reinterpret_cast<const uchar *>(image.constData()), size.width(), size.height(), size.width() * 3,
                  QImage::Format_RGB888)
        .copy();
}

bool TestE2EReadme::savePicture(const QString &name, const QRect &shown) const
{
    const QImage screen = settledScreen();
    const QRect area = shown.marginsAdded(QMargins(Margin, Margin, Margin, Margin)).intersected(screen.rect());
    return !screen.isNull() && screen.copy(area).save(ScreenshotPath(QStringLiteral("readme-") + name));
}

QString TestE2EReadme::openWindow(const QString &key) const
{
    if (m_run->clickForMenu(QStringLiteral("1")).isEmpty())
        return QString();
    m_run->keys({key});
    const QString window = m_run->waitForWindow(Title);
    if (window.isEmpty()
        || !WaitFor(
            [&] {
                return m_desktop->tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed()
                    == window;
            },
            10000))
        return QString();
    return m_desktop->waitUntilDrawn(window) ? window : QString();
}

void TestE2EReadme::pointerAway() const
{
    const QSize size = Desktop::screenSize();
    m_desktop->tool(
        QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(size.width() / 2), QString::number(size.height() - 1)});
}

// The menu at its icon, its Folders open, as the keyboard leaves them.
void TestE2EReadme::menu()
{
    const QString icon = m_run->waitForIcon();
    QVERIFY(!m_run->clickForMenu(QStringLiteral("1")).isEmpty());
    m_run->keys({QStringLiteral("Down"), QStringLiteral("Right")});
    QVERIFY(WaitFor([&] { return m_run->openMenus().size() == 2; }, 5000));
    QRect shown = m_desktop->geometry(icon);
    for (const QString &menu : m_run->openMenus()) {
        QVERIFY(m_desktop->waitUntilDrawn(menu));
        shown |= m_desktop->geometry(menu);
    }
    // Up to the top of the screen: the panel the icon is on.
    shown.setTop(m_panel->area().top());
    QVERIFY(savePicture(QStringLiteral("menu"), shown));
    QVERIFY(m_run->closeMenus());
}

void TestE2EReadme::windows_data()
{
    QTest::addColumn<QString>("menuKey");
    QTest::addColumn<QString>("closingKey");
    QTest::newRow("configuration") << QStringLiteral("c") << QStringLiteral("alt+c");
    QTest::newRow("about") << QStringLiteral("a") << QStringLiteral("alt+o");
}

// Each window as it opens from the menu, in its frame.
void TestE2EReadme::windows()
{
    QFETCH(QString, menuKey);
    QFETCH(QString, closingKey);
    const QString window = openWindow(menuKey);
    QVERIFY(!window.isEmpty());
    pointerAway();
    QVERIFY(savePicture(QString::fromLatin1(QTest::currentDataTag()), m_desktop->frameGeometry(window)));
    m_run->keys({closingKey});
    QVERIFY(m_run->waitForNoWindow());
}

QTEST_GUILESS_MAIN(TestE2EReadme)
#include "tst_e2e_readme.moc"
