#include "platform/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillbox::platform;

namespace {

// The lock file this process holds: the one of its open files in the lock's folder.
QString heldLockFile(const QString &folder)
{
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &name : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFileInfo(descriptors.filePath(name)).symLinkTarget();
        if (QFileInfo(target).path() == folder)
            return target;
    }
    return QString();
}

} // namespace

// The lock as this process sees it. Whole programs starting in other
// environments are the end-to-end tests' business.
class TestInstanceLock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void onlyOneHolderAndTheFileGoesWithIt();
    void whateverLiesUnderTheLockNameNeverBlocks_data();
    void whateverLiesUnderTheLockNameNeverBlocks();
    void startedProgramsDoNotInheritTheLock();
    void folderWithFilesUnderTheLockNameIsNamed();

private:
    QString m_lockFile;
};

void TestInstanceLock::initTestCase()
{
    InstanceLock lock;
    QCOMPARE(lock.acquire(), InstanceLock::State::Held);
    m_lockFile = heldLockFile(lock.folder());
    QVERIFY(!m_lockFile.isEmpty());
}

void TestInstanceLock::cleanup()
{
    // What a failed case left under the name, even a link or a folder.
    if (!QFile::remove(m_lockFile))
        QDir().rmdir(m_lockFile);
}

void TestInstanceLock::onlyOneHolderAndTheFileGoesWithIt()
{
    auto first = std::make_unique<InstanceLock>();
    QCOMPARE(first->acquire(), InstanceLock::State::Held);
    QCOMPARE(first->acquire(), InstanceLock::State::Held);
    QVERIFY(QFileInfo::exists(m_lockFile));
    {
        InstanceLock second;
        QCOMPARE(second.acquire(), InstanceLock::State::HeldByAnother);
    }
    // A copy that was refused leaves the holder's file alone.
    QVERIFY(QFileInfo::exists(m_lockFile));
    first.reset();
    QVERIFY(!QFileInfo::exists(m_lockFile));

    InstanceLock next;
    QCOMPARE(next.acquire(), InstanceLock::State::Held);
}

void TestInstanceLock::whateverLiesUnderTheLockNameNeverBlocks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("empty file") << QStringLiteral("empty");
    QTest::newRow("file naming a living process") << QStringLiteral("pid");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("named pipe") << QStringLiteral("fifo");
    QTest::newRow("symbolic link to a file") << QStringLiteral("link");
    QTest::newRow("dangling symbolic link") << QStringLiteral("dangling");
}

void TestInstanceLock::whateverLiesUnderTheLockNameNeverBlocks()
{
    QFETCH(QString, kind);
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    const QByteArray path = QFile::encodeName(m_lockFile);
    if (kind == QLatin1String("empty") || kind == QLatin1String("pid")) {
        QFile file(m_lockFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("pid"))
            file.write(QByteArray::number(::getpid()) + "\nquillbox\n");
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(m_lockFile));
    } else if (kind == QLatin1String("fifo")) {
        QVERIFY(::mkfifo(path.constData(), 0600) == 0);
    } else {
        if (kind == QLatin1String("link")) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not ours");
        }
        QVERIFY(QFile::link(target, m_lockFile));
    }

    {
        InstanceLock lock;
        QCOMPARE(lock.acquire(), InstanceLock::State::Held);
        InstanceLock other;
        QCOMPARE(other.acquire(), InstanceLock::State::HeldByAnother);
    }
    QVERIFY(!QFileInfo::exists(m_lockFile) && !QFileInfo(m_lockFile).isSymLink());
    // A link is never followed: what it names stays as it was.
    if (kind == QLatin1String("link")) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("not ours"));
    }
    QCOMPARE(QFileInfo::exists(target), kind == QLatin1String("link"));
}

void TestInstanceLock::startedProgramsDoNotInheritTheLock()
{
    // A program started from the menu may outlive us; it must not keep
    // the lock and refuse the next start.
    InstanceLock lock;
    QCOMPARE(lock.acquire(), InstanceLock::State::Held);
    QProcess child;
    child.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("ls -l /proc/$$/fd")});
    QVERIFY(child.waitForFinished());
    const QString openFiles = QString::fromUtf8(child.readAllStandardOutput());
    QVERIFY(openFiles.contains(QLatin1String("/dev/")) || openFiles.contains(QLatin1String("pipe:")));
    QVERIFY2(!openFiles.contains(lock.folder()), qPrintable(openFiles));
}

// A folder that cannot simply be removed is the cause, not the lock's folder.
void TestInstanceLock::folderWithFilesUnderTheLockNameIsNamed()
{
    QVERIFY(QDir().mkpath(m_lockFile + QStringLiteral("/inside")));
    {
        InstanceLock lock;
        QCOMPARE(lock.acquire(), InstanceLock::State::NameTaken);
        QCOMPARE(lock.filePath(), m_lockFile);
        QCOMPARE(lock.folder(), QFileInfo(m_lockFile).path());
    }
    QVERIFY(QDir(m_lockFile).removeRecursively());
}

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
