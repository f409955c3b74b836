#include "Desktop.h"
#include "DesktopCase.h"
#include "Processes.h"
#include "QuillboxRun.h"

#include "common/Title.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <csignal>

namespace {

const QString SaveQuestion = QStringLiteral("question\t" QUILLBOX_TITLE "\tDo you want to save your changes ?");

// Kills per test; scripts/kill-test.sh runs many more.
int runs()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("QUILLBOX_KILL_RUNS", &ok);
    return ok && count > 0 ? count : 8;
}

// Entries with gaps and options to change: an OK rewrites most of the file.
QByteArray storedConfiguration()
{
    QByteArray ini = "[Misc]\nDeleteConfirmation=1\nSaveConfirmation=1\nExitConfirmation=1\nIconEffect=1\n"
                     "BoldEffect=0\nButtonEffect=0\nBackgroundEffect=0\nBackgroundNumber=1\n\n[Folders]\n";
    for (int i = 0; i < 30; ++i) {
        const QByteArray index = QByteArray::number(i * 3);
        ini += "Folder" + index + "Path=/srv/folder " + index + "\nFolder" + index + "Desc=Folder " + index + "\n";
    }
    ini += "\n[Files]\n";
    for (int i = 0; i < 30; ++i) {
        const QByteArray index = QByteArray::number(i * 2 + 1);
        ini += "File" + index + "Path=/usr/bin/tool" + index + "\nFile" + index + "Desc=Tool " + index + "\n";
    }
    return ini;
}

// What may lie beside the program once its next start is up: a killed
// writer's temporary files are gone by then.
bool onlyOwnFiles(const QuillboxRun &run)
{
    const QStringList expected{QStringLiteral("Quillbox.ini"), QStringLiteral("bin"),      QStringLiteral("calls"),
                               QStringLiteral("messages.log"), QStringLiteral("quillbox"), QStringLiteral("system")};
    const QStringList names = QDir(run.directory()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!expected.contains(name)) {
            qWarning("left behind: %s", qPrintable(name));
            return false;
        }
    }
    return true;
}

QString described(const QByteArray &bytes, const QByteArray &old, const QByteArray &now)
{
    return QStringLiteral("%1 bytes, neither the old (%2) nor the new file (%3):\n%4")
        .arg(bytes.size())
        .arg(old.size())
        .arg(now.size())
        .arg(QString::fromUtf8(bytes.left(4000)));
}

} // namespace

// The program killed (SIGKILL) at random instants while it writes
// Quillbox.ini: during a first start, and during the OK that saves a changed
// configuration. Each time the file is exactly the old or the new one, and
// the next start works.
class TestE2EKill : public QObject, private DesktopCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void killDuringFirstStart();
    void killDuringOk();

private:
    // Opens the configuration window, changes an option, presses OK, and
    // waits for the save question; false when a step failed.
    bool changeAndAskToSave(QuillboxRun &run);
    bool startAndWaitForIcon(QuillboxRun &run, QProcess &process);
    // Kills process at a random instant within the next limitMs.
    void killWithin(QProcess &process, qint64 limitMs);

    QRandomGenerator m_random;
};

void TestE2EKill::initTestCase()
{
    bool given = false;
    const quint32 chosen = quint32(qEnvironmentVariableIntValue("QUILLBOX_KILL_SEED", &given));
    const quint32 seed = given ? chosen : QRandomGenerator::global()->generate();
    m_random.seed(seed);
    qInfo("%d kills per test, at instants from QUILLBOX_KILL_SEED=%u", runs(), seed);
}

void TestE2EKill::init() { QVERIFY2(startDesktop(), qPrintable(m_desktop->error())); }

void TestE2EKill::cleanup() { stopDesktop(); }

bool TestE2EKill::startAndWaitForIcon(QuillboxRun &run, QProcess &process)
{
    run.start(process);
    return !run.waitForIcon().isEmpty();
}

void TestE2EKill::killWithin(QProcess &process, qint64 limitMs)
{
    QThread::usleep(m_random.bounded(quint64(limitMs) * 1000 + 1));
    StopHard(process);
}

bool TestE2EKill::changeAndAskToSave(QuillboxRun &run)
{
    if (run.clickForMenu(QStringLiteral("1")).isEmpty())
        return false;
    run.keys({QStringLiteral("c")});
    if (run.waitForWindow().isEmpty())
        return false;
    run.keys({QStringLiteral("alt+m"), QStringLiteral("alt+d"), QStringLiteral("alt+o")});
    return WaitFor([&] { return run.messages().contains(SaveQuestion); }, 10000) && !run.waitForNewWindow().isEmpty();
}

void TestE2EKill::killDuringFirstStart()
{
    // An undisturbed first start: the new file, and how long it takes.
    QByteArray created;
    qint64 startMs = 0;
    {
        QuillboxRun run(*m_desktop);
        QProcess quillbox;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(startAndWaitForIcon(run, quillbox));
        startMs = timer.elapsed();
        created = run.iniBytes();
        StopHard(quillbox);
    }

    for (int i = 0; i < runs(); ++i) {
        QuillboxRun run(*m_desktop);
        QProcess quillbox;
        run.start(quillbox);
        killWithin(quillbox, startMs);
        const bool exists = QFile::exists(run.iniPath());
        const QByteArray bytes = run.iniBytes();
        QVERIFY2(!exists || bytes == created, qPrintable(described(bytes, QByteArray(), created)));

        QProcess next;
        QVERIFY(startAndWaitForIcon(run, next));
        QCOMPARE(run.iniBytes(), created);
        QVERIFY(run.messages().isEmpty());
        QVERIFY(onlyOwnFiles(run));
        StopHard(next);
    }
}

void TestE2EKill::killDuringOk()
{
    // An undisturbed OK: the file before and after it, and how long it takes.
    QByteArray before;
    QByteArray saved;
    qint64 okMs = 0;
    {
        QuillboxRun run(*m_desktop);
        run.writeIni(storedConfiguration());
        QProcess quillbox;
        QVERIFY(startAndWaitForIcon(run, quillbox));
        before = run.iniBytes();
        QVERIFY(changeAndAskToSave(run));
        QElapsedTimer timer;
        timer.start();
        run.keys({QStringLiteral("Return")});
        QVERIFY(run.waitForNoWindow());
        okMs = timer.elapsed();
        saved = run.iniBytes();
        StopHard(quillbox);
    }
    QVERIFY(saved != before);

    for (int i = 0; i < runs(); ++i) {
        QuillboxRun run(*m_desktop);
        run.writeIni(storedConfiguration());
        QProcess quillbox;
        QVERIFY(startAndWaitForIcon(run, quillbox));
        QCOMPARE(run.iniBytes(), before);
        QVERIFY(changeAndAskToSave(run));
        run.keys({QStringLiteral("Return")});
        killWithin(quillbox, okMs);
        const QByteArray bytes = run.iniBytes();
        QVERIFY2(bytes == before || bytes == saved, qPrintable(described(bytes, before, saved)));

        QProcess next;
        QVERIFY(startAndWaitForIcon(run, next));
        QVERIFY(onlyOwnFiles(run));
        QCOMPARE(run.messages(), QStringList{SaveQuestion});
        StopHard(next);
    }
}

QTEST_GUILESS_MAIN(TestE2EKill)
#include "tst_e2e_kill.moc"
