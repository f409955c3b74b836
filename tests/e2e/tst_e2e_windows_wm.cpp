#include "Desktop.h"
#include "DesktopCase.h"
#include "Processes.h"
#include "QuillboxRun.h"
#include "ScreenshotPath.h"

#include "common/Title.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

const QString Title = QStringLiteral(QUILLBOX_TITLE);
const QString SaveQuestion = QStringLiteral("question\t" QUILLBOX_TITLE "\tDo you want to save your changes ?");

QString exclamation(const QString &text) { return QStringLiteral("exclamation\t" QUILLBOX_TITLE "\t") + text; }

} // namespace

// The windows used as a keyboard user and a window manager's user would:
// under openbox, and without a window manager. The test never gives a
// window the focus itself: it waits until the window has it.
class TestE2EWindowsWM : public QObject, private DesktopCase
{
    Q_OBJECT

private slots:
    void cleanup();
    void keyboardOnly_data();
    void keyboardOnly();
    void typingAfterBrowsingALongPath_data();
    void typingAfterBrowsingALongPath();
    void typedTextLandsInTheDescriptionAfterBrowsing();
    void windowsAreCentredByTheirFrame_data();
    void windowsAreCentredByTheirFrame();
    void minimizedWindowsComeBackOnATrayClick();

private:
    void start(bool windowManager, const QByteArray &ini = QByteArray());
    void chooseFromMenu(const QString &key);
    void keys(const QStringList &keys) const { m_run->keys(keys); }

    // The window titled title that has the keyboard focus, once one other
    // than those beneath it has; "" when none does in time.
    QString waitForFocusedWindow(const QString &title, const QStringList &beneath = {});
    // True once window has the keyboard focus.
    bool waitForFocus(const QString &window) const;
    QString focusedWindow() const;
    // Which window has the focus, and which windows are there: for failures.
    QString focusReport() const;
    bool waitForGone(const QString &window) const;
    bool waitForMessages(const QStringList &messages) const;
    QRect workArea() const;
    QString windowState(const QString &window) const;
    QImage grabScreen() const;
    // Saves a screenshot once the screen differs from before and has
    // stopped changing: what the keys sent since before have drawn.
    bool saveSettledScreen(const QString &name, const QImage &before) const;
    // True once the definition dialog's description shows selected text:
    // the program has filled it after Browse, and typing replaces it.
    bool waitForSelectedDescription(const QString &define) const;
    // Types path into the open file picker and chooses it with Return.
    bool pickFile(const QString &path) const;
};

void TestE2EWindowsWM::cleanup() { stopDesktop(); }

void TestE2EWindowsWM::start(bool windowManager, const QByteArray &ini)
{
    QVERIFY2(startDesktop(), qPrintable(m_desktop->error()));
    if (windowManager)
        QVERIFY2(m_desktop->startWindowManager(), qPrintable(m_desktop->error()));
    m_run = std::make_unique<QuillboxRun>(*m_desktop);
    if (!ini.isEmpty())
        m_run->writeIni(ini);
    m_run->start(m_quillbox);
    QVERIFY(!m_run->waitForIcon().isEmpty());
}

void TestE2EWindowsWM::chooseFromMenu(const QString &key)
{
    m_run->clickIcon(QStringLiteral("1"));
    QVERIFY(!m_run->waitForMenu().isEmpty());
    keys({key});
}

QString TestE2EWindowsWM::focusedWindow() const
{
    return m_desktop->tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed();
}

QString TestE2EWindowsWM::waitForFocusedWindow(const QString &title, const QStringList &beneath)
{
    QString focused;
    const bool found = WaitFor(
        [&] {
            focused = focusedWindow();
            return !focused.isEmpty() && !beneath.contains(focused) && m_desktop->windowName(focused) == title;
        },
        10000);
    return found ? focused : QString();
}

QString TestE2EWindowsWM::focusReport() const
{
    QString report = QStringLiteral("focus on ") + focusedWindow() + QStringLiteral("; windows:");
    for (const QString &window : m_desktop->visibleWindows(QStringLiteral("[Qq]uillbox"))) {
        if (m_desktop->isTopLevel(window))
            report +=
                QLatin1Char(' ') + window + QStringLiteral(" \"") + m_desktop->windowName(window) + QLatin1Char('"');
    }
    return report;
}

bool TestE2EWindowsWM::waitForFocus(const QString &window) const
{
    return WaitFor([&] { return focusedWindow() == window; }, 10000);
}

bool TestE2EWindowsWM::waitForGone(const QString &window) const
{
    return WaitFor([&] { return !m_desktop->visibleWindows(QStringLiteral("[Qq]uillbox")).contains(window); }, 10000);
}

bool TestE2EWindowsWM::pickFile(const QString &path) const
{
    const QString picker = focusedWindow();
    const auto pickerShown = [&] { return m_desktop->visibleWindows(QStringLiteral("[Qq]uillbox")).contains(picker); };
    m_run->type(path);
    // The name box offers what was typed back as a completion, in a list
    // that shows once the folder is read; a Return that comes while the list
    // shows only closes it, and the picker stays. A user presses Return
    // again, once the picker has had time to close.
    for (int attempt = 0; attempt < 3 && pickerShown(); ++attempt) {
        keys({QStringLiteral("Return")});
        WaitFor([&] { return !pickerShown(); }, 5000);
    }
    return !pickerShown();
}

bool TestE2EWindowsWM::waitForMessages(const QStringList &messages) const
{
    return WaitFor([&] { return m_run->messages() == messages; }, 10000);
}

QRect TestE2EWindowsWM::workArea() const
{
    // A window manager tells which part of the screen its panels leave.
    const QString area =
        m_desktop->tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
    const auto match = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(area);
    if (match.hasMatch())
        return QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                     match.captured(4).toInt());
    return QRect(0, 0, 1024, 768);
}

QString TestE2EWindowsWM::windowState(const QString &window) const
{
    const QString state =
        m_desktop->tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_STATE")});
    const auto match = QRegularExpression(QStringLiteral("window state: (\\w+)")).match(state);
    return match.hasMatch() ? match.captured(1) : QString();
}

QImage TestE2EWindowsWM::grabScreen() const
{
    const QString path = m_run->directory() + QStringLiteral("/screen.png");
    return m_desktop->screenshot(path) ? QImage(path) : QImage();
}

bool TestE2EWindowsWM::saveSettledScreen(const QString &name, const QImage &before) const
{
    QImage previous;
    return WaitFor(
        [&] {
            const QImage screen = grabScreen();
            const bool settled = !screen.isNull() && screen != before && screen == previous;
            previous = screen;
            return settled && screen.save(ScreenshotPath(name));
        },
        10000);
}

bool TestE2EWindowsWM::waitForSelectedDescription(const QString &define) const
{
    return WaitFor(
        [&] {
            // The start of txtDescription, in the dialog's client area.
            const QRect box = QRect(75, 40, 120, 10).translated(m_desktop->geometry(define).topLeft());
            const QImage screen = grabScreen();
            int highlighted = 0;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    const QRgb pixel = screen.pixel(x, y);
                    highlighted += qBlue(pixel) - qRed(pixel) > 80 ? 1 : 0;
                }
            }
            return highlighted > box.width() * box.height() / 3;
        },
        10000);
}

void TestE2EWindowsWM::keyboardOnly_data()
{
    QTest::addColumn<bool>("windowManager");
    QTest::newRow("without a window manager") << false;
    QTest::newRow("under openbox") << true;
}

// Tab to each button of the three windows and press Return: it acts, and
// the focus comes back after every window it opened. Return in the list
// and the text boxes presses nothing.
void TestE2EWindowsWM::keyboardOnly()
{
    QFETCH(bool, windowManager);
    start(windowManager);
    const QByteArray stored = m_run->iniBytes();

    chooseFromMenu(QStringLiteral("c"));
    const QString configuration = waitForFocusedWindow(Title);
    QVERIFY(!configuration.isEmpty());
    // Every window carries the program's icon.
    QVERIFY(m_desktop->hasIcon(configuration));
    // The window opens with the focus on its tab row: on to the list.
    keys({QStringLiteral("Tab"), QStringLiteral("Return")});
    // To Add...: the definition dialog opens with the focus in the name.
    keys({QStringLiteral("Tab"), QStringLiteral("Return")});
    QString define = waitForFocusedWindow(Title, {configuration});
    QVERIFY(!define.isEmpty());
    QVERIFY(m_desktop->hasIcon(define));
    m_run->type(QStringLiteral("/srv/keyboard"));
    keys({QStringLiteral("Return")});

    // Browse... opens the folder picker; Esc closes it.
    keys({QStringLiteral("Tab"), QStringLiteral("Return")});
    const QString picker = waitForFocusedWindow(QStringLiteral("Select a folder..."));
    QVERIFY(!picker.isEmpty());
    QVERIFY(m_desktop->hasIcon(picker));
    keys({QStringLiteral("Escape")});
    QVERIFY(waitForFocus(define));

    // Return in the empty description presses nothing; on Ok it asks for
    // a description, and the focus comes back into the description.
    keys({QStringLiteral("Tab"), QStringLiteral("Return"), QStringLiteral("Tab"), QStringLiteral("Return")});
    const QString noDescription = exclamation(QStringLiteral("No description entered !"));
    QVERIFY(waitForMessages({noDescription}));
    const QString message = waitForFocusedWindow(Title, {configuration, define});
    QVERIFY(!message.isEmpty());
    QVERIFY(m_desktop->hasIcon(message));
    keys({QStringLiteral("Return")});
    QVERIFY(waitForGone(message));
    QVERIFY(waitForFocus(define));
    m_run->type(QStringLiteral("Keyboard"));

    // Cancel stores nothing; the focus is back on Add...
    keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Return")});
    QVERIFY(waitForGone(define));
    QVERIFY(waitForFocus(configuration));
    keys({QStringLiteral("Return")});
    define = waitForFocusedWindow(Title, {configuration});
    QVERIFY(!define.isEmpty());
    m_run->type(QStringLiteral("/srv/keyboard"));
    keys({QStringLiteral("Tab"), QStringLiteral("Tab")});
    m_run->type(QStringLiteral("Keyboard"));
    keys({QStringLiteral("Tab"), QStringLiteral("Return")});
    QVERIFY(waitForGone(define));
    QVERIFY(waitForFocus(configuration));

    // Edit... and Delete... with nothing selected say so.
    const QString noFolder = exclamation(QStringLiteral("No folder selected !"));
    for (int i = 1; i <= 2; ++i) {
        keys({QStringLiteral("Tab"), QStringLiteral("Return")});
        QVERIFY(waitForMessages(QStringList{noDescription} + QStringList(i, noFolder)));
        const QString box = waitForFocusedWindow(Title, {configuration});
        QVERIFY(!box.isEmpty());
        keys({QStringLiteral("Return")});
        QVERIFY(waitForGone(box));
        QVERIFY(waitForFocus(configuration));
    }

    // Ok asks, saves and closes.
    keys({QStringLiteral("Tab"), QStringLiteral("Return")});
    QVERIFY(waitForMessages({noDescription, noFolder, noFolder, SaveQuestion}));
    QVERIFY(!waitForFocusedWindow(Title, {configuration}).isEmpty());
    keys({QStringLiteral("Return")});
    QVERIFY(waitForGone(configuration));
    QVERIFY(WaitFor(
        [&] {
            const QByteArray ini = m_run->iniBytes();
            return ini.contains("Folder2Path=/srv/keyboard\n") && ini.contains("Folder2Desc=Keyboard\n");
        },
        5000));
    QVERIFY(m_run->iniBytes() != stored);

    // Opened again, the focus is on the tabs again: Cancel is before them.
    chooseFromMenu(QStringLiteral("c"));
    QCOMPARE(waitForFocusedWindow(Title), configuration);
    keys({QStringLiteral("shift+Tab"), QStringLiteral("Return")});
    QVERIFY(waitForGone(configuration));

    // The About box opens with the focus on Ok; Tab passes both links.
    chooseFromMenu(QStringLiteral("a"));
    const QString about = waitForFocusedWindow(Title);
    QVERIFY(!about.isEmpty());
    QVERIFY(m_desktop->hasIcon(about));
    keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Return")});
    QVERIFY(waitForGone(about));
    QVERIFY(m_run->calls().isEmpty());
    QCOMPARE(m_run->messages(), (QStringList{noDescription, noFolder, noFolder, SaveQuestion}));
}

void TestE2EWindowsWM::typingAfterBrowsingALongPath_data() { keyboardOnly_data(); }

// A browsed path of 60 characters is proposed whole as the description;
// typing replaces it and stops at 30 characters, or, at its end, adds
// nothing.
void TestE2EWindowsWM::typingAfterBrowsingALongPath()
{
    QFETCH(bool, windowManager);
    start(windowManager, "[Misc]\nSaveConfirmation=0\n");
    const QString folder = m_run->directory() + QStringLiteral("/Reports");
    QVERIFY(QDir().mkpath(folder));
    // A name long enough to make the path 60 characters.
    const qsizetype nameLength = 60 - folder.size() - 1 - 4;
    QVERIFY2(nameLength > 0, qPrintable(folder));
    const QString path = folder + QLatin1Char('/')
        + QStringLiteral("Quarterly report, third quarter, in full").leftJustified(nameLength, QLatin1Char('.'), true)
        + QStringLiteral(".ods");
    QCOMPARE(path.size(), 60);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    chooseFromMenu(QStringLiteral("c"));
    const QString configuration = waitForFocusedWindow(Title);
    QVERIFY(!configuration.isEmpty());
    keys({QStringLiteral("alt+i")});
    const QString typed = QStringLiteral("The typed description is longer than thirty");
    for (const bool atTheEnd : {false, true}) {
        keys({QStringLiteral("alt+a")});
        const QString define = waitForFocusedWindow(Title, {configuration});
        QVERIFY(!define.isEmpty());
        keys({QStringLiteral("alt+b")});
        QVERIFY(!waitForFocusedWindow(QStringLiteral("Select a file")).isEmpty());
        QVERIFY(pickFile(path));
        QVERIFY(waitForFocus(define));
        QVERIFY(waitForSelectedDescription(define));
        if (atTheEnd)
            keys({QStringLiteral("End")});
        const QImage before = grabScreen();
        m_run->type(typed);
        QVERIFY(
            saveSettledScreen((windowManager ? QStringLiteral("wm-") : QStringLiteral("nowm-"))
                                  + (atTheEnd ? QStringLiteral("define-typed-at-end") : QStringLiteral("define-typed")),
                              before));
        keys({QStringLiteral("alt+o")});
        QVERIFY(waitForGone(define));
        QVERIFY(waitForFocus(configuration));
    }
    keys({QStringLiteral("alt+o")});
    QVERIFY(waitForGone(configuration));
    const QByteArray ini = m_run->iniBytes();
    for (const QByteArray &line : {"File2Path=" + path.toUtf8(), "File2Desc=" + typed.left(30).toUtf8(),
                                   "File3Path=" + path.toUtf8(), "File3Desc=" + path.toUtf8()})
        QVERIFY2(ini.contains(line + '\n'), line.constData());
    QVERIFY(m_run->messages().isEmpty());
}

// Add, Browse (a file), type, Ok, twenty times under openbox: after the
// file dialog the focus is always back in the description, selected.
void TestE2EWindowsWM::typedTextLandsInTheDescriptionAfterBrowsing()
{
    start(true, "[Misc]\nSaveConfirmation=0\n");
    const QString path = m_run->directory() + QStringLiteral("/Notes.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    chooseFromMenu(QStringLiteral("c"));
    const QString configuration = waitForFocusedWindow(Title);
    QVERIFY(!configuration.isEmpty());
    keys({QStringLiteral("alt+i")});
    constexpr int Runs = 20;
    for (int run = 1; run <= Runs; ++run) {
        const auto where = [&](const char *step) {
            return QStringLiteral("run %1, %2: ").arg(run).arg(QLatin1String(step)) + focusReport();
        };
        keys({QStringLiteral("alt+a")});
        const QString define = waitForFocusedWindow(Title, {configuration});
        QVERIFY2(!define.isEmpty(), qPrintable(where("Add")));
        keys({QStringLiteral("alt+b")});
        QVERIFY2(!waitForFocusedWindow(QStringLiteral("Select a file")).isEmpty(), qPrintable(where("Browse")));
        QVERIFY2(pickFile(path), qPrintable(where("file chosen")));
        QVERIFY2(waitForFocus(define), qPrintable(where("back in the dialog")));
        QVERIFY2(waitForSelectedDescription(define), qPrintable(where("description selected")));
        m_run->type(QStringLiteral("Run %1").arg(run));
        keys({QStringLiteral("alt+o")});
        QVERIFY2(waitForGone(define), qPrintable(where("Ok")));
        QVERIFY2(waitForFocus(configuration), qPrintable(where("back")));
    }
    keys({QStringLiteral("alt+o")});
    QVERIFY(waitForGone(configuration));
    const QByteArray ini = m_run->iniBytes();
    for (int run = 1; run <= Runs; ++run) {
        for (const QString &line : {QStringLiteral("File%1Path=%2\n").arg(run + 1).arg(path),
                                    QStringLiteral("File%1Desc=Run %2\n").arg(run + 1).arg(run)})
            QVERIFY2(ini.contains(line.toUtf8()), qPrintable(line));
    }
}

void TestE2EWindowsWM::windowsAreCentredByTheirFrame_data() { keyboardOnly_data(); }

// The configuration window, the definition dialog and the About box are
// centred by their frame, title bar included, on the screen's work area.
void TestE2EWindowsWM::windowsAreCentredByTheirFrame()
{
    QFETCH(bool, windowManager);
    start(windowManager);
    const QString prefix = windowManager ? QStringLiteral("wm-") : QStringLiteral("nowm-");
    const QPoint centre = workArea().center();

    // The About box first: no window of ours has been framed before it.
    QImage before = grabScreen();
    chooseFromMenu(QStringLiteral("a"));
    const QString about = waitForFocusedWindow(Title);
    QVERIFY(!about.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT((m_desktop->frameGeometry(about).center() - centre).manhattanLength() <= 2, 10000);
    if (windowManager)
        QVERIFY(m_desktop->frameGeometry(about).height() > m_desktop->geometry(about).height());
    QVERIFY(saveSettledScreen(prefix + QStringLiteral("about"), before));
    keys({QStringLiteral("Return")});
    QVERIFY(waitForGone(about));

    before = grabScreen();
    chooseFromMenu(QStringLiteral("c"));
    const QString configuration = waitForFocusedWindow(Title);
    QVERIFY(!configuration.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT((m_desktop->frameGeometry(configuration).center() - centre).manhattanLength() <= 2, 10000);
    QVERIFY(saveSettledScreen(prefix + QStringLiteral("configuration"), before));
    before = grabScreen();
    keys({QStringLiteral("alt+m")});
    QVERIFY(saveSettledScreen(prefix + QStringLiteral("configuration-misc"), before));
    keys({QStringLiteral("alt+f")});

    // Moved by the user, it opens where it was left.
    keys({QStringLiteral("alt+a")});
    const QString define = waitForFocusedWindow(Title, {configuration});
    QVERIFY(!define.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT((m_desktop->frameGeometry(define).center() - centre).manhattanLength() <= 2, 10000);
    keys({QStringLiteral("alt+c")});
    QVERIFY(waitForGone(define));
    QVERIFY(waitForFocus(configuration));
    const QRect centred = m_desktop->geometry(configuration);
    m_desktop->tool(QStringLiteral("xdotool"),
                    {QStringLiteral("windowmove"), configuration, QStringLiteral("40"), QStringLiteral("60")});
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop->geometry(configuration).topLeft() != centred.topLeft(), 10000);
    const QPoint moved = m_desktop->geometry(configuration).topLeft();
    keys({QStringLiteral("alt+c")});
    QVERIFY(waitForGone(configuration));
    chooseFromMenu(QStringLiteral("c"));
    QCOMPARE(waitForFocusedWindow(Title), configuration);
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->geometry(configuration).topLeft(), moved, 10000);
    keys({QStringLiteral("alt+c")});
    QVERIFY(waitForGone(configuration));
}

// The windows ask for no minimize or maximize button; openbox offers
// minimize anyway. A minimized window comes back, with the one over it, on
// a click on the tray icon, which opens no menu meanwhile.
void TestE2EWindowsWM::minimizedWindowsComeBackOnATrayClick()
{
    start(true);
    chooseFromMenu(QStringLiteral("c"));
    const QString configuration = waitForFocusedWindow(Title);
    QVERIFY(!configuration.isEmpty());
    keys({QStringLiteral("alt+a")});
    const QString define = waitForFocusedWindow(Title, {configuration});
    QVERIFY(!define.isEmpty());
    for (const QString &window : {configuration, define}) {
        const QString hints = m_desktop->tool(QStringLiteral("xprop"),
                                              {QStringLiteral("-id"), window, QStringLiteral("_MOTIF_WM_HINTS")});
        const auto match = QRegularExpression(QStringLiteral("= 0x(\\w+), 0x(\\w+)")).match(hints);
        QVERIFY2(match.hasMatch(), qPrintable(hints));
        // The functions are given; minimize (8) and maximize (16) are not among them.
        QVERIFY(match.captured(1).toUInt(nullptr, 16) & 1);
        QCOMPARE(match.captured(2).toUInt(nullptr, 16) & (8 | 16), 0u);
    }

    m_desktop->tool(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), define});
    QTRY_COMPARE_WITH_TIMEOUT(windowState(define), QStringLiteral("Iconic"), 10000);
    m_run->clickIcon(QStringLiteral("1"));
    QTRY_COMPARE_WITH_TIMEOUT(windowState(define), QStringLiteral("Normal"), 10000);
    QVERIFY(waitForFocus(define));
    QCOMPARE(windowState(configuration), QStringLiteral("Normal"));
    QVERIFY(m_run->openMenus().isEmpty());

    keys({QStringLiteral("alt+c")});
    QVERIFY(waitForGone(define));
    QVERIFY(waitForFocus(configuration));
    m_desktop->tool(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), configuration});
    QTRY_COMPARE_WITH_TIMEOUT(windowState(configuration), QStringLiteral("Iconic"), 10000);
    m_run->clickIcon(QStringLiteral("3"));
    QTRY_COMPARE_WITH_TIMEOUT(windowState(configuration), QStringLiteral("Normal"), 10000);
    QVERIFY(waitForFocus(configuration));
    QVERIFY(m_run->openMenus().isEmpty());

    // Closed, the icon opens its menu again.
    keys({QStringLiteral("alt+c")});
    QVERIFY(waitForGone(configuration));
    m_run->clickIcon(QStringLiteral("1"));
    QVERIFY(!m_run->waitForMenu().isEmpty());
    QVERIFY(m_run->closeMenus());
}

QTEST_GUILESS_MAIN(TestE2EWindowsWM)
#include "tst_e2e_windows_wm.moc"
