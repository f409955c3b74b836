#include "MenuTestSupport.h"
#include "common/PathOverride.h"
#include "common/RecordingRunner.h"
#include "common/ScriptedPresenter.h"

#include "menu/FormMenu.h"
#include "menu/LaunchMenuItem.h"
#include "menu/PopupMenu.h"
#include "menu/ScreenSaver.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quillbox::platform;
using namespace quillbox::ui;
using namespace quillbox::menu;

using Lines = QList<QPair<QString, int>>;

class TestLaunchMenuItem : public QObject
{
    Q_OBJECT

private slots:
    void commandLines_data();
    void commandLines();
    void unknownItemNumbersRunNothing();
    void screenSaverLookup_data();
    void screenSaverLookup();
    void startScreenSaver();
    void noScreenSaverIsReported();
};

// Each row holds an item key, the tag stored with it and the lines expected. Keys are matched on
// their first seven characters and by case, so "mnuFold" already gives the folder form, while
// "mnuFo" and "mnufolder(0)" run nothing. Folder tags are wrapped in double quotes and any quotes
// inside are left as they are. File tags follow the opener unquoted, with their blanks intact.
void TestLaunchMenuItem::commandLines_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<Lines>("lines");

    // Every launched entry asks for a maximized window.
    const int max = Runner::Maximized;
    QTest::newRow("folder") << QStringLiteral("mnuFolder(0)") << QStringLiteral("/")
                            << Lines{{QStringLiteral("explorer.exe /n,/e,\"/\""), max}};
    QTest::newRow("folder with blanks") << QStringLiteral("mnuFolder(12)") << QStringLiteral("/srv/My Projects ")
                                        << Lines{{QStringLiteral("explorer.exe /n,/e,\"/srv/My Projects \""), max}};
    QTest::newRow("folder with a double quote, unescaped")
        << QStringLiteral("mnuFolder(1)") << QStringLiteral("/tmp/say \"hi\"")
        << Lines{{QStringLiteral("explorer.exe /n,/e,\"/tmp/say \"hi\"\""), max}};
    QTest::newRow("file with blanks, unquoted")
        << QStringLiteral("mnuFile(37)") << QStringLiteral("/home/u/my notes.txt")
        << Lines{{QStringLiteral("rundll32.exe url.dll,FileProtocolHandler /home/u/my notes.txt"), max}};
    QTest::newRow("file by bare name") << QStringLiteral("mnuFile(0)") << QStringLiteral("Regedit.exe")
                                       << Lines{{QStringLiteral("rundll32.exe url.dll,FileProtocolHandler Regedit.exe"),
                                                 max}};
    QTest::newRow("seven characters are enough") << QStringLiteral("mnuFold") << QStringLiteral("/x")
                                                 << Lines{{QStringLiteral("explorer.exe /n,/e,\"/x\""), max}};
    QTest::newRow("key shorter than seven") << QStringLiteral("mnuFo") << QStringLiteral("/x") << Lines{};
    QTest::newRow("case matters") << QStringLiteral("mnufolder(0)") << QStringLiteral("/x") << Lines{};
    // Fixed items that are not entries (a head, Hide and Exit) launch nothing along this path,
    // even though they have item numbers.
    QTest::newRow("fixed head") << QStringLiteral("mnuMainFolder") << QString() << Lines{};
    QTest::newRow("hide") << QStringLiteral("mnuHide") << QString() << Lines{};
    QTest::newRow("exit") << QStringLiteral("mnuExit") << QString() << Lines{};
}

void TestLaunchMenuItem::commandLines()
{
    QFETCH(QString, key);
    QFETCH(QString, tag);
    QFETCH(Lines, lines);

    RecordingRunner runner;
    FormMenu form;
    PopupMenu popupMenu;
    popupMenu.AttachForm(form);
    // AttachForm already gives fixed keys an item. Any other key is added as a child of the Files
    // head so that it gets an item number to launch.
    if (popupMenu.IndexOfKey(key) < 0)
        popupMenu.AddChild(QStringLiteral("Entry"), key, tag, popupMenu.IndexOfKey(QStringLiteral("mnuMainFile")));
    LaunchMenuItem(popupMenu, popupMenu.IndexOfKey(key));
    QCOMPARE(runner.lines, lines);
}

void TestLaunchMenuItem::unknownItemNumbersRunNothing()
{
    RecordingRunner runner;
    FormMenu form;
    PopupMenu popupMenu;
    popupMenu.AttachForm(form);
    popupMenu.AddChild(QStringLiteral("E"), QStringLiteral("mnuFolder(0)"), QStringLiteral("/"), 1);
    // -1, the first number past the last item and a far larger number all lie outside the numbered
    // items, so none of them may run a line.
    for (const int number : {-1, NumberedItems(popupMenu), 1 << 30})
        LaunchMenuItem(popupMenu, number);
    QVERIFY(runner.lines.isEmpty());
}

void TestLaunchMenuItem::screenSaverLookup_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("executable");
    QTest::newRow("on PATH") << true << true;
    QTest::newRow("not executable") << true << false;
    QTest::newRow("missing") << false << false;
}

void TestLaunchMenuItem::screenSaverLookup()
{
    QFETCH(bool, installed);
    QFETCH(bool, executable);

    // The folder becomes the only PATH entry, so GetScreenSaver can find nothing but the script
    // written here. A script that keeps only the owner's read and write permissions counts as
    // absent. Otherwise the lookup returns the script's full path.
    QTemporaryDir bin;
    const QString saver = bin.filePath(QStringLiteral("xdg-screensaver"));
    if (installed) {
        QVERIFY(WriteScript(saver, "#!/bin/sh\n"));
        if (!executable)
            QVERIFY(QFile::setPermissions(saver, QFile::ReadOwner | QFile::WriteOwner));
    }
    const PathOverride path(bin.path(), PathOverride::Only);
    QCOMPARE(GetScreenSaver(), installed && executable ? saver : QString());
}

void TestLaunchMenuItem::startScreenSaver()
{
    QTemporaryDir bin;
    const QString saver = bin.filePath(QStringLiteral("xdg-screensaver"));
    QVERIFY(WriteScript(saver, "#!/bin/sh\n"));
    const PathOverride path(bin.path(), PathOverride::Only);
    RecordingRunner runner;
    ScriptedPresenter presenter;

    // The found saver is passed through the file-opener form of the command line, with a minimized
    // window, and no message is shown.
    StartScreenSaver();
    QCOMPARE(runner.lines,
             (Lines{{QStringLiteral("rundll32.exe url.dll,FileProtocolHandler ") + saver, Runner::Minimized}}));
    QVERIFY(presenter.shown.isEmpty());
}

void TestLaunchMenuItem::noScreenSaverIsReported()
{
    QTemporaryDir emptyBin;
    const PathOverride path(emptyBin.path(), PathOverride::Only);
    RecordingRunner runner;
    ScriptedPresenter presenter;

    // With an empty folder as the whole PATH there is no saver: nothing runs, and exactly one
    // exclamation message is shown.
    StartScreenSaver();
    QVERIFY(runner.lines.isEmpty());
    QCOMPARE(presenter.shown, (QList<ShownMessage>{{QStringLiteral("No screen saver installed !"), Exclamation}}));
}

QTEST_MAIN(TestLaunchMenuItem)
#include "tst_launchmenuitem.moc"
