#include "common/ClassicCommandLine.h"
#include "common/PathOverride.h"

#include "menu/ScreenSaver.h"
#include "platform/ByteText.h"
#include "platform/LaunchCommand.h"
#include "platform/Runner.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillbox::platform;
using namespace quillbox::menu;

// The desktop's own runner, watched through stand-ins for xdg-open, the
// screen saver and a user's program placed first on PATH. Each records its
// arguments to a file of its own.
namespace {

const QByteArray EndMark = "--end--";

// Records the arguments; a program started by path records how it was
// called ($0) first.
QByteArray recorderScript(const QByteArray &name, bool withPath = false)
{
    return "#!/bin/sh\nprintf '%s\\0' " + QByteArray(withPath ? "\"$0\" " : "") + "\"$@\" " + EndMark
        + " > \"$QUILLBOX_RECORD_DIR/" + name + ".args\"\n";
}

// Records its process number, its session and whether the file descriptor
// QUILLBOX_PROBE_FD is open in it on the file QUILLBOX_PROBE_FILE, one per
// line. The file is compared too: the shell keeps descriptors of its own,
// which may have the same number.
const QByteArray ProbeScript = "#!/bin/sh\n"
                               "target=$(readlink /proc/$$/fd/$QUILLBOX_PROBE_FD)\n"
                               "{ echo $$; cut -d' ' -f6 /proc/$$/stat;\n"
                               "  if [ \"$target\" = \"$QUILLBOX_PROBE_FILE\" ]; then echo open; else echo closed; fi\n"
                               "} > \"$QUILLBOX_RECORD_DIR/probe.tmp\"\n"
                               "mv \"$QUILLBOX_RECORD_DIR/probe.tmp\" \"$QUILLBOX_RECORD_DIR/probe.out\"\n";

// Writes a file under a name of any bytes, which QFile cannot spell.
bool WriteBytesNamedScript(const QByteArray &path, const QByteArray &text)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0700);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    return ::close(fd) == 0 && written;
}

} // namespace

class TestLinuxRunner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void classicCommandLines_data();
    void classicCommandLines();
    void targetReachesTheOpenerWhole_data();
    void targetReachesTheOpenerWhole();
    void programsAreStarted_data();
    void programsAreStarted();
    void startedProgramRunsOnItsOwn();
    void screenSaverIsActivated();
    void urlsOpenWithTheirHandler();
    void executableBitAloneMakesNoProgram();

private:
    // Waits for what the stand-in name recorded; its arguments.
    QStringList recorded(const QString &name);
    QString expand(QString text) const { return text.replace(QLatin1String("%T"), m_places.path()); }

    QTemporaryDir m_bin; // the stand-ins, first on PATH
    QTemporaryDir m_record; // what they recorded
    QTemporaryDir m_places; // files and folders the tests open
    std::unique_ptr<PathOverride> m_path;
};

void TestLinuxRunner::initTestCase()
{
    QVERIFY(m_bin.isValid() && m_record.isValid() && m_places.isValid());
    for (const QByteArray &name : {QByteArray("xdg-open"), QByteArray("xdg-screensaver"), QByteArray("quillbox-tool")})
        QVERIFY(WriteScript(m_bin.filePath(QString::fromLatin1(name)), recorderScript(name)));
    qputenv("QUILLBOX_RECORD_DIR", QFile::encodeName(m_record.path()));
    m_path = std::make_unique<PathOverride>(m_bin.path(), PathOverride::Prepend);

    QVERIFY(QDir(m_places.path()).mkpath(QStringLiteral("dir $(x) ü")));
    QVERIFY(WriteScript(m_places.filePath(QStringLiteral("dir $(x) ü/my prog.sh")), recorderScript("program", true)));
    QVERIFY(QDir(m_places.path()).mkpath(QStringLiteral("-tools")));
    QVERIFY(WriteScript(m_places.filePath(QStringLiteral("-tools/run.sh")), recorderScript("program", true)));
    const QByteArray latin1Folder = QFile::encodeName(m_places.path()) + "/caf\xE9";
    QVERIFY(::mkdir(latin1Folder.constData(), 0700) == 0);
    QVERIFY(WriteBytesNamedScript(latin1Folder + "/r\xE9sum\xE9.sh", recorderScript("program", true)));
    QVERIFY(WriteScript(m_places.filePath(QStringLiteral("probe.sh")), ProbeScript));
    // Relative paths are taken from the folder the program runs in.
    QVERIFY(QDir::setCurrent(m_places.path()));
    QVERIFY(WriteScript(m_places.filePath(QStringLiteral("marked.txt")), "no program despite its executable bit\n"));
    QFile notes(m_places.filePath(QStringLiteral("notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("a document\n") > 0);
}

void TestLinuxRunner::init()
{
    QDir record(m_record.path());
    for (const QString &file : record.entryList(QDir::Files))
        QVERIFY(record.remove(file));
}

QStringList TestLinuxRunner::recorded(const QString &name)
{
    QFile file(m_record.filePath(name + QStringLiteral(".args")));
    QByteArray bytes;
    const auto complete = [&] {
        if (!file.open(QIODevice::ReadOnly))
            return false;
        bytes = file.readAll();
        file.close();
        return bytes.endsWith(EndMark + '\0');
    };
    [&] { QTRY_VERIFY_WITH_TIMEOUT(complete(), 20000); }();
    if (!bytes.endsWith(EndMark + '\0'))
        return {QStringLiteral("<nothing recorded>")};
    bytes.chop(EndMark.size() + 1);
    QStringList arguments;
    for (const QByteArray &argument : bytes.split('\0'))
        arguments.append(ByteText::decode(argument));
    arguments.removeLast(); // after the last argument's NUL
    return arguments;
}

// The forms the system documents for the two commands, which tests of the
// menu compare against.
void TestLinuxRunner::classicCommandLines_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("line");

    const int folder = LaunchCommand::OpenFolder;
    const int file = LaunchCommand::OpenTarget;
    QTest::newRow("folder, blanks") << folder << QStringLiteral(" /a b ")
                                    << QStringLiteral("explorer.exe /n,/e,\" /a b \"");
    QTest::newRow("folder, quotes unescaped")
        << folder << QStringLiteral("/say \"hi\"\"") << QStringLiteral("explorer.exe /n,/e,\"/say \"hi\"\"\"");
    QTest::newRow("folder, one character")
        << folder << QStringLiteral("/") << QStringLiteral("explorer.exe /n,/e,\"/\"");
    QTest::newRow("file, blanks unquoted")
        << file << QStringLiteral(" /a b ") << QStringLiteral("rundll32.exe url.dll,FileProtocolHandler  /a b ");
    QTest::newRow("file, quotes unescaped") << file << QStringLiteral("/say \"hi\"\"")
                                            << QStringLiteral("rundll32.exe url.dll,FileProtocolHandler /say \"hi\"\"");
    QTest::newRow("file, one character") << file << QStringLiteral("/")
                                         << QStringLiteral("rundll32.exe url.dll,FileProtocolHandler /");
}

void TestLinuxRunner::classicCommandLines()
{
    QFETCH(int, kind);
    QFETCH(QString, target);
    QFETCH(QString, line);
    QCOMPARE(ClassicCommandLine({LaunchCommand::Kind(kind), target}), line);
}

void TestLinuxRunner::targetReachesTheOpenerWhole_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("opened"); // "" when the target itself

    const int folder = LaunchCommand::OpenFolder;
    const int file = LaunchCommand::OpenTarget;
    const QStringList targets = {
        QStringLiteral("%T/My Projects"),
        QStringLiteral(" %T/blanks around "),
        QStringLiteral("%T/say \"hi\" 'there'"),
        QStringLiteral("%T/ends in \"quotes\""),
        QStringLiteral("%T/$(touch %T/pwned)"),
        QStringLiteral("%T/a; touch %T/pwned"),
        QStringLiteral("%T/`touch %T/pwned`"),
        QStringLiteral("%T/Ünïcödé ☃ 日本"),
        QStringLiteral("%T/back\\slash & *.txt | >x"),
        ByteText::decode("%T/Latin-1 caf\xE9 \x80 \xFF"),
    };
    for (const QString &target : targets) {
        QTest::addRow("folder %s", qPrintable(target)) << folder << target << QString();
        QTest::addRow("file %s", qPrintable(target)) << file << target << QString();
    }
    // A relative path that begins with a dash could pass for an option.
    for (const QString &dashed : {QStringLiteral("-Notes"), QStringLiteral("--help"), QStringLiteral("-")}) {
        QTest::addRow("folder %s", qPrintable(dashed)) << folder << dashed << QStringLiteral("./") + dashed;
        QTest::addRow("file %s", qPrintable(dashed)) << file << dashed << QStringLiteral("./") + dashed;
    }
    QTest::newRow("existing document") << file << QStringLiteral("%T/notes.txt") << QString();
    QTest::newRow("url") << file << QStringLiteral("https://example.org/a b?q=1&r=$(x)") << QString();
}

void TestLinuxRunner::targetReachesTheOpenerWhole()
{
    QFETCH(int, kind);
    QFETCH(QString, target);
    QFETCH(QString, opened);
    target = expand(target);

    CurrentRunner().launch({LaunchCommand::Kind(kind), target}, Runner::Maximized);
    QCOMPARE(recorded(QStringLiteral("xdg-open")), QStringList{opened.isEmpty() ? target : opened});
    QVERIFY(!QFile::exists(m_places.filePath(QStringLiteral("pwned"))));
}

void TestLinuxRunner::programsAreStarted_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("recorder");
    QTest::addColumn<QStringList>("call"); // $0 and the arguments, for a program started by path
    QTest::newRow("path to an executable") << QStringLiteral("%T/dir $(x) ü/my prog.sh") << QStringLiteral("program")
                                           << QStringList{QStringLiteral("%T/dir $(x) ü/my prog.sh")};
    QTest::newRow("path of bytes that are not UTF-8")
        << ByteText::decode("%T/caf\xE9/r\xE9sum\xE9.sh") << QStringLiteral("program")
        << QStringList{ByteText::decode("%T/caf\xE9/r\xE9sum\xE9.sh")};
    QTest::newRow("relative path beginning with a dash") << QStringLiteral("-tools/run.sh") << QStringLiteral("program")
                                                         << QStringList{QStringLiteral("./-tools/run.sh")};
    QTest::newRow("bare name on PATH") << QStringLiteral("quillbox-tool") << QStringLiteral("quillbox-tool")
                                       << QStringList();
}

void TestLinuxRunner::programsAreStarted()
{
    QFETCH(QString, target);
    QFETCH(QString, recorder);
    QFETCH(QStringList, call);

    CurrentRunner().launch({LaunchCommand::OpenTarget, expand(target)}, Runner::Maximized);
    for (QString &word : call)
        word = expand(word);
    QCOMPARE(recorded(recorder), call);
}

// A started program outlives nothing of ours: it has a session of its own,
// none of our open files, and once it ends it is gone, not a zombie.
void TestLinuxRunner::startedProgramRunsOnItsOwn()
{
    const QString marker = m_record.filePath(QStringLiteral("inherited"));
    QVERIFY(WriteScript(marker, QByteArray()));
    const int ours = ::open(QFile::encodeName(marker).constData(), O_RDONLY); // deliberately without O_CLOEXEC
    QVERIFY(ours > STDERR_FILENO);
    qputenv("QUILLBOX_PROBE_FD", QByteArray::number(ours));
    qputenv("QUILLBOX_PROBE_FILE", QFile::encodeName(QFileInfo(marker).canonicalFilePath()));
    CurrentRunner().launch({LaunchCommand::OpenTarget, m_places.filePath(QStringLiteral("probe.sh"))},
                           Runner::Maximized);

    QFile out(m_record.filePath(QStringLiteral("probe.out")));
    QTRY_VERIFY_WITH_TIMEOUT(out.exists(), 20000);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = out.readAll().split('\n');
    ::close(ours);
    QCOMPARE(lines.size(), 4);
    const QByteArray pid = lines[0];
    QCOMPARE(lines[1], pid); // it leads its own session
    QCOMPARE(lines[2], QByteArray("closed"));
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)), 20000);
}

void TestLinuxRunner::screenSaverIsActivated()
{
    StartScreenSaver();
    QCOMPARE(recorded(QStringLiteral("xdg-screensaver")), QStringList{QStringLiteral("activate")});
}

void TestLinuxRunner::urlsOpenWithTheirHandler()
{
    const QString mail = QStringLiteral("mailto:someone@example.org?subject=Quillbox V" QUILLBOX_VERSION);
    CurrentRunner().openUrl(mail);
    QCOMPARE(recorded(QStringLiteral("xdg-open")), QStringList{mail});
}

// As on FAT drives, where every file carries the bit: what cannot be
// started is opened.
void TestLinuxRunner::executableBitAloneMakesNoProgram()
{
    const QString marked = m_places.filePath(QStringLiteral("marked.txt"));
    CurrentRunner().launch({LaunchCommand::OpenTarget, marked}, Runner::Maximized);
    QCOMPARE(recorded(QStringLiteral("xdg-open")), QStringList{marked});
}

QTEST_MAIN(TestLinuxRunner)
#include "tst_linuxrunner.moc"
