// Installing for real: scripts/install.sh into temporary prefixes (from the
// build under test), the installed program on an Xvfb desktop with a tray
// host, its menu and autostart entries as a desktop's launcher reads them,
// scripts/uninstall.sh, the portable archive unpacked in a new folder, and
// the Debian package installed on this machine, started and removed.

#include "e2e/Desktop.h"
#include "e2e/Processes.h"
#include "e2e/QuillboxRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QTest>

#include <csignal>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every fixed-size icon folder expected; iconNames and installPutsEachFileInItsPlace both walk
// this list, so a size added here is required both as a folder and as a PNG of exactly that size.
const QList<int> IconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// Empty when the variable is unset; initTestCase fails at once then, since install.sh, cpack and
// make-deb.sh all take this folder.
QString buildDirectory() { return qEnvironmentVariable("QUILLBOX_TEST_BINARY_DIR"); }

// Outcome of one child process run to its end.
struct Result
{
    // Stays -1 when the program timed out or crashed, so any check for 0 fails in both cases.
    int exitCode = -1;
    QString output;
};

// Runs a program to its end; its output together, for failure reports.
Result run(const QString &program, const QStringList &arguments,
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Merged channels keep stderr and stdout interleaved in one text, as a failure report wants
    // them.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Five minutes, enough for packaging and apt; a program still running then is reported as not
    // finished.
    if (!process.waitForFinished(300000))
        return {-1, QStringLiteral("did not finish: ") + program};
    // An abnormal exit gives -1 rather than whatever exitCode() holds after a crash.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

Result install(const QString &prefix)
{
    // The build folder goes as an option and the prefix as the last argument.
    return run(QStringLiteral(QUILLBOX_SOURCE_DIR "/scripts/install.sh"),
               {QStringLiteral("--build-dir"), buildDirectory(), prefix});
}

Result uninstall(const QString &prefix, const QProcessEnvironment &environment)
{
    // The environment lets a test point XDG_CONFIG_HOME at the run's config folder, where the
    // autostart entry lives.
    return run(QStringLiteral(QUILLBOX_SOURCE_DIR "/scripts/uninstall.sh"), {prefix}, environment);
}

// What a symbolic link holds, as it holds it.
QString linkText(const QString &path)
{
    char text[4096];
    // readlink does not add a terminating zero; size bounds the bytes used, so the target comes
    // back as stored, relative or absolute, e.g. "../lib/quillbox/quillbox".
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    // A failed readlink (negative size) gives an empty target.
    return size < 0 ? QString() : QFile::decodeName(QByteArray(text, size));
}

// Every entry under root: "d path", "l path -> target" or "f path <hash>".
QStringList tree(const QString &root)
{
    QStringList entries;
    // Hidden and system entries are included so stray dot files or sockets left behind show up;
    // without FollowSymlinks a linked folder is listed as a link, not walked into.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Paths relative to root, e.g. "bin/quillbox", so trees of different prefixes and of
        // before and after can be compared.
        const QString path = base.relativeFilePath(info.filePath());
        // The link test comes first because isDir follows links; a link to a folder would
        // otherwise be listed as "d" and one to the executable hashed as a file.
        if (info.isSymLink()) {
            entries.append(QStringLiteral("l %1 -> %2").arg(path, linkText(info.filePath())));
        } else if (info.isDir()) {
            entries.append(QStringLiteral("d ") + path);
        } else {
            QFile file(info.filePath());
            file.open(QIODevice::ReadOnly);
            // Hex SHA-1 of the content, so comparing trees catches changed content and not only
            // presence; uninstallLeavesThePrefixAsItWasButTheSettings builds the same form for
            // Quillbox.ini.
            const QByteArray hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
            entries.append(QStringLiteral("f %1 %2").arg(path, QString::fromLatin1(hash)));
        }
    }
    // Sorted because QDirIterator's order is not defined; callers compare against sorted lists.
    entries.sort();
    return entries;
}

// The entries of tree(root) without the files' hashes.
QStringList names(const QString &root)
{
    QStringList entries = tree(root);
    for (QString &entry : entries) {
        if (entry.startsWith(QLatin1String("f ")))
            entry.truncate(entry.lastIndexOf(QLatin1Char(' ')));
    }
    return entries;
}

// The icon at every size and the scalable one in the icon theme folder
// hicolor, as names() lists them.
QStringList iconNames(const QString &hicolor)
{
    // Starts with the folder itself; order does not matter since every caller sorts.
    QStringList entries{QStringLiteral("d ") + hicolor};
    for (const int size : IconSizes) {
        // The size fills %2 twice, e.g. 48 with "share/icons/hicolor" gives
        // "share/icons/hicolor/48x48".
        const QString folder = QStringLiteral("%1/%2x%2").arg(hicolor).arg(size);
        entries << QStringLiteral("d ") + folder << QStringLiteral("d %1/apps").arg(folder)
                << QStringLiteral("f %1/apps/quillbox.png").arg(folder);
    }
    entries << QStringLiteral("d %1/scalable").arg(hicolor) << QStringLiteral("d %1/scalable/apps").arg(hicolor)
            << QStringLiteral("f %1/scalable/apps/quillbox.svg").arg(hicolor);
    return entries;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates missing parent folders first; a failure there shows up as a failed open.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // False on a short write as well as on a failed open.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString validationProblems(const QString &desktopFile)
{
    const Result result = run(QStringLiteral("desktop-file-validate"), {desktopFile});
    // The validator may print hints while exiting 0; those are returned as they are, so comparing
    // with an empty string demands no output at all, and a nonzero exit is prefixed so it never
    // compares equal to empty.
    return result.exitCode == 0 ? result.output : QStringLiteral("failed: ") + result.output;
}

// The paths a Debian package holds, as dpkg-deb lists them: "usr/bin/quillbox".
QStringList packagePaths(const QString &deb)
{
    QStringList paths;
    const Result listed = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb});
    for (const QString &line : listed.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Each listing line ends with the path after " ./": "... ./usr/bin/quillbox ->
        // ../lib/quillbox/quillbox" is cut to "usr/bin/quillbox -> ../lib/quillbox/quillbox".
        QString path = line.mid(line.indexOf(QLatin1String(" ./")) + 3);
        // Drops a link's " -> target", leaving "usr/bin/quillbox".
        path.truncate(path.indexOf(QLatin1String(" -> ")) < 0 ? path.size() : path.indexOf(QLatin1String(" -> ")));
        // Folders are listed with a trailing slash: "./usr/share/" becomes "usr/share".
        if (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        // The root entry "./" ends up empty and is skipped.
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

// The paths of those that are there now, on this machine.
QStringList existing(const QStringList &paths)
{
    QStringList found;
    for (const QString &path : paths) {
        // Package paths are relative, so "/" is put in front; isSymLink also counts a link whose
        // target is missing, for which exists() is false.
        if (QFileInfo::exists(QLatin1Char('/') + path) || QFileInfo(QLatin1Char('/') + path).isSymLink())
            found.append(path);
    }
    return found;
}

// apt waits while another program holds the package database (dpkg would
// fail); the run-time dependencies are installed already.
Result apt(const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Keeps apt and debconf from asking questions in a run without a terminal.
    environment.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
    // -y answers yes for apt; the lock option makes it wait up to 300 seconds for the dpkg lock.
    return run(QStringLiteral("apt-get"),
               QStringList{QStringLiteral("-y"), QStringLiteral("-o"), QStringLiteral("DPkg::Lock::Timeout=300")}
                   + arguments,
               environment);
}

bool isGone(qint64 pid)
{
    // A killed process whose parent is gone may linger as a zombie.
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // No stat file means the process is gone and reaped; ") Z " is the state field after the
    // command name in parentheses, Z for zombie.
    return stat.isEmpty() || stat.contains(") Z ");
}

} // namespace

// QTest runs the slots in the order declared, and they build on each other: the install in
// m_prefix, the settings file its first run writes, and the autostart entry are all expected by
// later tests.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void installPutsEachFileInItsPlace();
    void installedProgramStartsThroughTheLinkAndTheMenuEntry();
    void autostartEntryOfTheInstalledProgramStartsIt();
    void uninstallLeavesThePrefixAsItWasButTheSettings();
    void foldersAndFilesOfOthersStay();
    void iconCacheIsRebuilt();
    void archiveRunsWhereUnpacked();
    void debianPackageInstallsStartsAndLeavesNothing();

private:
    // The real file, not the bin link; autostartEntryOfTheInstalledProgramStartsIt compares
    // /proc/<pid>/exe with it.
    QString executable() const { return m_prefix + QStringLiteral("/lib/quillbox/quillbox"); }
    // The running program whose icon is in the tray, by the icon's window.
    qint64 iconOwner(const QString &icon) const;
    void end(qint64 pid) const;

    // Holds every folder the tests make (the prefix, shared, cached, packages, deb, home) and
    // removes them when the test object goes.
    QTemporaryDir m_root;
    // Characters that desktop entries and shells treat specially.
    QString m_prefix;
    // tree() of the prefix before any install; the uninstall test expects it back plus the kept
    // settings.
    QStringList m_before;
    std::unique_ptr<Desktop> m_desktop;
    // Built on *m_desktop, which is why cleanupTestCase resets it before the desktop.
    std::unique_ptr<QuillboxRun> m_run;
};

void TestInstall::initTestCase()
{
    QVERIFY(!buildDirectory().isEmpty());
    // The prefix name holds a space, double quotes and $HOME, so every later step (install.sh,
    // uninstall.sh, the menu entry's Exec line read by gio) has to quote and escape it to keep
    // passing.
    m_prefix = m_root.filePath(QStringLiteral("my \"apps\" $HOME"));
    QVERIFY(QDir().mkpath(m_prefix));
    // Taken right after mkpath, so normally an empty list.
    m_before = tree(m_prefix);
    m_desktop = std::make_unique<Desktop>();
    QVERIFY2(m_desktop->start(), qPrintable(m_desktop->error()));
    m_run = std::make_unique<QuillboxRun>(*m_desktop);
}

void TestInstall::cleanupTestCase()
{
    m_run.reset();
    m_desktop.reset();
}

void TestInstall::installPutsEachFileInItsPlace()
{
    const Result result = install(m_prefix);
    QVERIFY2(result.exitCode == 0, qPrintable(result.output));

    QStringList expected{QStringLiteral("d bin"),
                         QStringLiteral("l bin/quillbox -> ../lib/quillbox/quillbox"),
                         QStringLiteral("d lib"),
                         QStringLiteral("d lib/quillbox"),
                         QStringLiteral("f lib/quillbox/install-manifest.txt"),
                         QStringLiteral("f lib/quillbox/quillbox"),
                         QStringLiteral("d share"),
                         QStringLiteral("d share/applications"),
                         QStringLiteral("f share/applications/quillbox.desktop"),
                         QStringLiteral("d share/icons")};
    expected << iconNames(QStringLiteral("share/icons/hicolor"));
    expected.sort();
    // names() lists everything, so an extra file the install adds fails here as much as a missing
    // one.
    QCOMPARE(names(m_prefix), expected);
    for (const int size : IconSizes) {
        // Each PNG must load with exactly its folder's size, so one image copied into every folder
        // fails.
        const QImage icon(m_prefix + QStringLiteral("/share/icons/hicolor/%1x%1/apps/quillbox.png").arg(size));
        QCOMPARE(icon.size(), QSize(size, size));
    }
    // The scalable icon must be byte for byte the source SVG.
    QCOMPARE(readFile(m_prefix + QStringLiteral("/share/icons/hicolor/scalable/apps/quillbox.svg")),
             readFile(QStringLiteral(QUILLBOX_SOURCE_DIR "/resources/icons/program.svg")));
    QVERIFY(QFileInfo(executable()).isExecutable());

    const QString menuEntry = m_prefix + QStringLiteral("/share/applications/quillbox.desktop");
    QCOMPARE(validationProblems(menuEntry), QString());
    const QByteArray entry = readFile(menuEntry);
    // "Comment=" has no newline, so only its presence is required, with any text.
    for (const char *line :
         {"Name=Quillbox\n", "Icon=quillbox\n", "StartupNotify=false\n", "Categories=Utility;\n", "Comment="})
        QVERIFY2(entry.contains(line), line);
}

void TestInstall::installedProgramStartsThroughTheLinkAndTheMenuEntry()
{
    // Stops early when the install test failed.
    QVERIFY(QFileInfo::exists(executable()));
    QProcess quillbox;
    m_run->startProgram(quillbox, m_prefix + QStringLiteral("/bin/quillbox"));
    QVERIFY(!m_run->waitForIcon().isEmpty());
    // The settings must appear beside the real executable, not beside the bin link, so the program
    // is started through the link but resolves its folder from the target; QTRY_VERIFY polls until
    // it appears.
    QTRY_VERIFY(QFileInfo::exists(m_prefix + QStringLiteral("/lib/quillbox/Quillbox.ini")));
    QVERIFY(!QFileInfo::exists(m_prefix + QStringLiteral("/bin/Quillbox.ini")));
    m_desktop->screenshot(QStringLiteral(QUILLBOX_SCREENSHOTS "/install-tray-icon.png"));
    // After a hard stop, waiting until no icon is found keeps the next waitForIcon from returning
    // the old one.
    StopHard(quillbox);
    QVERIFY(WaitFor([this] { return m_run->waitForIcon(0).isEmpty(); }, 5000));

    // The menu entry, as the desktop's launcher starts it.
    QProcess launcher;
    // gio reads the entry's Exec line as a launcher does, quoting of the odd prefix included.
    m_run->startProgram(launcher, QStringLiteral("gio"),
                        {QStringLiteral("launch"), m_prefix + QStringLiteral("/share/applications/quillbox.desktop")});
    // gio exits once it has spawned the program, which keeps running with no QProcess owning it;
    // it is found by its icon and ended by pid.
    QVERIFY(launcher.waitForFinished());
    QCOMPARE(launcher.exitCode(), 0);
    const QString icon = m_run->waitForIcon();
    QVERIFY(!icon.isEmpty());
    end(iconOwner(icon));
}

void TestInstall::autostartEntryOfTheInstalledProgramStartsIt()
{
    QVERIFY(QFileInfo::exists(executable()));
    // OK without the save question, whose answer other tests cover.
    const QString ini = m_prefix + QStringLiteral("/lib/quillbox/Quillbox.ini");
    // Rewrites the file the previous test's run left; replace changes nothing if the key is
    // absent, and the OK later would then meet the save question.
    QVERIFY(writeFile(ini, readFile(ini).replace("SaveConfirmation=1", "SaveConfirmation=0")));
    QProcess quillbox;
    m_run->startProgram(quillbox, m_prefix + QStringLiteral("/bin/quillbox"));
    QVERIFY(!m_run->waitForIcon().isEmpty());

    // Configuration, Misc, "Start with the desktop", OK, Yes.
    m_run->clickIcon(QStringLiteral("1"));
    QVERIFY(!m_run->waitForMenu().isEmpty());
    m_run->keys({QStringLiteral("c")});
    QVERIFY(!m_run->waitForWindow().isEmpty());
    // Misc tab, the autostart box and OK, by their Alt shortcuts.
    m_run->keys({QStringLiteral("alt+m"), QStringLiteral("alt+w"), QStringLiteral("alt+o")});
    QVERIFY(m_run->waitForNoWindow());
    // No message of the program may have been shown during the change.
    QVERIFY(m_run->messages().isEmpty());

    // The entry goes in the run's config folder, not in the prefix.
    const QString entry = m_run->configHome() + QStringLiteral("/autostart/quillbox.desktop");
    QTRY_VERIFY(QFileInfo::exists(entry));
    QCOMPARE(validationProblems(entry), QString());
    // The autostart state is not kept in the settings; "utostart" matches either case of its first
    // letter.
    QVERIFY(!readFile(ini).contains("utostart"));

    // The window shows it checked from now on.
    m_run->clickIcon(QStringLiteral("1"));
    QVERIFY(!m_run->waitForMenu().isEmpty());
    m_run->keys({QStringLiteral("c")});
    const QString window = m_run->waitForWindow();
    QVERIFY(!window.isEmpty());
    m_run->keys({QStringLiteral("alt+m")});
    // For the screenshot only: the Misc tab drawn.
    QVERIFY(m_desktop->waitUntilDrawn(window));
    QVERIFY(m_desktop->screenshot(QStringLiteral(QUILLBOX_SCREENSHOTS "/install-autostart.png")));
    m_run->keys({QStringLiteral("alt+c")});
    QVERIFY(m_run->waitForNoWindow());
    StopHard(quillbox);
    // Waits for the icon to go so the launched copy below is the only one found.
    QVERIFY(WaitFor([this] { return m_run->waitForIcon(0).isEmpty(); }, 5000));

    // As the desktop does at log-in.
    QProcess launcher;
    m_run->startProgram(launcher, QStringLiteral("gio"), {QStringLiteral("launch"), entry});
    QVERIFY(launcher.waitForFinished());
    QCOMPARE(launcher.exitCode(), 0);
    const QString icon = m_run->waitForIcon();
    QVERIFY(!icon.isEmpty());
    const qint64 pid = iconOwner(icon);
    // The autostarted program must be the installed one, reached through the entry's Exec line.
    QCOMPARE(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)), executable());
    end(pid);
}

void TestInstall::uninstallLeavesThePrefixAsItWasButTheSettings()
{
    const QString autostart = m_run->configHome() + QStringLiteral("/autostart/quillbox.desktop");
    // Made by the previous test; its removal is checked below.
    QVERIFY(QFileInfo::exists(autostart));
    const QByteArray settings = readFile(m_prefix + QStringLiteral("/lib/quillbox/Quillbox.ini"));
    QVERIFY(!settings.isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // uninstall.sh finds the autostart entry through XDG_CONFIG_HOME.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_run->configHome());

    const Result result = uninstall(m_prefix, environment);
    QVERIFY2(result.exitCode == 0, qPrintable(result.output));
    QVERIFY2(result.output.contains(QStringLiteral("Kept your settings")), qPrintable(result.output));
    QStringList expected = m_before;
    // Besides the prefix's old content, only the settings and the folders holding them may stay,
    // with the settings' hash unchanged.
    expected << QStringLiteral("d lib") << QStringLiteral("d lib/quillbox")
             << QStringLiteral("f lib/quillbox/Quillbox.ini ")
            + QString::fromLatin1(QCryptographicHash::hash(settings, QCryptographicHash::Sha1).toHex());
    expected.sort();
    QCOMPARE(tree(m_prefix), expected);
    // Its autostart entry would start nothing any more.
    QVERIFY(!QFileInfo::exists(autostart));

    // A second uninstall finds nothing to remove, and says so.
    const Result again = uninstall(m_prefix, environment);
    // A second run exits 1 and leaves the tree as the first left it.
    QCOMPARE(again.exitCode, 1);
    QCOMPARE(tree(m_prefix), expected);
}

// Folders that were there before stay, however empty the uninstall leaves
// them, and so does everything in them that is not ours; a second install
// over the first changes nothing of that.
void TestInstall::foldersAndFilesOfOthersStay()
{
    const QString prefix = m_root.filePath(QStringLiteral("shared"));
    // Files of another program in each shared folder, plus empty folders made below, including
    // 16x16/apps where the install puts an icon and an empty lib.
    QVERIFY(writeFile(prefix + QStringLiteral("/bin/other"), "#!/bin/sh\n"));
    QVERIFY(writeFile(prefix + QStringLiteral("/share/applications/other.desktop"), "[Desktop Entry]\n"));
    QVERIFY(writeFile(prefix + QStringLiteral("/share/icons/hicolor/48x48/apps/other.png"), "png"));
    QVERIFY(QDir().mkpath(prefix + QStringLiteral("/share/icons/hicolor/16x16/apps")));
    QVERIFY(QDir().mkpath(prefix + QStringLiteral("/lib")));
    const QStringList before = tree(prefix);

    // Installs twice, the second over the first, before the single uninstall.
    for (int round = 0; round < 2; ++round) {
        const Result installed = install(prefix);
        QVERIFY2(installed.exitCode == 0, qPrintable(installed.output));
    }
    // The install fills the folder that was there empty.
    QVERIFY(QFileInfo::exists(prefix + QStringLiteral("/share/icons/hicolor/16x16/apps/quillbox.png")));
    const Result removed = uninstall(prefix, QProcessEnvironment::systemEnvironment());
    QVERIFY2(removed.exitCode == 0, qPrintable(removed.output));
    // Nothing ran in this prefix, so there are no settings to keep.
    QVERIFY(!removed.output.contains(QStringLiteral("Kept")));
    // With hashes, so the other files must be untouched and the empty folders that were there must
    // be back, while folders the install made are gone.
    QCOMPARE(tree(prefix), before);
}

void TestInstall::iconCacheIsRebuilt()
{
    const QString hicolor = m_root.filePath(QStringLiteral("cached/share/icons/hicolor"));
    const QString cache = hicolor + QStringLiteral("/icon-theme.cache");
    if (run(QStringLiteral("gtk-update-icon-cache"), {QStringLiteral("--help")}).exitCode != 0)
        QSKIP("gtk-update-icon-cache is not installed");
    // A minimal theme with one directory, so the cache covers only 48x48/apps.
    QVERIFY(writeFile(hicolor + QStringLiteral("/index.theme"),
                      "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
                      "[48x48/apps]\nSize=48\nContext=Applications\nType=Threshold\n"));
    const QByteArray png = readFile(QStringLiteral(QUILLBOX_SOURCE_DIR "/resources/icons/program-48.png"));
    QVERIFY(writeFile(hicolor + QStringLiteral("/48x48/apps/other.png"), png));
    // The cache before the install, built with the other icon only.
    QCOMPARE(run(QStringLiteral("gtk-update-icon-cache"), {QStringLiteral("--quiet"), hicolor}).exitCode, 0);
    QVERIFY(!readFile(cache).contains("quillbox"));

    const QString prefix = m_root.filePath(QStringLiteral("cached"));
    const Result installed = install(prefix);
    QVERIFY2(installed.exitCode == 0, qPrintable(installed.output));
    // The install rebuilds the cache of the prefix's hicolor, so the name appears in its bytes.
    QVERIFY(readFile(cache).contains("quillbox"));
    const Result removed = uninstall(prefix, QProcessEnvironment::systemEnvironment());
    QVERIFY2(removed.exitCode == 0, qPrintable(removed.output));
    QVERIFY(!readFile(cache).contains("quillbox"));
    // The rebuild after removal still lists the other program's icon.
    QVERIFY(readFile(cache).contains("other"));
}

void TestInstall::archiveRunsWhereUnpacked()
{
    const QString packages = m_root.filePath(QStringLiteral("packages"));
    // The TGZ generator from the build's CPack configuration, written into packages.
    const Result packed =
        run(QStringLiteral("cpack"),
            {QStringLiteral("-G"), QStringLiteral("TGZ"), QStringLiteral("--config"),
             buildDirectory() + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"), packages});
    QVERIFY2(packed.exitCode == 0, qPrintable(packed.output));
    // The archive name carries the version and the architecture.
    const QString archive = packages + QStringLiteral("/quillbox-" QUILLBOX_VERSION "-linux-x86_64.tar.gz");
    QVERIFY2(QFileInfo::exists(archive), qPrintable(packed.output));

    const QString folder = m_root.filePath(QStringLiteral("carried here"));
    QVERIFY(QDir().mkpath(folder));
    const Result unpacked = run(QStringLiteral("tar"), {QStringLiteral("-xzf"), archive, QStringLiteral("-C"), folder});
    QVERIFY2(unpacked.exitCode == 0, qPrintable(unpacked.output));
    const QString top = folder + QStringLiteral("/quillbox-" QUILLBOX_VERSION "-linux-x86_64");
    // The portable layout is flat: program, entry, README and icons side by side under one top
    // folder.
    QStringList expected{QStringLiteral("f README.txt"), QStringLiteral("f quillbox"),
                         QStringLiteral("f quillbox.desktop"), QStringLiteral("d icons")};
    expected << iconNames(QStringLiteral("icons/hicolor"));
    expected.sort();
    QCOMPARE(names(top), expected);
    QCOMPARE(validationProblems(top + QStringLiteral("/quillbox.desktop")), QString());

    QProcess quillbox;
    m_run->startProgram(quillbox, top + QStringLiteral("/quillbox"));
    QVERIFY(!m_run->waitForIcon().isEmpty());
    // Unpacked and run in place, the program keeps its settings beside itself.
    QTRY_VERIFY(QFileInfo::exists(top + QStringLiteral("/Quillbox.ini")));
    // The QProcess owns this one, so end() is not needed.
    StopHard(quillbox);
}

// The .deb installed on this machine: a user starts it from its menu entry
// and keeps their settings in their config folder, starting from the
// administrator's defaults beside the program; a purge leaves every path
// of the package as it was before.
void TestInstall::debianPackageInstallsStartsAndLeavesNothing()
{
    // Installing with apt needs root; other users skip.
    if (::geteuid() != 0)
        QSKIP("installing a package needs root");
    // A package already installed, or its folder, would be purged below, so the test does not run
    // then.
    if (run(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("quillbox")}).exitCode == 0
        || QFileInfo::exists(QStringLiteral("/usr/lib/quillbox")))
        QSKIP("a quillbox package is installed on this machine already");
    const Result packed = run(QStringLiteral(QUILLBOX_SOURCE_DIR "/packaging/make-deb.sh"),
                              {buildDirectory(), m_root.filePath(QStringLiteral("deb"))});
    QVERIFY2(packed.exitCode == 0, qPrintable(packed.output));
    // The script prints the package's path as its last line.
    const QString deb = packed.output.trimmed().section(QLatin1Char('\n'), -1);
    QVERIFY2(deb.endsWith(QLatin1String("/quillbox_" QUILLBOX_VERSION "_amd64.deb")), qPrintable(deb));
    // Listed from the package itself, so the checks below and the purge check use its real
    // contents.
    const QStringList paths = packagePaths(deb);
    for (const char *path :
         {"usr/lib/quillbox/quillbox", "usr/bin/quillbox", "usr/share/applications/quillbox.desktop",
          "usr/share/icons/hicolor/256x256/apps/quillbox.png", "usr/share/icons/hicolor/scalable/apps/quillbox.svg",
          "usr/share/man/man1/quillbox.1.gz", "usr/share/metainfo/org.quillbox.Quillbox.metainfo.xml",
          "usr/share/doc/quillbox/copyright"})
        QVERIFY2(paths.contains(QLatin1String(path)), path);
    // Paths of the package there before it, such as shared folders like "usr/bin"; after the purge
    // exactly these must exist.
    const QStringList before = existing(paths);

    const QString defaults = QStringLiteral("/usr/lib/quillbox/Quillbox.ini");
    // Set right after the purge below, so the guard then does nothing more.
    bool purged = false;
    // Whatever fails on the way, the machine is left without the package.
    const auto removePackage = qScopeGuard([&] {
        // Removes the defaults file first, as it belongs to no package and would keep its folder
        // from going with the purge.
        if (!purged) {
            QFile::remove(defaults);
            apt({QStringLiteral("purge"), QStringLiteral("quillbox")});
        }
    });
    // A path to a local .deb, which apt installs and checks against its dependencies.
    const Result installed = apt({QStringLiteral("install"), deb});
    QVERIFY2(installed.exitCode == 0, qPrintable(installed.output));
    const QString entry = QStringLiteral("/usr/share/applications/quillbox.desktop");
    QCOMPARE(validationProblems(entry), QString());
    const Result metainfo = run(QStringLiteral("appstreamcli"),
                                {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                 QStringLiteral("/usr/share/metainfo/org.quillbox.Quillbox.metainfo.xml")});
    QVERIFY2(metainfo.exitCode == 0, qPrintable(metainfo.output));

    // The administrator's defaults; a user who may not change the folder.
    const QByteArray defaultsBytes = "[Misc]\nFromTheAdministrator=1\n";
    QVERIFY(writeFile(defaults, defaultsBytes));
    // A uid from 43000 to 47999 chosen by pid, e.g. pid 12345 gives 45345, stepped up past any uid
    // with a passwd entry or a leftover /tmp/quillbox-<uid> folder.
    int user = 43000 + static_cast<int>(::getpid() % 5000);
    while (::getpwuid(static_cast<uid_t>(user)) || QFileInfo::exists(QStringLiteral("/tmp/quillbox-%1").arg(user)))
        ++user;
    const QString home = m_root.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    // QTemporaryDir makes its folder 0700; 0755 lets the unprivileged user reach home below it.
    QCOMPARE(::chmod(QFile::encodeName(m_root.path()).constData(), 0755), 0);
    const QString runtime = home + QStringLiteral("/runtime");
    QVERIFY(QDir().mkpath(runtime));
    // The runtime folder is private to its owner, as XDG_RUNTIME_DIR wants.
    QCOMPARE(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    for (const QString &folder : {home, runtime})
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), uid_t(user), gid_t(user)), 0);
    // The XDG default under HOME, since asUser removes XDG_CONFIG_HOME.
    const QString userFile = home + QStringLiteral("/.config/quillbox/Quillbox.ini");
    // Adjusts the environment of each process started as the user; the short PATH makes "quillbox"
    // resolve to the package's /usr/bin copy.
    const auto asUser = [&](QProcessEnvironment &environment) {
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        environment.insert(QStringLiteral("QUILLBOX_MESSAGE_LOG"), home + QStringLiteral("/messages.log"));
    };
    // Real and effective ids of the user and no supplementary groups, so the program keeps none of
    // root's rights.
    const QStringList setpriv{QStringLiteral("--reuid=%1").arg(user), QStringLiteral("--regid=%1").arg(user),
                              QStringLiteral("--clear-groups")};

    QProcess version;
    m_run->startProgram(version, QStringLiteral("setpriv"),
                        setpriv + QStringList{QStringLiteral("quillbox"), QStringLiteral("--version")}, asUser,
                        QProcess::SeparateChannels);
    QVERIFY(version.waitForFinished());
    // The user may not write /usr/lib/quillbox, so the settings path must be the one at home.
    QCOMPARE(QString::fromLocal8Bit(version.readAllStandardOutput()),
             QStringLiteral("Quillbox " QUILLBOX_VERSION "\nSettings: %1\n").arg(userFile));

    // Root may write the program's folder, but keeps its settings at home
    // too: a file there would become every user's defaults.
    const QString rootHome = m_root.filePath(QStringLiteral("root-home"));
    QProcess rootsVersion;
    // rootHome need not exist; only the printed path is checked.
    m_run->startProgram(rootsVersion, QStringLiteral("/usr/bin/quillbox"), {QStringLiteral("--version")},
                        [&](QProcessEnvironment &environment) {
                            environment.insert(QStringLiteral("HOME"), rootHome);
                            environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
                        }, QProcess::SeparateChannels);
    QVERIFY(rootsVersion.waitForFinished());
    QCOMPARE(
        QString::fromLocal8Bit(rootsVersion.readAllStandardOutput()),
        QStringLiteral("Quillbox " QUILLBOX_VERSION "\nSettings: %1/.config/quillbox/Quillbox.ini\n").arg(rootHome));

    QProcess launcher;
    // The program gio starts inherits the user's ids and environment.
    m_run->startProgram(launcher, QStringLiteral("setpriv"),
                        setpriv + QStringList{QStringLiteral("gio"), QStringLiteral("launch"), entry}, asUser);
    QVERIFY(launcher.waitForFinished());
    QCOMPARE(launcher.exitCode(), 0);
    const QString icon = m_run->waitForIcon();
    QVERIFY(!icon.isEmpty());
    const qint64 pid = iconOwner(icon);
    QCOMPARE(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)),
             QStringLiteral("/usr/lib/quillbox/quillbox"));
    // Polled: the user's settings are seeded from the administrator's defaults once the program
    // writes them.
    QTRY_VERIFY(readFile(userFile).contains("FromTheAdministrator=1\n"));
    end(pid);
    // The defaults must be untouched: the program writes only the user's file.
    QCOMPARE(readFile(defaults), defaultsBytes);
    QVERIFY(QFile::remove(defaults));
    // The user's leftover under /tmp goes, as the uid search above avoids such folders.
    QDir(QStringLiteral("/tmp/quillbox-%1").arg(user)).removeRecursively();

    const Result purge = apt({QStringLiteral("purge"), QStringLiteral("quillbox")});
    // Set whatever the purge returned, so the guard does not purge a second time.
    purged = true;
    QVERIFY2(purge.exitCode == 0, qPrintable(purge.output));
    // Every path the package added is gone and every shared path it found is still there.
    QCOMPARE(existing(paths), before);
    QVERIFY(run(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("quillbox")}).exitCode != 0);
}

// The icon is a window of the program, so xdotool names its pid; a failure parses as 0, which
// end() rejects.
qint64 TestInstall::iconOwner(const QString &icon) const
{
    // The icon is a window of the program's own, which names its process.
    return m_desktop->tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), icon}).trimmed().toLongLong();
}

void TestInstall::end(qint64 pid) const
{
    // A pid of 0 would send the signals below to the whole process group.
    QVERIFY(pid > 0);
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    // SIGTERM first for a clean exit; SIGKILL only after ten seconds without one.
    if (!WaitFor([pid] { return isGone(pid); }, 10000))
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    QVERIFY(WaitFor([pid] { return isGone(pid); }, 10000));
    // The icon must also leave the tray, so the next test's waitForIcon finds only a new one.
    QVERIFY(WaitFor([this] { return m_run->waitForIcon(0).isEmpty(); }, 5000));
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
