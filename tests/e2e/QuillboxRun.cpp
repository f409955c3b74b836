#include "QuillboxRun.h"
#include "Processes.h"

#include "Desktop.h"

#include "common/Title.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// Records one call per file: the program's name and its arguments,
// NUL-separated, so any byte of a path survives.
const QByteArray RecordingScript = "#!/bin/sh\n"
                                   "f=$(mktemp \"$QUILLBOX_CALLS/call.XXXXXX\")\n"
                                   "printf '%s\\0' \"$(basename \"$0\")\" \"$@\" > \"$f.tmp\"\n"
                                   "mv \"$f.tmp\" \"$f.done\"\n"
                                   "rm -f \"$f\"\n";

// The only programs of the system on the program's PATH: what the stand-ins
// and the tests' own tools run. A real xdg-open or xdg-screensaver of the
// machine must never be found.
const QStringList SystemTools{QStringLiteral("basename"), QStringLiteral("dirname"), QStringLiteral("mktemp"),
                              QStringLiteral("mv"),       QStringLiteral("rm"),      QStringLiteral("touch")};

} // namespace

QuillboxRun::QuillboxRun(Desktop &desktop)
    : m_desktop(desktop)
{
    // The build's program with the message seam; the install test has none,
    // as it runs what it installed.
    const QString program = qEnvironmentVariable("QUILLBOX_E2E_PROGRAM");
    // When the variable is unset nothing is copied, and start() runs the quillbox path only if
    // options.program names nothing else.
    if (!program.isEmpty())
        QFile::copy(program, m_dir.filePath(QStringLiteral("quillbox")));
    QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
    QDir(m_dir.path()).mkpath(QStringLiteral("calls"));
    QDir(m_dir.path()).mkpath(QStringLiteral("system"));
    // Each tool is linked at the full path this test process finds, so the program's narrow PATH
    // still reaches these names.
    for (const QString &tool : SystemTools)
        QFile::link(QStandardPaths::findExecutable(tool), m_dir.filePath(QStringLiteral("system/") + tool));
    for (const QString &name : {QStringLiteral("xdg-open"), QStringLiteral("xdg-screensaver")}) {
        QFile script(m_dir.filePath(QStringLiteral("bin/") + name));
        if (script.open(QIODevice::WriteOnly))
            script.write(RecordingScript);
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
    // Other users (a run as nobody) must be able to reach the folder.
    QFile::setPermissions(m_dir.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                              | QFile::ReadOther | QFile::ExeOther);
}

QuillboxRun::~QuillboxRun()
{
    // Back to owner-only access once the run ends.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The settings file lies in the same folder as the copied program.
QString QuillboxRun::iniPath() const { return m_dir.filePath(QStringLiteral("Quillbox.ini")); }

QByteArray QuillboxRun::iniBytes() const
{
    QFile file(iniPath());
    // A missing or unreadable file gives the same empty result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void QuillboxRun::writeIni(const QByteArray &bytes) const
{
    QFile file(iniPath());
    // Truncate keeps a shorter new content from leaving a tail of the old one.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void QuillboxRun::removeScreenSaver() const { QFile::remove(m_dir.filePath(QStringLiteral("bin/xdg-screensaver"))); }

QString QuillboxRun::configHome() const { return m_dir.filePath(QStringLiteral("config")); }

void QuillboxRun::start(QProcess &process, int runAsUid) const { start(process, Options{runAsUid, {}, {}}); }

void QuillboxRun::start(QProcess &process, const Options &options) const
{
    const QString program = options.program.isEmpty() ? m_dir.filePath(QStringLiteral("quillbox")) : options.program;
    // A negative uid runs the program as the test's own user; otherwise setpriv sets real and
    // effective uid and gid to that same number, e.g. 65534 gives --reuid=65534 --regid=65534, and
    // drops supplementary groups.
    if (options.runAsUid < 0) {
        startProgram(process, program, {}, options.adjust);
    } else {
        startProgram(process, QStringLiteral("setpriv"),
                     {QStringLiteral("--reuid=%1").arg(options.runAsUid),
                      QStringLiteral("--regid=%1").arg(options.runAsUid), QStringLiteral("--clear-groups"), program},
                     options.adjust);
    }
}

void QuillboxRun::startProgram(QProcess &process, const QString &program, const QStringList &arguments,
                               const std::function<void(QProcessEnvironment &)> &adjust,
                               QProcess::ProcessChannelMode channels) const
{
    QProcessEnvironment environment = m_desktop.environment();
    environment.insert(QStringLiteral("PATH"),
                       m_dir.filePath(QStringLiteral("bin")) + QLatin1Char(':')
                           + m_dir.filePath(QStringLiteral("system")));
    // The recording script writes its records below this folder; messages() reads the log named on
    // the next line.
    environment.insert(QStringLiteral("QUILLBOX_CALLS"), m_dir.filePath(QStringLiteral("calls")));
    environment.insert(QStringLiteral("QUILLBOX_MESSAGE_LOG"), m_dir.filePath(QStringLiteral("messages.log")));
    // Never the autostart entry of the user who runs the tests.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    // The adjustment runs last, so a test can override any variable set above.
    if (adjust)
        adjust(environment);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(channels);
    process.start(program, arguments);
    // Returns once the program has started or failed to start; the outcome stays in
    // process.state().
    process.waitForStarted();
}

QString QuillboxRun::waitForIcon(int timeoutMs) const
{
    QString icon;
    WaitFor(
        [&] {
            for (const QString &window : m_desktop.visibleWindows(QStringLiteral("[Qq]uillbox"))) {
                // A mapped Quillbox window that is not top-level is taken to be the tray icon
                // embedded in the tray host.
                if (!m_desktop.isTopLevel(window)) {
                    icon = window;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    // Empty when no such window appears within timeoutMs.
    return icon;
}

QStringList QuillboxRun::openMenus() const { return m_desktop.popupMenus(QStringLiteral("[Qq]uillbox")); }

QString QuillboxRun::waitForMenu(int timeoutMs) const
{
    QString menu;
    WaitFor(
        [&] {
            const QStringList menus = openMenus();
            // value(0) yields an empty string on an empty list, so menu stays empty until a menu
            // opens.
            menu = menus.value(0);
            return !menus.isEmpty();
        },
        timeoutMs);
    return menu;
}

void QuillboxRun::clickIcon(const QString &button, const QStringList &clickOptions) const
{
    const QString icon = waitForIcon();
    // Clicks the centre of the icon, e.g. x 900, y 0, 24 by 24 gives QRect::center() (911, 11).
    const QRect area = m_desktop.geometry(icon);
    QStringList arguments{QStringLiteral("mousemove"), QString::number(area.center().x()),
                          QString::number(area.center().y()), QStringLiteral("click")};
    // xdotool takes the click options before the button.
    arguments << clickOptions << button;
    m_desktop.tool(QStringLiteral("xdotool"), arguments);
}

QString QuillboxRun::clickForMenu(const QString &button) const
{
    // At most three clicks, each followed by up to five seconds of waiting for a menu.
    for (int attempt = 0; attempt < 3; ++attempt) {
        clickIcon(button);
        const QString menu = waitForMenu(5000);
        if (!menu.isEmpty())
            return menu;
        // Off the icon, so that a menu that was only slow opens away from
        // where the next click goes.
        m_desktop.tool(QStringLiteral("xdotool"),
                       {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("700")});
    }
    return QString();
}

bool QuillboxRun::closeMenus() const
{
    m_desktop.tool(
        QStringLiteral("xdotool"),
        {QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape"), QStringLiteral("Escape")});
    return WaitFor([this] { return openMenus().isEmpty(); }, 5000);
}

void QuillboxRun::keys(const QStringList &keys) const
{
    m_desktop.tool(QStringLiteral("xdotool"),
                   QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + keys);
}

void QuillboxRun::type(const QString &text) const
{
    m_desktop.tool(QStringLiteral("xdotool"),
                   {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

QString QuillboxRun::newestWindow(const QString &title, const QString &newerThan) const
{
    // X ids are compared as numbers, with a higher id taken as a newer window; found starts at
    // newerThan, so only higher ids can replace it, and the highest one with exactly this title
    // wins.
    QString found = newerThan;
    for (const QString &window : m_desktop.visibleWindows(QStringLiteral("[Qq]uillbox"))) {
        if (window.toULongLong() > found.toULongLong() && m_desktop.isTopLevel(window)
            && m_desktop.windowName(window) == title)
            found = window;
    }
    // Empty when nothing newer than newerThan matched.
    return found == newerThan ? QString() : found;
}

QString QuillboxRun::waitForWindow(const QString &title, int timeoutMs) const
{
    QString found;
    // Of several (a message box over the configuration window), the newest.
    WaitFor([&] { return !(found = newestWindow(title, QStringLiteral("0"))).isEmpty(); }, timeoutMs);
    if (!found.isEmpty()) {
        // Later waitForNewWindow() calls skip this window and every older one; windowfocus --sync
        // returns only once the window has focus, so the keys that follow reach it.
        m_newestWaitedFor = std::max(m_newestWaitedFor, found.toULongLong());
        m_desktop.tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), found});
    }
    return found;
}

QString QuillboxRun::waitForNewWindow(int timeoutMs) const
{
    QString found;
    // The threshold is fixed before waiting, so a window that appears during the wait counts.
    const QString newerThan = QString::number(m_newestWaitedFor);
    WaitFor([&] { return !(found = newestWindow(QStringLiteral(QUILLBOX_TITLE), newerThan)).isEmpty(); }, timeoutMs);
    if (!found.isEmpty()) {
        m_newestWaitedFor = found.toULongLong();
        m_desktop.tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), found});
    }
    return found;
}

bool QuillboxRun::waitForNoWindow(int timeoutMs) const
{
    return WaitFor(
        [&] {
            const QStringList windows = m_desktop.visibleWindows(QStringLiteral("[Qq]uillbox"));
            // Only top-level windows count; the embedded tray icon may stay.
            return std::none_of(windows.cbegin(), windows.cend(),
                                [&](const QString &window) { return m_desktop.isTopLevel(window); });
        },
        timeoutMs);
}

bool QuillboxRun::answerMessage(const QString &line, const QString &key) const
{
    // The program notes a box just before it shows it.
    if (!WaitFor([&] { return messages().contains(line); }, 10000))
        return false;
    if (waitForNewWindow().isEmpty())
        return false;
    keys({key});
    return true;
}

QStringList QuillboxRun::messages() const
{
    QFile log(m_dir.filePath(QStringLiteral("messages.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // One entry per line, with empty lines dropped.
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QList<QStringList> QuillboxRun::calls() const
{
    QList<QStringList> calls;
    QDir folder(m_dir.filePath(QStringLiteral("calls")));
    // Oldest call first: QDir::Time sorts newest first and Reversed flips it. Only .done files are
    // read; the script writes each record to .tmp and then renames it, so a record is never read
    // half written.
    const QFileInfoList files =
        folder.entryInfoList({QStringLiteral("*.done")}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &info : files) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QStringList call;
        for (const QByteArray &part : file.readAll().split('\0'))
            call.append(QString::fromUtf8(part));
        // Each field ends in a NUL, so "xdg-open\0/tmp/a\0" splits into "xdg-open", "/tmp/a" and
        // "", and dropping the last piece leaves the two fields.
        call.removeLast(); // after the last NUL
        calls.append(call);
    }
    return calls;
}

bool QuillboxRun::waitForCalls(int count, int timeoutMs) const
{
    // Holds once there are at least count calls, so extra calls also pass.
    return WaitFor([&] { return calls().size() >= count; }, timeoutMs);
}
