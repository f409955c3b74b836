#include "common/PathOverride.h"

#include "platform/ByteText.h"
#include "platform/Runner.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace quillbox::platform;

// The desktop's real opener, Debian's xdg-open, in a sandbox of its own: a
// home, configuration and data folders that know one application, a
// recorder of how it was called, as the handler of plain text and folders.
// A stand-in on PATH could not show that xdg-open takes what it is given.
class TestXdgOpen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void opensWhatItIsGiven_data();
    void opensWhatItIsGiven();

private:
    // Waits for the recorder's call; the folder it ran in, then its arguments.
    QStringList recordedCall();

    QTemporaryDir m_sandbox;
    QString m_work; // where the program runs, and where relative paths start
};

namespace {

const QByteArray EndMark = "--end--";

void setEnv(const char *name, const QString &value) { qputenv(name, QFile::encodeName(value)); }

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// xdg-mime's own test for asking perl's mimetype rather than file(1).
bool xdgMimeUsesMimetype()
{
    QProcess mimetype;
    mimetype.start(QStringLiteral("mimetype"), {QStringLiteral("--version")});
    return mimetype.waitForFinished() && mimetype.exitStatus() == QProcess::NormalExit && mimetype.exitCode() == 0;
}

} // namespace

void TestXdgOpen::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty(),
             "xdg-open is missing: scripts/install-packages.sh installs xdg-utils");
    QVERIFY(m_sandbox.isValid());
    const QString root = m_sandbox.path();
    m_work = root + QStringLiteral("/work");
    QVERIFY(QDir().mkpath(m_work));

    const QString recorder = root + QStringLiteral("/bin/recorder.sh");
    QVERIFY(writeFile(recorder,
                      "#!/bin/sh\nprintf '%s\\0' \"$PWD\" \"$@\" " + EndMark + " > \"" + QFile::encodeName(root)
                          + "/call.tmp\"\nmv \"" + QFile::encodeName(root) + "/call.tmp\" \"" + QFile::encodeName(root)
                          + "/call\"\n"));
    QVERIFY(QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(
        writeFile(root + QStringLiteral("/data/applications/quillbox-recorder.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + QFile::encodeName(recorder) + " %f\n"));
    // A MIME database of the sandbox's own. xdg-mime asks perl's mimetype
    // for a file's type when it is installed (xdg-utils recommends it), else
    // file(1); mimetype reads only the databases in the XDG data folders and
    // gives no type at all without one. With this one both name plain text
    // and folders alike, whichever of them the machine has.
    QVERIFY(writeFile(root + QStringLiteral("/data/mime/globs"), "text/plain:*.txt\n"));
    QVERIFY(writeFile(root + QStringLiteral("/config/mimeapps.list"),
                      "[Default Applications]\ntext/plain=quillbox-recorder.desktop\n"
                      "inode/directory=quillbox-recorder.desktop\n"));

    setEnv("HOME", root + QStringLiteral("/home"));
    setEnv("XDG_CONFIG_HOME", root + QStringLiteral("/config"));
    setEnv("XDG_CONFIG_DIRS", root + QStringLiteral("/config-dirs"));
    setEnv("XDG_DATA_HOME", root + QStringLiteral("/data"));
    setEnv("XDG_DATA_DIRS", root + QStringLiteral("/data-dirs"));
    // A desktop without a session of its own: xdg-open looks the handler up
    // in the files above.
    qputenv("XDG_CURRENT_DESKTOP", "X-Generic");
    qputenv("DISPLAY", ":0");
    qunsetenv("BROWSER");

    QVERIFY(writeFile(m_work + QStringLiteral("/-Notes"), "some notes\n"));
    QVERIFY(writeFile(m_work + QStringLiteral("/--help"), "not an option either\n"));
    QVERIFY(QDir(m_work).mkpath(QStringLiteral("-Projects")));
    const QByteArray latin1 = QFile::encodeName(m_work) + "/Lettre \xE0 Zo\xEB.txt";
    const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "bonjour\n", 8), ssize_t(8));
    QCOMPARE(::close(fd), 0);
    QVERIFY(QDir::setCurrent(m_work));
}

void TestXdgOpen::init() { QFile::remove(m_sandbox.filePath(QStringLiteral("call"))); }

QStringList TestXdgOpen::recordedCall()
{
    QFile file(m_sandbox.filePath(QStringLiteral("call")));
    [&] { QTRY_VERIFY_WITH_TIMEOUT(file.exists(), 20000); }();
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<nothing recorded>")};
    QByteArray bytes = file.readAll();
    if (!bytes.endsWith(EndMark + '\0'))
        return {QStringLiteral("<incomplete>")};
    bytes.chop(EndMark.size() + 2);
    QStringList call;
    for (const QByteArray &word : bytes.split('\0'))
        call.append(ByteText::decode(word));
    return call;
}

void TestXdgOpen::opensWhatItIsGiven_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("opened");

    const int file = LaunchCommand::OpenTarget;
    QTest::newRow("file -Notes") << file << QStringLiteral("-Notes") << QStringLiteral("./-Notes");
    QTest::newRow("file --help") << file << QStringLiteral("--help") << QStringLiteral("./--help");
    QTest::newRow("folder -Projects") << int(LaunchCommand::OpenFolder) << QStringLiteral("-Projects")
                                      << QStringLiteral("./-Projects");
    const QString latin1 = ByteText::decode("%W/Lettre \xE0 Zo\xEB.txt");
    QTest::newRow("Latin-1 name") << file << latin1 << latin1;
}

void TestXdgOpen::opensWhatItIsGiven()
{
    QFETCH(int, kind);
    QFETCH(QString, target);
    QFETCH(QString, opened);
    target.replace(QLatin1String("%W"), m_work);
    opened.replace(QLatin1String("%W"), m_work);

    // Debian's mimetype (0.33) dies on a name that is not text in the
    // locale's encoding, and xdg-open then finds no handler: what the
    // desktop does with such a name, not what the program gives it.
    const QByteArray name = ByteText::encode(opened);
    if (QString::fromUtf8(name).toUtf8() != name && xdgMimeUsesMimetype())
        QSKIP("perl's mimetype is installed: xdg-open cannot open a name that is not UTF-8 here");

    CurrentRunner().launch({LaunchCommand::Kind(kind), target}, Runner::Maximized);
    QCOMPARE(recordedCall(), (QStringList{m_work, opened}));
}

QTEST_MAIN(TestXdgOpen)
#include "tst_xdgopen.moc"
