// The autostart entry as desktops read it: where it lives, that it is a
// valid desktop entry, and that its Exec line starts exactly the program it
// names, whatever characters the program's path holds; and that the install
// escapes the menu entry's Exec and TryExec values the same way.

#include "platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quillbox::platform;

namespace {

// Stands in for the program: notes the path it was started by.
const QByteArray NotingProgram = "#!/bin/sh\nprintf '%s' \"$0\" > \"$QUILLBOX_STARTED\"\n";

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

class TestAutostartEntry : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { qunsetenv("XDG_CONFIG_HOME"); }

    void entryPathFollowsXdgConfigHome_data()
    {
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QString>("expected");
        const QString home = QDir::homePath() + QStringLiteral("/.config/autostart/quillbox.desktop");
        const QString set = QStringLiteral("/srv/config/autostart/quillbox.desktop");
        QTest::newRow("set") << QByteArray("/srv/config") << set;
        QTest::newRow("trailing slash") << QByteArray("/srv/config/") << set;
        QTest::newRow("unset") << QByteArray() << home;
        QTest::newRow("empty") << QByteArray("") << home;
        QTest::newRow("relative, so invalid") << QByteArray("config") << home;
    }

    void entryPathFollowsXdgConfigHome()
    {
        QFETCH(QByteArray, configHome);
        QFETCH(QString, expected);
        if (configHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configHome);
        QCOMPARE(Autostart::entryPath(), expected);
    }

    // The entry validates, and a desktop's launcher (GLib's, as GNOME, Xfce
    // and Cinnamon use) starts the very path from its Exec line.
    void execLineStartsTheProgram_data()
    {
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<bool>("glibStartsIt");
        QTest::newRow("plain") << QStringLiteral("quillbox") << true;
        QTest::newRow("spaces") << QStringLiteral("My Programs/Quill box") << true;
        QTest::newRow("shell characters") << QStringLiteral("a\"b'c`d$HOME e\\f;g&h|i<j>k(l)m*n?o#p~q") << true;
        // GLib looks for the program before it turns %% into %, so it finds
        // none; other launchers follow the desktop entry rules.
        QTest::newRow("percent signs") << QStringLiteral("100%25 %f %%") << false;
        QTest::newRow("not ASCII") << QStringLiteral("Café ☕") << true;
        QTest::newRow("tab and line break") << QStringLiteral("a\tb\nc") << true;
    }

    void execLineStartsTheProgram()
    {
        QFETCH(QString, folderName);
        QFETCH(bool, glibStartsIt);
        for (const char *tool : {"gio", "desktop-file-validate"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        }
        QTemporaryDir dir;
        const QString folder = dir.filePath(folderName);
        QVERIFY(QDir().mkpath(folder));
        const QString program = folder + QStringLiteral("/quillbox");
        QVERIFY(writeFile(program, NotingProgram));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString entry = dir.filePath(QStringLiteral("quillbox.desktop"));
        QVERIFY(writeFile(entry, Autostart::entryFor(program)));

        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {entry});
        QVERIFY(validate.waitForFinished());
        QCOMPARE(validate.readAll(), QByteArray());
        QCOMPARE(validate.exitCode(), 0);
        if (!glibStartsIt) {
            const QString exec =
                QStringLiteral("\nExec=\"%1\"\n").arg(QString(program).replace(QLatin1Char('%'), QLatin1String("%%")));
            QVERIFY(QString::fromUtf8(Autostart::entryFor(program)).contains(exec));
            return;
        }

        const QString started = dir.filePath(QStringLiteral("started"));
        QProcess launch;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLBOX_STARTED"), started);
        launch.setProcessEnvironment(environment);
        launch.setProcessChannelMode(QProcess::ForwardedChannels);
        launch.start(QStringLiteral("gio"), {QStringLiteral("launch"), entry});
        QVERIFY(launch.waitForFinished());
        QCOMPARE(launch.exitCode(), 0);
        QTRY_VERIFY(QFileInfo(started).size() > 0);
        QFile note(started);
        QVERIFY(note.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(note.readAll()), program);
    }

    // The install takes the menu entry's values from desktop_entry_values.
    void installEscapesAsTheAutostartEntry_data() { execLineStartsTheProgram_data(); }

    void installEscapesAsTheAutostartEntry()
    {
        QFETCH(QString, folderName);
        const QString program = QStringLiteral("/opt/") + folderName + QStringLiteral("/quillbox");
        QProcess values;
        values.start(QStringLiteral(QUILLBOX_DESKTOP_ENTRY_VALUES), {program});
        QVERIFY(values.waitForFinished());
        QCOMPARE(values.exitCode(), 0);
        const QList<QByteArray> lines = values.readAllStandardOutput().split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.last(), QByteArray());
        const QByteArray entry = Autostart::entryFor(program);
        QVERIFY2(entry.contains("\nExec=" + lines[0] + '\n'), lines[0].constData());
        QVERIFY2(entry.contains("\nTryExec=" + lines[1] + '\n'), lines[1].constData());
    }
};

QTEST_MAIN(TestAutostartEntry)
#include "tst_autostartentry.moc"
