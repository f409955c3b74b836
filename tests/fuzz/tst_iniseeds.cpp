#include "IniScenario.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Every input kept for the INI fuzzer (its seeds, and each input that once
// broke a promise) runs through the same checks in the ordinary build.
class TestIniSeeds : public QObject
{
    Q_OBJECT

private slots:
    void promisesHold_data();
    void promisesHold();
};

void TestIniSeeds::promisesHold_data()
{
    QTest::addColumn<QString>("path");
    int count = 0;
    for (const QString &folder : {QStringLiteral("corpus"), QStringLiteral("regressions")}) {
        const QDir inputs(QStringLiteral(QUILLBOX_FUZZ_INPUTS "/") + folder);
        for (const QString &name : inputs.entryList(QDir::Files, QDir::Name)) {
            if (name == QLatin1String("README.md"))
                continue;
            QTest::newRow(qPrintable(folder + QLatin1Char('/') + name)) << inputs.filePath(name);
            ++count;
        }
    }
    QVERIFY2(count > 0, "no inputs found");
}

void TestIniSeeds::promisesHold()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTemporaryDir directory(ScenarioFolderBase() + QStringLiteral("/quillbox-seed-XXXXXX"));
    QVERIFY(directory.isValid());
    const QStringList broken = RunIniScenario(file.readAll(), directory.path());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestIniSeeds)
#include "tst_iniseeds.moc"
