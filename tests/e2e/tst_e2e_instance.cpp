#include "Desktop.h"
#include "Processes.h"
#include "QuillboxRun.h"

#include "common/DefaultIni.h"
#include "common/Title.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <csignal>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString AlreadyRunning = QStringLiteral("critical\t" QUILLBOX_TITLE "\tThe application is already running !");
constexpr int Nobody = 65534;

// What is there before the two starts.
enum Before {
    Nothing,
    KilledCopy, // the lock file of a copy ended with kill -9
    EmptyLockFile, // an empty file under the lock's name
    UnreadableLockFile, // a file under the lock's name that its user may not open
    PlantedByOtherUser, // files under the lock's name wherever another user may write
    OtherUsersCopy, // another user's copy of the same executable, running
};

// Names in a folder, whatever their bytes (QDir would lose those that are not UTF-8).
QList<QByteArray> entries(const QByteArray &folder)
{
    QList<QByteArray> names;
    if (DIR *listing = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(listing);
    }
    std::sort(names.begin(), names.end());
    return names;
}

QList<QByteArray> entries(const QString &folder) { return entries(QFile::encodeName(folder)); }

// What one running copy keeps in its private folder: its lock and, under
// the same name, the socket that later starts reach it through.
bool holdsOneCopy(const QList<QByteArray> &names)
{
    return names.size() == 2 && names[0].endsWith(".lock") && names[1] == names[0].chopped(5) + ".socket";
}

QByteArray fileBytes(const QByteArray &path)
{
    QFile file;
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return QByteArray();
    return file.readAll();
}

// Removes a file, a link (not what it names) or a whole folder, whatever
// the bytes of the names in it.
void removeEntry(const QByteArray &path)
{
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        return;
    if (!S_ISDIR(status.st_mode)) {
        ::unlink(path.constData());
        return;
    }
    for (const QByteArray &name : entries(path))
        removeEntry(path + '/' + name);
    ::rmdir(path.constData());
}

// Signals the process itself, never a whole group (a pid of 0 would).
bool sendSignal(const QProcess &process, int signal)
{
    const auto pid = static_cast<pid_t>(process.processId());
    return process.state() == QProcess::Running && pid > 0 && ::kill(pid, signal) == 0;
}

mode_t modeOf(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

bool runAs(int uid, const QStringList &command)
{
    QProcess process;
    process.start(QStringLiteral("setpriv"),
                  QStringList{QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(uid),
                              QStringLiteral("--clear-groups")}
                      + command);
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool makeFolder(const QString &path, mode_t mode, int uid)
{
    const QByteArray bytes = QFile::encodeName(path);
    return ::mkdir(bytes.constData(), mode) == 0 && ::chmod(bytes.constData(), mode) == 0
        && ::chown(bytes.constData(), static_cast<uid_t>(uid), static_cast<gid_t>(uid)) == 0;
}

} // namespace

// The single-instance rule, the lock's place, and ending on signals, with
// the real executable run as a user of its own (an account that no other
// test uses), so that its private folder holds nothing but what it makes.
class TestE2EInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void secondStartIsRefused_data();
    void secondStartIsRefused();
    void takenTmpFolderFallsBackToTheCacheFolder_data();
    void takenTmpFolderFallsBackToTheCacheFolder();
    void withoutAPrivateFolderItSaysSoAndEnds_data();
    void withoutAPrivateFolderItSaysSoAndEnds();
    void folderUnderTheLockNameIsNamed();
    void withoutItsFolderItRunsOnDefaultsAndWritesNothing();
    void plantedIniIsNotUsed_data();
    void plantedIniIsNotUsed();
    void lockLivesInThePrivateFolder_data();
    void lockLivesInThePrivateFolder();
    void signalsEndItCleanly_data();
    void signalsEndItCleanly();
    void iniLiesBesideAnExecutableInAFolderNamedInAnyBytes();
    void tempEntryIsAnAbsoluteExistingFolder_data();
    void tempEntryIsAnAbsoluteExistingFolder();

private:
    // changes: "NAME=value" sets a variable, "-NAME" removes it,
    // "cwd=PATH" sets the working folder, "program=PATH" starts that path,
    // "offscreen" runs without a display; "@run" stands for the run's folder.
    void start(QProcess &process, const QStringList &changes = {}, int uid = -1) const;
    QString expand(QString text) const { return text.replace(QLatin1String("@run"), m_run->directory()); }
    QString tmpPrivateFolder() const { return QStringLiteral("/tmp/quillbox-%1").arg(m_user); }
    QString runtimeFolder() const { return QStringLiteral("/run/user/%1").arg(m_user); }
    // Where the lock goes when neither of those can hold it: HOME is the
    // run's folder, as the test's user has no account.
    QString cacheFolder() const { return m_run->directory() + QStringLiteral("/.cache/quillbox"); }
    // A folder of the user's that a squat's symbolic link may name.
    QString squatLinkTarget() const { return m_run->directory() + QStringLiteral("/runtime-b"); }
    // Puts what squat makes (as another user) under the lock folder's name
    // in /tmp; an empty squat makes it a folder of the user's others may enter.
    bool takeTmpFolder(const QString &squat) const
    {
        if (squat.isEmpty())
            return makeFolder(tmpPrivateFolder(), 0755, m_user);
        return runAs(Nobody,
                     {QStringLiteral("sh"), QStringLiteral("-c"), squat, tmpPrivateFolder(), squatLinkTarget()});
    }
    // Opens the menu and chooses the first folder entry: what it opens.
    QString firstFolderOpened() const;
    // The lock's file name, learnt from a copy that runs until it is ended.
    QString lockFileName(bool endHard);
    QStringList icons() const;

    int m_user = -1;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<QuillboxRun> m_run;
    QList<QProcess *> m_processes;
    QStringList m_planted;
};

void TestE2EInstance::initTestCase()
{
    // An account nobody has, so no other program's or test's files are in its way.
    for (int uid = 42000 + static_cast<int>(::getpid() % 5000); m_user < 0; ++uid) {
        if (::getpwuid(static_cast<uid_t>(uid)) == nullptr
            && !QFileInfo::exists(QStringLiteral("/tmp/quillbox-%1").arg(uid))
            && !QFileInfo::exists(QStringLiteral("/run/user/%1").arg(uid)))
            m_user = uid;
    }
    // One desktop for every case: each case's copies are gone, icon and
    // all, before the next begins.
    m_desktop = std::make_unique<Desktop>();
    QVERIFY2(m_desktop->start(), qPrintable(m_desktop->error()));
}

void TestE2EInstance::cleanupTestCase() { m_desktop.reset(); }

void TestE2EInstance::init()
{
    // The run's own folder, its user's like a real installation.
    m_run = std::make_unique<QuillboxRun>(*m_desktop);
    for (const QString &name : {QStringLiteral("tmp-a"), QStringLiteral("tmp-b")})
        QVERIFY(QDir(m_run->directory()).mkdir(name));
    QVERIFY(makeFolder(m_run->directory() + QStringLiteral("/runtime"), 0700, m_user));
    QVERIFY(makeFolder(m_run->directory() + QStringLiteral("/runtime-b"), 0700, m_user));
    QProcess chown;
    chown.start(QStringLiteral("chown"),
                {QStringLiteral("-R"), QStringLiteral("%1:%1").arg(m_user), m_run->directory()});
    QVERIFY(chown.waitForFinished() && chown.exitCode() == 0);
}

void TestE2EInstance::cleanup()
{
    for (QProcess *process : std::as_const(m_processes))
        StopHard(*process);
    qDeleteAll(m_processes);
    m_processes.clear();
    if (m_run)
        removeEntry(QFile::encodeName(m_run->directory()) + "/caf\xE9");
    m_run.reset();
    removeEntry(QFile::encodeName(tmpPrivateFolder()));
    removeEntry(QFile::encodeName(runtimeFolder()));
    for (const QString &path : std::as_const(m_planted))
        removeEntry(QFile::encodeName(path));
    m_planted.clear();
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop->visibleWindows(QStringLiteral("[Qq]uillbox")).isEmpty(), 10000);
}

void TestE2EInstance::start(QProcess &process, const QStringList &changes, int uid) const
{
    QuillboxRun::Options options;
    options.runAsUid = uid < 0 ? m_user : uid;
    QString workingFolder = QStringLiteral("/");
    bool withoutProc = false;
    QStringList variables{QStringLiteral("HOME=@run"), QStringLiteral("XDG_RUNTIME_DIR=@run/runtime")};
    for (const QString &change : changes) {
        if (change.startsWith(QLatin1String("cwd=")))
            workingFolder = expand(change.mid(4));
        else if (change.startsWith(QLatin1String("program=")))
            options.program = expand(change.mid(8));
        else if (change == QLatin1String("noproc"))
            withoutProc = true;
        else
            variables.append(change);
    }
    options.adjust = [this, variables](QProcessEnvironment &environment) {
        for (const QString &variable : variables) {
            if (variable == QLatin1String("offscreen"))
                environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            else if (variable.startsWith(QLatin1Char('-')))
                environment.remove(variable.mid(1));
            else
                environment.insert(variable.section(QLatin1Char('='), 0, 0),
                                   expand(variable.section(QLatin1Char('='), 1)));
        }
    };
    process.setWorkingDirectory(workingFolder);
    if (!withoutProc) {
        m_run->start(process, options);
        return;
    }
    // In a mount namespace of its own, with an empty /proc: the program
    // cannot read where its executable lies.
    const QString script = QStringLiteral("\"$0\" -t tmpfs none /proc && exec \"$1\" --reuid=\"$3\" --regid=\"$3\" "
                                          "--clear-groups \"$2\"");
    m_run->startProgram(process, QStandardPaths::findExecutable(QStringLiteral("unshare")),
                        {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                         QStandardPaths::findExecutable(QStringLiteral("sh")), QStringLiteral("-c"), script,
                         QStandardPaths::findExecutable(QStringLiteral("mount")),
                         QStandardPaths::findExecutable(QStringLiteral("setpriv")),
                         m_run->directory() + QStringLiteral("/quillbox"), QString::number(options.runAsUid)},
                        options.adjust);
}

QString TestE2EInstance::firstFolderOpened() const
{
    if (m_run->clickForMenu(QStringLiteral("1")).isEmpty())
        return QStringLiteral("(no menu)");
    m_run->keys({QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Return")});
    if (!m_run->waitForCalls(1))
        return QStringLiteral("(nothing opened)");
    return m_run->calls().constFirst().value(1);
}

QString TestE2EInstance::lockFileName(bool endHard)
{
    QProcess copy;
    start(copy, {QStringLiteral("offscreen")});
    if (!WaitFor([&] { return holdsOneCopy(entries(tmpPrivateFolder())); }, 10000))
        return QString();
    const QString name = QFile::decodeName(entries(tmpPrivateFolder()).value(0));
    if (endHard) {
        StopHard(copy);
    } else {
        if (!sendSignal(copy, SIGTERM) || !copy.waitForFinished())
            return QString();
    }
    return name;
}

QStringList TestE2EInstance::icons() const
{
    QStringList icons;
    for (const QString &window : m_desktop->visibleWindows(QStringLiteral("[Qq]uillbox"))) {
        if (!m_desktop->isTopLevel(window))
            icons.append(window);
    }
    return icons;
}

void TestE2EInstance::secondStartIsRefused_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<int>("before");

    QTest::newRow("same environment") << QStringList() << QStringList() << int(Nothing);
    QTest::newRow("other TMPDIR") << QStringList{QStringLiteral("TMPDIR=@run/tmp-a")}
                                  << QStringList{QStringLiteral("TMPDIR=@run/tmp-b")} << int(Nothing);
    QTest::newRow("TMPDIR names a missing folder")
        << QStringList() << QStringList{QStringLiteral("TMPDIR=@run/missing")} << int(Nothing);
    QTest::newRow("no TMPDIR, other working folders")
        << QStringList{QStringLiteral("-TMPDIR"), QStringLiteral("cwd=/")}
        << QStringList{QStringLiteral("-TMPDIR"), QStringLiteral("cwd=@run/bin")} << int(Nothing);
    QTest::newRow("other XDG_RUNTIME_DIR")
        << QStringList() << QStringList{QStringLiteral("XDG_RUNTIME_DIR=@run/runtime-b")} << int(Nothing);
    QTest::newRow("second through a symbolic link")
        << QStringList() << QStringList{QStringLiteral("program=@run/bin/quillbox")} << int(Nothing);
    QTest::newRow("second a copy in the same folder")
        << QStringList() << QStringList{QStringLiteral("program=@run/quillbox-copy")} << int(Nothing);
    QTest::newRow("second a hard link in the same folder")
        << QStringList() << QStringList{QStringLiteral("program=@run/quillbox-link")} << int(Nothing);
    QTest::newRow("lock of a copy killed with -9") << QStringList() << QStringList() << int(KilledCopy);
    QTest::newRow("empty lock file") << QStringList() << QStringList() << int(EmptyLockFile);
    QTest::newRow("unreadable lock file") << QStringList() << QStringList() << int(UnreadableLockFile);
    QTest::newRow("lock files planted by another user")
        << QStringList{QStringLiteral("TMPDIR=@run/tmp-a")} << QStringList{QStringLiteral("TMPDIR=@run/tmp-a")}
        << int(PlantedByOtherUser);
    QTest::newRow("another user runs the same executable") << QStringList() << QStringList() << int(OtherUsersCopy);
}

void TestE2EInstance::secondStartIsRefused()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(int, before);
    QVERIFY(QFile::link(m_run->directory() + QStringLiteral("/quillbox"),
                        m_run->directory() + QStringLiteral("/bin/quillbox")));
    // A copy and a hard link beside the program share its Quillbox.ini.
    const QByteArray program = QFile::encodeName(m_run->directory() + QStringLiteral("/quillbox"));
    QVERIFY(QFile::copy(QFile::decodeName(program), QFile::decodeName(program + "-copy")));
    QVERIFY(::chown((program + "-copy").constData(), static_cast<uid_t>(m_user), static_cast<gid_t>(m_user)) == 0);
    QVERIFY(::link(program.constData(), (program + "-link").constData()) == 0);

    auto *otherUsersCopy = m_processes.emplace_back(new QProcess);
    if (before == KilledCopy) {
        QVERIFY(!lockFileName(true).isEmpty());
        QVERIFY(holdsOneCopy(entries(tmpPrivateFolder())));
    } else if (before == EmptyLockFile || before == UnreadableLockFile) {
        const QString name = lockFileName(false);
        QVERIFY(!name.isEmpty());
        const QByteArray path = QFile::encodeName(tmpPrivateFolder() + QLatin1Char('/') + name);
        const mode_t mode = before == EmptyLockFile ? 0600 : 0;
        const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, mode);
        QVERIFY(file >= 0);
        ::close(file);
        QVERIFY(::chmod(path.constData(), mode) == 0);
        QVERIFY(::chown(path.constData(), static_cast<uid_t>(m_user), static_cast<gid_t>(m_user)) == 0);
    } else if (before == PlantedByOtherUser) {
        const QString name = lockFileName(false);
        QVERIFY(!name.isEmpty());
        QVERIFY(::chmod(QFile::encodeName(expand(QStringLiteral("@run/tmp-a"))).constData(), 01777) == 0);
        for (const QString &folder : {QStringLiteral("/tmp"), expand(QStringLiteral("@run/tmp-a"))}) {
            m_planted.append(folder + QLatin1Char('/') + name);
            QVERIFY(runAs(Nobody,
                          {QStringLiteral("sh"), QStringLiteral("-c"),
                           QStringLiteral("echo 1 > \"$0\"; chmod 600 \"$0\""), m_planted.last()}));
        }
    } else if (before == OtherUsersCopy) {
        start(*otherUsersCopy, {QStringLiteral("-HOME"), QStringLiteral("-XDG_RUNTIME_DIR")}, Nobody);
        QTRY_COMPARE_WITH_TIMEOUT(icons().size(), 1, 20000);
    }
    const int iconsBefore = before == OtherUsersCopy ? 1 : 0;

    auto *firstCopy = m_processes.emplace_back(new QProcess);
    start(*firstCopy, first);
    QTRY_COMPARE_WITH_TIMEOUT(icons().size(), iconsBefore + 1, 20000);
    QCOMPARE(firstCopy->state(), QProcess::Running);
    QCOMPARE(m_run->messages(), QStringList());
    const QStringList iconsOfTheFirst = icons();

    auto *secondCopy = m_processes.emplace_back(new QProcess);
    start(*secondCopy, second);
    QTRY_COMPARE_WITH_TIMEOUT(m_run->messages(), QStringList{AlreadyRunning}, 20000);
    const QString box = m_run->waitForWindow();
    QVERIFY(!box.isEmpty());
    // The box carries the program's icon, as every window does.
    QVERIFY(m_desktop->hasIcon(box));
    m_run->keys({QStringLiteral("Return")});
    QVERIFY(secondCopy->waitForFinished(10000));
    QCOMPARE(secondCopy->exitStatus(), QProcess::NormalExit);
    QCOMPARE(secondCopy->exitCode(), 0);

    QCOMPARE(firstCopy->state(), QProcess::Running);
    // The tray host may be redrawing its icons for a moment.
    QTRY_COMPARE_WITH_TIMEOUT(icons(), iconsOfTheFirst, 5000);
    QCOMPARE(m_run->messages(), QStringList{AlreadyRunning});
    Stop(*otherUsersCopy);
}

// What another user (or a mistake) may leave under the name in /tmp
// before the program's first start; none of it may be trusted.
static void addTmpSquats()
{
    QTest::addColumn<QString>("squat");
    QTest::newRow("folder of another user") << QStringLiteral("mkdir -m 700 \"$0\"");
    QTest::newRow("symbolic link to a folder of the user's") << QStringLiteral("ln -s \"$1\" \"$0\"");
    QTest::newRow("file of another user") << QStringLiteral("touch \"$0\"");
    QTest::newRow("folder of the user's that others may enter") << QString();
}

void TestE2EInstance::takenTmpFolderFallsBackToTheCacheFolder_data() { addTmpSquats(); }

// Another user can take our name in /tmp, not our cache folder: the
// program starts as ever, with the lock there.
void TestE2EInstance::takenTmpFolderFallsBackToTheCacheFolder()
{
    QFETCH(QString, squat);
    const QString linkTarget = squatLinkTarget();
    QVERIFY(takeTmpFolder(squat));
    const QFileInfo squatted(tmpPrivateFolder());

    auto *copy = m_processes.emplace_back(new QProcess);
    start(*copy, {QStringLiteral("offscreen")});
    QTRY_VERIFY_WITH_TIMEOUT(holdsOneCopy(entries(cacheFolder())), 10000);
    QCOMPARE(modeOf(cacheFolder()), mode_t(0700));
    QCOMPARE(modeOf(QFileInfo(cacheFolder()).path()), mode_t(0700));
    QCOMPARE(m_run->messages(), QStringList());
    // A second copy finds the lock there too.
    auto *second = m_processes.emplace_back(new QProcess);
    start(*second, {QStringLiteral("offscreen")});
    QTRY_COMPARE_WITH_TIMEOUT(m_run->messages(), QStringList{AlreadyRunning}, 20000);
    StopHard(*second);

    QVERIFY(sendSignal(*copy, SIGTERM));
    QVERIFY(copy->waitForFinished(10000));
    QCOMPARE(copy->exitCode(), 0);
    QCOMPARE(entries(cacheFolder()), QList<QByteArray>());
    // What was in /tmp is left as it was.
    QCOMPARE(QFileInfo(tmpPrivateFolder()).isSymLink(), squatted.isSymLink());
    QCOMPARE(QFileInfo(tmpPrivateFolder()).ownerId(), squatted.ownerId());
    QCOMPARE(entries(linkTarget), QList<QByteArray>());
}

void TestE2EInstance::withoutAPrivateFolderItSaysSoAndEnds_data() { addTmpSquats(); }

// Only when the cache folder cannot be had either does it refuse, naming
// that folder: the one place the user can always put right.
void TestE2EInstance::withoutAPrivateFolderItSaysSoAndEnds()
{
    QFETCH(QString, squat);
    const QString linkTarget = squatLinkTarget();
    QVERIFY(takeTmpFolder(squat));
    QVERIFY(makeFolder(QFileInfo(cacheFolder()).path(), 0755, Nobody));

    auto *copy = m_processes.emplace_back(new QProcess);
    start(*copy);
    const QString message = QStringLiteral("critical\t" QUILLBOX_TITLE "\tThe application cannot tell whether it is "
                                           "already running: %1 must be a folder of yours that only you can open.")
                                .arg(cacheFolder());
    QTRY_COMPARE_WITH_TIMEOUT(m_run->messages(), QStringList{message}, 20000);
    QVERIFY(!m_run->waitForWindow().isEmpty());
    if (squat.isEmpty())
        QVERIFY(m_desktop->screenshot(QStringLiteral(QUILLBOX_SCREENSHOTS "/no-private-folder.png")));
    m_run->keys({QStringLiteral("Return")});
    QVERIFY(copy->waitForFinished(10000));
    QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_run->messages(), QStringList{message});
    // Nothing of the start-up ran, and nothing was put where it is not ours.
    QVERIFY(!QFileInfo::exists(m_run->iniPath()));
    QCOMPARE(entries(linkTarget), QList<QByteArray>());
    QCOMPARE(entries(tmpPrivateFolder()), QList<QByteArray>());
    QCOMPARE(entries(QFileInfo(cacheFolder()).path()), QList<QByteArray>());
}

// A folder with files in it under the lock file's own name is told as
// what it is, not as a wrong lock folder.
void TestE2EInstance::folderUnderTheLockNameIsNamed()
{
    const QString name = lockFileName(false);
    QVERIFY(!name.isEmpty());
    const QString lockPath = tmpPrivateFolder() + QLatin1Char('/') + name;
    QVERIFY(makeFolder(lockPath, 0700, m_user));
    QVERIFY(makeFolder(lockPath + QStringLiteral("/inside"), 0700, m_user));
    const QByteArray stored = m_run->iniBytes();

    auto *copy = m_processes.emplace_back(new QProcess);
    start(*copy);
    const QString message = QStringLiteral("critical\t" QUILLBOX_TITLE "\tThe application cannot tell whether it is "
                                           "already running: %1 is a folder with files in it, where its lock file "
                                           "belongs.")
                                .arg(lockPath);
    QTRY_COMPARE_WITH_TIMEOUT(m_run->messages(), QStringList{message}, 20000);
    QVERIFY(!m_run->waitForWindow().isEmpty());
    m_run->keys({QStringLiteral("Return")});
    QVERIFY(copy->waitForFinished(10000));
    QCOMPARE(m_run->iniBytes(), stored);
    QVERIFY(QFileInfo(lockPath + QStringLiteral("/inside")).isDir());
}

// Where /proc cannot be read the program does not know its folder: it
// says once that nothing will be saved, runs on its defaults, and writes
// nothing anywhere (not into the working folder).
void TestE2EInstance::withoutItsFolderItRunsOnDefaultsAndWritesNothing()
{
    // LeakSanitizer, in the sanitizer build, stops the program at its exit
    // where /proc cannot be read.
    if (qEnvironmentVariableIsSet("ASAN_OPTIONS"))
        QSKIP("the sanitizer build cannot run without /proc");
    const QString working = m_run->directory() + QStringLiteral("/working");
    QVERIFY(makeFolder(working, 0755, m_user));

    auto *copy = m_processes.emplace_back(new QProcess);
    start(*copy, {QStringLiteral("noproc"), QStringLiteral("cwd=") + working});
    const QString message = QStringLiteral(
        "exclamation\t" QUILLBOX_TITLE "\tThe folder of the program, where Quillbox.ini belongs, cannot be "
        "found. The program runs on its default settings, and no change will be saved.");
    QTRY_COMPARE_WITH_TIMEOUT(m_run->messages(), QStringList{message}, 20000);
    QVERIFY(!m_run->waitForWindow().isEmpty());
    m_run->keys({QStringLiteral("Return")});
    QVERIFY(!m_run->waitForIcon().isEmpty());
    // The first default folder entry is the system's root.
    QCOMPARE(firstFolderOpened(), QStringLiteral("/"));

    QVERIFY(sendSignal(*copy, SIGTERM));
    QVERIFY(copy->waitForFinished(10000));
    QCOMPARE(copy->exitCode(), 0);
    QCOMPARE(m_run->messages(), QStringList{message});
    QCOMPARE(entries(working), QList<QByteArray>());
    for (const QByteArray &name : entries(m_run->directory()))
        QVERIFY2(!name.startsWith("Quillbox.ini") && !name.startsWith(".tmp-"), name.constData());
}

void TestE2EInstance::plantedIniIsNotUsed_data()
{
    QTest::addColumn<QString>("planted"); // "file", "link", "" (the user's own file)
    QTest::newRow("another user's file") << QStringLiteral("file");
    QTest::newRow("another user's link to a file of the user's") << QStringLiteral("link");
    QTest::newRow("the user's own file, as ever") << QString();
}

// The program's folder is everybody's (sticky, like /tmp): a Quillbox.ini
// another user put there is not read (its menu would run their programs),
// and a link of theirs is not written through.
void TestE2EInstance::plantedIniIsNotUsed()
{
    QFETCH(QString, planted);
    const QByteArray stored = "[Folders]\nFolder0Path=/srv/planted\nFolder0Desc=Planted\n";
    const QString home = m_run->directory() + QStringLiteral("/home");
    QVERIFY(makeFolder(home, 0700, m_user));
    const QString target = home + QStringLiteral("/notes.ini");
    const QString written = planted == QLatin1String("link") ? target : m_run->iniPath();
    {
        QFile file(written);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(stored), stored.size());
    }
    const QByteArray writtenBytes = QFile::encodeName(written);
    QVERIFY(::chown(writtenBytes.constData(), static_cast<uid_t>(planted == QLatin1String("file") ? Nobody : m_user),
                    static_cast<gid_t>(m_user))
            == 0);
    if (planted == QLatin1String("link")) {
        QVERIFY(QFile::link(target, m_run->iniPath()));
        QVERIFY(::lchown(QFile::encodeName(m_run->iniPath()).constData(), Nobody, Nobody) == 0);
    }
    QVERIFY(::chmod(QFile::encodeName(m_run->directory()).constData(), 01777) == 0);

    auto *copy = m_processes.emplace_back(new QProcess);
    start(*copy);
    QStringList messages;
    if (!planted.isEmpty()) {
        messages.append(QStringLiteral("exclamation\t" QUILLBOX_TITLE "\t%1 is not read: it belongs to another user, "
                                       "in a folder that others can change. The program runs on its default settings, "
                                       "and no change will be saved.")
                            .arg(m_run->iniPath()));
        QTRY_COMPARE_WITH_TIMEOUT(m_run->messages(), messages, 20000);
        QVERIFY(!m_run->waitForWindow().isEmpty());
        m_run->keys({QStringLiteral("Return")});
    }
    QVERIFY(!m_run->waitForIcon().isEmpty());
    QCOMPARE(firstFolderOpened(), planted.isEmpty() ? QStringLiteral("/srv/planted") : QStringLiteral("/"));
    QVERIFY(sendSignal(*copy, SIGTERM));
    QVERIFY(copy->waitForFinished(10000));
    QCOMPARE(m_run->messages(), messages);
    QFile file(written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The user's own file is repaired as ever; nothing else is touched.
    if (planted.isEmpty())
        QVERIFY(file.readAll().startsWith(stored.left(stored.indexOf("Folder0Desc"))));
    else
        QCOMPARE(file.readAll(), stored);
    QCOMPARE(QFileInfo(m_run->iniPath()).isSymLink(), planted == QLatin1String("link"));
    QVERIFY(::chmod(QFile::encodeName(m_run->directory()).constData(), 0755) == 0);
}

void TestE2EInstance::lockLivesInThePrivateFolder_data()
{
    QTest::addColumn<int>("runtimeMode"); // -1: no /run/user/<uid>
    QTest::addColumn<bool>("runtimeIsTheUsers");
    QTest::addColumn<bool>("lockInRuntime");

    QTest::newRow("no runtime folder") << -1 << true << false;
    QTest::newRow("runtime folder of the user's") << 0700 << true << true;
    QTest::newRow("runtime folder others may enter") << 0755 << true << false;
    QTest::newRow("runtime folder of another user") << 0700 << false << false;
}

void TestE2EInstance::lockLivesInThePrivateFolder()
{
    QFETCH(int, runtimeMode);
    QFETCH(bool, runtimeIsTheUsers);
    QFETCH(bool, lockInRuntime);
    if (runtimeMode >= 0)
        QVERIFY(makeFolder(runtimeFolder(), static_cast<mode_t>(runtimeMode), runtimeIsTheUsers ? m_user : Nobody));
    const QString lockFolder = lockInRuntime ? runtimeFolder() : tmpPrivateFolder();

    auto *copy = m_processes.emplace_back(new QProcess);
    start(*copy, {QStringLiteral("offscreen")});
    QTRY_VERIFY_WITH_TIMEOUT(holdsOneCopy(entries(lockFolder)), 10000);
    // Only the user may connect to the socket.
    QCOMPARE(modeOf(lockFolder + QLatin1Char('/') + QFile::decodeName(entries(lockFolder).constLast())) & 077,
             mode_t(0));
    if (lockInRuntime)
        QVERIFY(!QFileInfo::exists(tmpPrivateFolder()));
    else if (runtimeMode >= 0)
        QCOMPARE(entries(runtimeFolder()), QList<QByteArray>());
    QCOMPARE(modeOf(lockFolder), mode_t(0700));

    QVERIFY(sendSignal(*copy, SIGTERM));
    QVERIFY(copy->waitForFinished(10000));
    QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
    QCOMPARE(copy->exitCode(), 0);
    QCOMPARE(entries(lockFolder), QList<QByteArray>());
}

void TestE2EInstance::signalsEndItCleanly_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("configurationOpen");

    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("SIGTERM with unsaved changes in the configuration window") << int(SIGTERM) << true;
}

void TestE2EInstance::signalsEndItCleanly()
{
    QFETCH(int, signal);
    QFETCH(bool, configurationOpen);

    auto *copy = m_processes.emplace_back(new QProcess);
    start(*copy);
    QVERIFY(!m_run->waitForIcon().isEmpty());
    QVERIFY(holdsOneCopy(entries(tmpPrivateFolder())));
    const QByteArray stored = m_run->iniBytes();
    QVERIFY(!stored.isEmpty());
    if (configurationOpen) {
        m_run->clickIcon(QStringLiteral("1"));
        QVERIFY(!m_run->waitForMenu().isEmpty());
        m_run->keys({QStringLiteral("c")});
        QVERIFY(!m_run->waitForWindow().isEmpty());
        m_run->keys({QStringLiteral("alt+m"), QStringLiteral("alt+d"), QStringLiteral("alt+e")});
    }

    QVERIFY(sendSignal(*copy, signal));
    QVERIFY(copy->waitForFinished(10000));
    QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
    QCOMPARE(copy->exitCode(), 0);
    QVERIFY(m_run->waitForIcon(500).isEmpty());
    QCOMPARE(entries(tmpPrivateFolder()), QList<QByteArray>());
    QCOMPARE(m_run->iniBytes(), stored);
    QCOMPARE(m_run->messages(), QStringList());

    // The next start is not held up by anything the last one left.
    auto *next = m_processes.emplace_back(new QProcess);
    start(*next);
    QVERIFY(!m_run->waitForIcon().isEmpty());
    QCOMPARE(m_run->messages(), QStringList());
}

void TestE2EInstance::iniLiesBesideAnExecutableInAFolderNamedInAnyBytes()
{
    // "café" in Latin-1: not UTF-8. The program is started through a link
    // whose name is plain, as a menu entry or a symlink in ~/bin would.
    const QByteArray run = QFile::encodeName(m_run->directory());
    const QByteArray folder = run + "/caf\xE9";
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    QVERIFY(::chown(folder.constData(), static_cast<uid_t>(m_user), static_cast<gid_t>(m_user)) == 0);
    QVERIFY(::rename((run + "/quillbox").constData(), (folder + "/quillbox").constData()) == 0);
    QVERIFY(::symlink("caf\xE9/quillbox", (run + "/start").constData()) == 0);
    const QList<QByteArray> runBefore = entries(run);
    const bool rootIniBefore = QFileInfo::exists(QStringLiteral("/Quillbox.ini"));
    const QByteArray ini = folder + "/Quillbox.ini";

    // A first start writes the file there; a second reads it back (a value
    // it did not write stays, which it would not if nothing were read).
    const QByteArray defaults = DefaultIniFile(QStringLiteral("/"), QStringLiteral("/tmp"));
    QByteArray mine = defaults;
    mine.replace("Folder0Desc=Windows", "Folder0Desc=Mine");
    for (const QByteArray &expected : {defaults, mine}) {
        auto *copy = m_processes.emplace_back(new QProcess);
        start(*copy, {QStringLiteral("offscreen"), QStringLiteral("-TMPDIR"), QStringLiteral("program=@run/start")});
        QTRY_VERIFY_WITH_TIMEOUT(holdsOneCopy(entries(tmpPrivateFolder())), 10000);
        QVERIFY(sendSignal(*copy, SIGTERM));
        QVERIFY(copy->waitForFinished(10000));
        QCOMPARE(copy->exitCode(), 0);
        QCOMPARE(fileBytes(ini), expected);
        QFile file;
        const int descriptor = ::open(ini.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        QVERIFY(descriptor >= 0 && file.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        QCOMPARE(file.write(mine), mine.size());
    }

    // Nothing anywhere else: not beside the link, not under the name read
    // as UTF-8, not at the root.
    QCOMPARE(entries(run), runBefore);
    QCOMPARE(entries(folder), (QList<QByteArray>{"Quillbox.ini", "quillbox"}));
    QCOMPARE(QFileInfo::exists(QStringLiteral("/Quillbox.ini")), rootIniBefore);
    QCOMPARE(m_run->messages(), QStringList());
}

void TestE2EInstance::tempEntryIsAnAbsoluteExistingFolder_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("tempEntry");

    QTest::newRow("no TMPDIR") << QStringList{QStringLiteral("-TMPDIR")} << QStringLiteral("/tmp");
    QTest::newRow("the root") << QStringList{QStringLiteral("TMPDIR=/")} << QStringLiteral("/");
    QTest::newRow("trailing separators") << QStringList{QStringLiteral("TMPDIR=@run/tmp-a//")}
                                         << QStringLiteral("@run/tmp-a");
    QTest::newRow("relative") << QStringList{QStringLiteral("TMPDIR=tmp-b"), QStringLiteral("cwd=@run")}
                              << QStringLiteral("@run/tmp-b");
    QTest::newRow("missing folder") << QStringList{QStringLiteral("TMPDIR=@run/missing")} << QStringLiteral("/tmp");
    QTest::newRow("a file") << QStringList{QStringLiteral("TMPDIR=@run/quillbox")} << QStringLiteral("/tmp");
}

void TestE2EInstance::tempEntryIsAnAbsoluteExistingFolder()
{
    QFETCH(QStringList, changes);
    QFETCH(QString, tempEntry);

    auto *copy = m_processes.emplace_back(new QProcess);
    start(*copy, changes + QStringList{QStringLiteral("offscreen")});
    QTRY_COMPARE_WITH_TIMEOUT(m_run->iniBytes(), DefaultIniFile(QStringLiteral("/"), expand(tempEntry)), 10000);
}

QTEST_GUILESS_MAIN(TestE2EInstance)
#include "tst_e2e_instance.moc"
