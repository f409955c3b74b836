#include "IniFixture.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <csignal>

// A writer killed at any instant leaves Quillbox.ini whole: the old or the
// new content, never a mixture or a truncation.
class TestAtomicWrite : public QObject
{
    Q_OBJECT

private slots:
    void killedWriterLeavesTheFileWhole();
};

void TestAtomicWrite::killedWriterLeavesTheFileWhole()
{
    IniFixture ini;
    QByteArray initial = "[Misc]\n";
    for (int i = 0; i < 20; ++i)
        initial += "Key" + QByteArray::number(i) + "=" + QByteArray(2000, 'z') + "\n";
    ini.write(initial);

    const QString writer = QCoreApplication::applicationDirPath() + QStringLiteral("/ini_write_loop");
    const QRegularExpression wholeLine(QStringLiteral("^Key(\\d+)=(([a-z])\\3{1999})$"));
    QRandomGenerator random(20261212);
    int changedRuns = 0;

    for (int run = 0; run < 150; ++run) {
        QProcess process;
        process.start(writer, {ini.directory()});
        QVERIFY(process.waitForStarted());
        QTest::qWait(static_cast<int>(random.bounded(1, 40)));
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        QVERIFY(process.waitForFinished());

        const QByteArray bytes = ini.bytes();
        QVERIFY2(bytes.endsWith('\n'), "file ends mid-line");
        const QList<QByteArray> lines = bytes.chopped(1).split('\n');
        QCOMPARE(lines.size(), 21);
        QCOMPARE(lines.first(), QByteArray("[Misc]"));
        for (int i = 1; i < lines.size(); ++i) {
            const auto match = wholeLine.match(QString::fromLatin1(lines[i]));
            QVERIFY2(match.hasMatch(), lines[i].left(80).constData());
            QCOMPARE(match.captured(1).toInt(), i - 1);
        }
        if (bytes != initial)
            ++changedRuns;
    }
    // The writer did get to write: the test killed it mid-way, not before.
    QVERIFY(changedRuns > 0);
}

QTEST_GUILESS_MAIN(TestAtomicWrite)
#include "tst_atomicwrite.moc"
