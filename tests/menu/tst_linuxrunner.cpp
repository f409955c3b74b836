/*
 * Runs the desktop runner for real against recorder scripts for xdg-open, xdg-screensaver and
 * quillbox-tool, which initTestCase writes into a temporary folder put first on PATH. Each script
 * writes its arguments into its own file in the folder named by QUILLBOX_RECORD_DIR, each argument
 * ending in a NUL and followed by an end mark. init empties that folder before each test.
 * recorded() waits for a file's end mark and splits the file back into arguments. The cases cover
 * ParseCommandLine on the two command-line forms and what CurrentRunner and StartScreenSaver pass
 * on to the recorders.
 */
#include "PathOverride.h"

#include "menu/ScreenSaver.h"
#include "platform/CommandLine.h"
#include "platform/Runner.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The desktop's own runner, watched through stand-ins for xdg-open, the
// screen saver and a user's program placed first on PATH. Each records its
// arguments to a file of its own.
namespace {

// Written after the last argument, so a reader can tell a finished record from one still being
// written.
const QByteArray EndMark = "--end--";

QByteArray recorderScript(const QByteArray &name)
{
    // printf repeats its format for each argument, so every argument and the end mark end with a
    // NUL. For example, the arguments a and "b c" give a\0b c\0--end--\0. The > redirection
    // replaces any earlier record of the same name.
    return "#!/bin/sh\nprintf '%s\\0' \"$@\" " + EndMark + " > \"$QUILLBOX_RECORD_DIR/" + name + ".args\"\n";
}

} // namespace

class TestLinuxRunner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void parsesTheTwoForms_data();
    void parsesTheTwoForms();
    void targetReachesTheOpenerWhole_data();
    void targetReachesTheOpenerWhole();
    void programsAreStarted_data();
    void programsAreStarted();
    void screenSaverIsActivated();
    void urlsOpenWithTheirHandler();
    void executableBitAloneMakesNoProgram();

private:
    // Waits for what the stand-in name recorded; its arguments.
    QStringList recorded(const QString &name);
    // %T in the row data stands for the places folder, so rows can name paths that exist only at
    // run time.
    QString expand(QString text) const { return text.replace(QLatin1String("%T"), m_places.path()); }

    QTemporaryDir m_bin;    // the stand-ins, first on PATH
    QTemporaryDir m_record; // what they recorded
    QTemporaryDir m_places; // files and folders the tests open
    // Created in initTestCase and held by the test object, so the PATH change stays in place for
    // every test function.
    std::unique_ptr<PathOverride> m_path;
};

void TestLinuxRunner::initTestCase()
{
    QVERIFY(m_bin.isValid() && m_record.isValid() && m_places.isValid());
    for (const QByteArray &name : {QByteArray("xdg-open"), QByteArray("xdg-screensaver"), QByteArray("quillbox-tool")})
        QVERIFY(WriteScript(m_bin.filePath(QString::fromLatin1(name)), recorderScript(name)));
    // The recorder scripts read this variable to learn where to write their records.
    qputenv("QUILLBOX_RECORD_DIR", QFile::encodeName(m_record.path()));
    m_path = std::make_unique<PathOverride>(m_bin.path(), PathOverride::Prepend);

    // The folder name holds blanks, $(x) and a non-ASCII letter. Its script records as "program",
    // so a record under that name shows the path reached the program unexpanded.
    QVERIFY(QDir(m_places.path()).mkpath(QStringLiteral("dir $(x) ü")));
    QVERIFY(WriteScript(m_places.filePath(QStringLiteral("dir $(x) ü/my prog.sh")), recorderScript("program")));
    // marked.txt is written through WriteScript like the recorders but has no #! line;
    // executableBitAloneMakesNoProgram expects it to be opened rather than started.
    QVERIFY(WriteScript(m_places.filePath(QStringLiteral("marked.txt")), "no program despite its executable bit\n"));
    QFile notes(m_places.filePath(QStringLiteral("notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("a document\n") > 0);
}

// Removing the old records means a waiting test cannot pick up a record left by an earlier test.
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
    // Reads the whole file on every try and counts it complete only when the end mark and its NUL
    // close it. A missing or half-written file keeps the wait going.
    const auto complete = [&] {
        if (!file.open(QIODevice::ReadOnly))
            return false;
        bytes = file.readAll();
        file.close();
        return bytes.endsWith(EndMark + '\0');
    };
    // The lambda gives QTRY_VERIFY_WITH_TIMEOUT a void function to return from when it fails. The
    // test is then marked failed while recorded still returns a value. The wait lasts up to 20
    // seconds.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(complete(), 20000); }();
    // After a timeout, this placeholder makes the caller's comparison fail with a readable value.
    if (!bytes.endsWith(EndMark + '\0'))
        return {QStringLiteral("<nothing recorded>")};
    // Once the mark and its NUL are chopped, each argument still ends in a NUL. For a\0b c\0 the
    // split gives "a", "b c" and an empty last piece. With no arguments the split gives a single
    // empty piece, and the result is empty.
    bytes.chop(EndMark.size() + 1);
    QStringList arguments;
    for (const QByteArray &argument : bytes.split('\0'))
        arguments.append(QString::fromUtf8(argument));
    arguments.removeLast(); // after the last argument's NUL
    return arguments;
}

void TestLinuxRunner::parsesTheTwoForms_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("target");

    // Folder lines must close the target with a double quote, and the target runs up to that last
    // quote, so quotes inside are kept. File lines keep everything after the single blank that
    // follows FileProtocolHandler. Any other line, including a different letter case, is Unknown
    // with an empty target.
    QTest::newRow("folder") << QStringLiteral("explorer.exe /n,/e,\"/a b\"") << int(ParsedCommandLine::OpenFolder)
                            << QStringLiteral("/a b");
    QTest::newRow("folder with quotes inside") << QStringLiteral("explorer.exe /n,/e,\"/a\"b\"\"")
                                               << int(ParsedCommandLine::OpenFolder) << QStringLiteral("/a\"b\"");
    QTest::newRow("folder without closing quote") << QStringLiteral("explorer.exe /n,/e,\"/a") << int(ParsedCommandLine::Unknown)
                                                  << QString();
    QTest::newRow("file keeps its blanks") << QStringLiteral("rundll32.exe url.dll,FileProtocolHandler  a b ")
                                           << int(ParsedCommandLine::OpenTarget) << QStringLiteral(" a b ");
    QTest::newRow("other program") << QStringLiteral("notepad.exe x") << int(ParsedCommandLine::Unknown) << QString();
    QTest::newRow("other case") << QStringLiteral("EXPLORER.EXE /n,/e,\"/\"") << int(ParsedCommandLine::Unknown)
                                << QString();
}

void TestLinuxRunner::parsesTheTwoForms()
{
    QFETCH(QString, line);
    QFETCH(int, kind);
    QFETCH(QString, target);
    const ParsedCommandLine parsed = ParseCommandLine(line);
    QCOMPARE(int(parsed.kind), kind);
    QCOMPARE(parsed.target, target);
}

void TestLinuxRunner::targetReachesTheOpenerWhole_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("target");

    const QString folder = QStringLiteral("explorer.exe /n,/e,\"");
    const QString quote = QStringLiteral("\"");
    const QString file = QStringLiteral("rundll32.exe url.dll,FileProtocolHandler ");
    // The targets hold blanks, quotes, $(...), a semicolon, backquotes, non-ASCII text, a
    // backslash, &, *, |, > and a leading dash. Each must reach xdg-open as exactly one unaltered
    // argument, and none may leave a file named pwned in the places folder.
    const QStringList targets = {
        QStringLiteral("%T/My Projects"),
        QStringLiteral("%T/say \"hi\" 'there'"),
        QStringLiteral("%T/$(touch %T/pwned)"),
        QStringLiteral("%T/a; touch %T/pwned"),
        QStringLiteral("%T/`touch %T/pwned`"),
        QStringLiteral("%T/Ünïcödé ☃ 日本"),
        QStringLiteral("%T/back\\slash & *.txt | >x"),
        QStringLiteral("-starts-with-a-dash"),
    };
    for (const QString &target : targets) {
        // Each target is tried in both forms; the folder form needs the closing quote as its
        // suffix.
        QTest::addRow("folder %s", qPrintable(target)) << folder << quote << target;
        QTest::addRow("file %s", qPrintable(target)) << file << QString() << target;
    }
    QTest::newRow("existing document") << file << QString() << QStringLiteral("%T/notes.txt");
    QTest::newRow("url") << file << QString() << QStringLiteral("https://example.org/a b?q=1&r=$(x)");
}

void TestLinuxRunner::targetReachesTheOpenerWhole()
{
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(QString, target);
    target = expand(target);

    // The target was expanded beforehand, so the recorder's single argument is compared with the
    // real path.
    CurrentRunner().startCommandLine(prefix + target + suffix, Runner::Maximized);
    QCOMPARE(recorded(QStringLiteral("xdg-open")), QStringList{target});
    QVERIFY(!QFile::exists(m_places.filePath(QStringLiteral("pwned"))));
}

void TestLinuxRunner::programsAreStarted_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("recorder");
    QTest::newRow("path to an executable") << QStringLiteral("%T/dir $(x) ü/my prog.sh") << QStringLiteral("program");
    QTest::newRow("bare name on PATH") << QStringLiteral("quillbox-tool") << QStringLiteral("quillbox-tool");
}

void TestLinuxRunner::programsAreStarted()
{
    QFETCH(QString, target);
    QFETCH(QString, recorder);

    // The program's own recorder must write a record, rather than xdg-open's, and it must receive
    // no arguments. This holds for a full path and for a bare name found on PATH.
    CurrentRunner().startCommandLine(QStringLiteral("rundll32.exe url.dll,FileProtocolHandler ") + expand(target),
                                     Runner::Maximized);
    QCOMPARE(recorded(recorder), QStringList());
}

void TestLinuxRunner::screenSaverIsActivated()
{
    StartScreenSaver();
    QCOMPARE(recorded(QStringLiteral("xdg-screensaver")), QStringList{QStringLiteral("activate")});
}

void TestLinuxRunner::urlsOpenWithTheirHandler()
{
    const QString mail = QStringLiteral("mailto:someone@example.org?subject=Quillbox V2.1");
    // openUrl hands the URL to xdg-open as one argument, blank and query included.
    CurrentRunner().openUrl(mail);
    QCOMPARE(recorded(QStringLiteral("xdg-open")), QStringList{mail});
}

// As on FAT drives, where every file carries the bit: what cannot be
// started is opened.
void TestLinuxRunner::executableBitAloneMakesNoProgram()
{
    // The file carries an executable bit but is not a program, so it goes to xdg-open like any
    // document.
    const QString marked = m_places.filePath(QStringLiteral("marked.txt"));
    CurrentRunner().startCommandLine(QStringLiteral("rundll32.exe url.dll,FileProtocolHandler ") + marked,
                                     Runner::Maximized);
    QCOMPARE(recorded(QStringLiteral("xdg-open")), QStringList{marked});
}

QTEST_MAIN(TestLinuxRunner)
#include "tst_linuxrunner.moc"
