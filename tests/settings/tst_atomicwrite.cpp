#include "AlternatingSaves.h"
#include "common/IniFixture.h"

#include "common/DefaultIni.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <csignal>
#include <functional>

using namespace quillbox::settings;

// A writer killed at any instant leaves Quillbox.ini whole: the old or the
// new content, never a mixture or a truncation; and what it leaves beside
// the file is gone after the next start's clean-up.
class TestAtomicWrite : public QObject
{
    Q_OBJECT

private slots:
    void killedWriterLeavesTheFileWhole();
    void killedSaveLandsWholeOrNotAtAll_data();
    void killedSaveLandsWholeOrNotAtAll();

private:
    // Starts ini_write_loop in mode over and over and kills it at random
    // instants; check looks at the file after each kill. Returns how many
    // kills found the file changed from initial.
    int killRepeatedly(const IniFixture &ini, const char *mode, int runs, const QByteArray &initial,
                       const std::function<void(const QByteArray &)> &check);
};

int TestAtomicWrite::killRepeatedly(const IniFixture &ini, const char *mode, int runs, const QByteArray &initial,
                                    const std::function<void(const QByteArray &)> &check)
{
    const QString writer = QCoreApplication::applicationDirPath() + QStringLiteral("/ini_write_loop");
    QRandomGenerator random(20261212);
    int changedRuns = 0;
    for (int run = 0; run < runs && !QTest::currentTestFailed(); ++run) {
        QProcess process;
        process.start(writer, {ini.directory(), QLatin1String(mode)});
        if (!process.waitForStarted()) {
            QTest::qFail("the writer did not start", __FILE__, __LINE__);
            break;
        }
        QTest::qWait(static_cast<int>(random.bounded(1, 40)));
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        process.waitForFinished();

        check(ini.bytes());
        if (ini.bytes() != initial)
            ++changedRuns;
        // What a start does before it reads the file.
        RemoveIniLeftovers();
        const QStringList left = QDir(ini.directory()).entryList(QDir::Files | QDir::Hidden);
        if (left.size() > 1)
            QTest::qFail(qPrintable(left.join(QLatin1Char(' '))), __FILE__, __LINE__);
    }
    return changedRuns;
}

void TestAtomicWrite::killedWriterLeavesTheFileWhole()
{
    IniFixture ini;
    QByteArray initial = "[Misc]\n";
    for (int i = 0; i < 20; ++i)
        initial += "Key" + QByteArray::number(i) + "=" + QByteArray(2000, 'z') + "\n";
    ini.write(initial);

    const QRegularExpression wholeLine(QStringLiteral("^Key(\\d+)=(([a-z])\\3{1999})$"));
    const int changedRuns = killRepeatedly(ini, "keys", 150, initial, [&wholeLine](const QByteArray &bytes) {
        QVERIFY2(bytes.endsWith('\n'), "file ends mid-line");
        const QList<QByteArray> lines = bytes.chopped(1).split('\n');
        QCOMPARE(lines.size(), 21);
        QCOMPARE(lines.first(), QByteArray("[Misc]"));
        for (int i = 1; i < lines.size(); ++i) {
            const auto match = wholeLine.match(QString::fromLatin1(lines[i]));
            QVERIFY2(match.hasMatch(), lines[i].left(80).constData());
            QCOMPARE(match.captured(1).toInt(), i - 1);
        }
    });
    // The writer did get to write: the test killed it mid-way, not before.
    QVERIFY(changedRuns > 0);
}

// A whole OK, or a whole first start, is one replace of the file: a kill
// leaves every key old or every key new.
void TestAtomicWrite::killedSaveLandsWholeOrNotAtAll_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QByteArray>("initial");
    QTest::addColumn<QList<QByteArray>>("wholeFiles");

    // The files the two saves leave, by turns.
    QList<QByteArray> saved;
    {
        IniFixture ini;
        for (const int which : {0, 1, 0}) {
            Settings settings = AlternatingSettings(which);
            SaveSettings(settings, AlternatingChoices(which));
            saved.append(ini.bytes());
        }
    }
    QCOMPARE(saved[2], saved[0]);
    QTest::newRow("OK with 2 x 100 entries") << QByteArray("save") << saved[0] << saved.first(2);
    // Each start finds no file: it is the start's to create.
    QTest::newRow("first start") << QByteArray("start") << QByteArray()
                                 << QList<QByteArray>{DefaultIniFile(QStringLiteral("/"), QStringLiteral("/tmp"))};
}

void TestAtomicWrite::killedSaveLandsWholeOrNotAtAll()
{
    QFETCH(QByteArray, mode);
    QFETCH(QByteArray, initial);
    QFETCH(QList<QByteArray>, wholeFiles);
    IniFixture ini;
    if (!initial.isEmpty())
        ini.write(initial);
    const int changedRuns = killRepeatedly(ini, mode.constData(), 50, initial, [&](const QByteArray &bytes) {
        if (initial.isEmpty() && !ini.exists())
            return;
        QVERIFY2(wholeFiles.contains(bytes), bytes.right(200).constData());
    });
    QVERIFY(changedRuns > 0);
}

QTEST_GUILESS_MAIN(TestAtomicWrite)
#include "tst_atomicwrite.moc"
