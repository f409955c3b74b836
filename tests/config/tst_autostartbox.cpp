// "Start with the desktop" on the Misc tab: the box shows whether the
// autostart entry is there, OK makes or removes it, Cancel and a No to the
// save question leave it alone, and it is never a key of Quillbox.ini.

#include "ConfigWindowFixture.h"

#include "platform/Autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillbox::platform;
using namespace quillbox::settings;
using namespace quillbox::ui;

namespace {

// The file holds only this key, so OK never asks the save question and openAndClose needs no
// scripted answer; start() then repairs the file as a start-up would.
const QByteArray NoQuestionIni = "[Misc]\nSaveConfirmation=0\n";

// The exact text the save question is recorded with; ShownMessage compares text exactly, so the
// space before the question mark matters.
const QString SaveQuestion = QStringLiteral("Do you want to save your changes ?");

// The entry Autostart builds for the running test binary: the bytes a checked box followed by OK
// must leave on disk.
QByteArray ownEntry() { return Autostart::entryFor(QCoreApplication::applicationFilePath()); }

} // namespace

// Each test runs against its own temporary XDG_CONFIG_HOME. The fixture reopens the window from a
// fresh Quillbox.ini on every start. Files, modes and flags that a test changes are put back in
// cleanup.
class TestAutostartBox : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and before every data row, so no row sees another's
    // autostart folder.
    void init()
    {
        m_config = std::make_unique<QTemporaryDir>();
        // Autostart::entryPath() is taken to lie under this folder, as okMakesTheMissingFolders
        // relies on when it checks the folders made there.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    }

    void cleanup()
    {
        // The window and its scripts go first, while the folder they used still exists.
        m_fixture.stop();
        // The immutable flag and the read-only mode must be lifted before m_config.reset(), or the
        // temporary folder and the entry inside it could not be deleted.
        clearImmutable();
        // Gives the owner back read, write and search on a folder a failure test made 0500; when
        // there is no such folder the call just fails.
        QFile::setPermissions(autostartFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Deleting the folder and unsetting the variable leaves the next test to set its own in
        // init.
        m_config.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    // What reloadFromFile shows: the entry as the desktop would see it.
    void boxShowsTheEntry_data()
    {
        // A null entry means no file is written at all, as distinct from an empty file.
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("checked");
        QTest::newRow("none") << QByteArray() << false;
        QTest::newRow("ours") << ownEntry() << true;
        // An entry that starts another path still counts as present: the box shows that an entry
        // exists, not whose it is.
        QTest::newRow("another program's path") << Autostart::entryFor(QStringLiteral("/opt/old/quillbox")) << true;
        // Hidden=true in the [Desktop Entry] group means the desktop ignores the entry, so the box
        // must be clear.
        QTest::newRow("hidden") << QByteArray("[Desktop Entry]\nType=Application\nExec=quillbox\nHidden=true\n")
                                << false;
        // Spaces around the equals sign are accepted, and the value false keeps the entry in
        // force.
        QTest::newRow("hidden = false") << QByteArray("[Desktop Entry]\nExec=quillbox\nHidden = false\n") << true;
        // Only the [Desktop Entry] group counts; a Hidden key under an action group leaves the box
        // checked.
        QTest::newRow("Hidden in another group")
            << QByteArray("[Desktop Entry]\nExec=quillbox\n[Desktop Action x]\nHidden=true\n") << true;
    }

    void boxShowsTheEntry()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, checked);
        // isNull rather than isEmpty tells the "none" row apart from every written entry.
        if (!entry.isNull())
            writeEntry(entry);
        m_fixture.start(NoQuestionIni);
        QCOMPARE(box()->isChecked(), checked);

        // The next reloadFromFile (Cancel) follows the file as it is then.
        QFile::remove(Autostart::entryPath());
        // Cancel reloads from disk, so after the removal above every row ends with the box clear,
        // whatever it showed at first.
        QVERIFY(m_fixture.openAndClose("btnCancel"));
        QVERIFY(!box()->isChecked());
    }

    void aFolderInItsPlaceIsNoEntry()
    {
        // mkpath turns entryPath itself into a folder; nothing readable sits there, and the box
        // must not take it for an entry.
        QVERIFY(QDir().mkpath(Autostart::entryPath()));
        m_fixture.start(NoQuestionIni);
        QVERIFY(!box()->isChecked());
    }

    // Checked and OK writes the entry for this program, unchecked and OK
    // removes it; the box then shows the file.
    void okCreatesThenRemovesTheEntry()
    {
        m_fixture.start(NoQuestionIni);
        QVERIFY(!box()->isChecked());
        // Ticking only changes the window; nothing reaches the disk until OK.
        box()->click();
        QVERIFY(m_fixture.openAndClose("btnOk"));
        QCOMPARE(entryBytes(), ownEntry());
        QVERIFY(box()->isChecked());
        // No question (SaveConfirmation=0) and no failure means nothing at all was shown.
        QCOMPARE(m_fixture.presenter.shown, QList<ShownMessage>());

        box()->click();
        QVERIFY(m_fixture.openAndClose("btnOk"));
        QVERIFY(!QFileInfo::exists(Autostart::entryPath()));
        QVERIFY(!box()->isChecked());
        QCOMPARE(m_fixture.presenter.shown, QList<ShownMessage>());
        // "utostart" matches "Autostart" and "autostart" alike, so no key of either spelling may
        // appear in Quillbox.ini.
        QVERIFY(!m_fixture.ini().bytes().contains("utostart"));
    }

    void okMakesTheMissingFolders()
    {
        // Two levels under the temporary folder, neither of which exists yet, so OK has to create
        // the config home and its autostart folder.
        const QString configHome = m_config->filePath(QStringLiteral("not/yet"));
        // Overrides init's value for this test only; cleanup unsets the variable again.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));
        m_fixture.start(NoQuestionIni);
        box()->click();
        QVERIFY(m_fixture.openAndClose("btnOk"));
        // The masks below drop the file-type bits of st_mode, leaving the permissions to compare
        // with 0700.
        QCOMPARE(entryBytes(), ownEntry());
        // Folders it makes are the user's alone.
        for (const QString &folder : {configHome, autostartFolder()})
            QCOMPARE(modeOf(folder) & 0777, 0700u);
    }

    // With the box checked, OK leaves our own entry untouched and points any
    // other one at this program.
    void okWithTheBoxCheckedRewritesOnlyWhatDiffers_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("rewritten");
        // Our own bytes need no rewrite, so the file keeps its inode.
        QTest::newRow("ours") << ownEntry() << false;
        // A different Exec makes OK write the entry anew, and this row wants a new file in place:
        // writing into the old file would keep its inode and fail the row.
        QTest::newRow("moved program") << Autostart::entryFor(QStringLiteral("/opt/old/quillbox")) << true;
    }

    void okWithTheBoxCheckedRewritesOnlyWhatDiffers()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, rewritten);
        writeEntry(entry);
        // Taken before the window opens, so a replaced file can be told from an untouched one.
        const ino_t inode = inodeOf(Autostart::entryPath());
        m_fixture.start(NoQuestionIni);
        QVERIFY(box()->isChecked());
        QVERIFY(m_fixture.openAndClose("btnOk"));
        QCOMPARE(entryBytes(), ownEntry());
        QCOMPARE(inodeOf(Autostart::entryPath()) != inode, rewritten);
    }

    // A hidden entry is left for whoever hid it unless the box is checked.
    void okWithTheBoxClearLeavesAHiddenEntry()
    {
        // The box shows this entry clear, and OK with a clear box must not delete it.
        const QByteArray hidden = "[Desktop Entry]\nExec=quillbox\nHidden=true\n";
        writeEntry(hidden);
        m_fixture.start(NoQuestionIni);
        QVERIFY(m_fixture.openAndClose("btnOk"));
        QCOMPARE(entryBytes(), hidden);
    }

    // Cancel, and OK answered No, leave the entry as it was and show it again.
    void unsavedChangesLeaveTheEntry_data()
    {
        QTest::addColumn<bool>("entryBefore");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("closer");
        QTest::addColumn<QList<ShownMessage>>("shown");
        // With SaveConfirmation=1, OK asks this one question and the script answers No.
        const QList<ShownMessage> question{{SaveQuestion, Question}};
        // Each starting state is tried with both ways out, four rows in all.
        for (const bool entryBefore : {false, true}) {
            const char *state = entryBefore ? "checked" : "clear";
            QTest::addRow("%s, Cancel", state)
                << entryBefore << NoQuestionIni << QStringLiteral("btnCancel") << QList<ShownMessage>();
            QTest::addRow("%s, OK answered No", state)
                << entryBefore << QByteArray("[Misc]\nSaveConfirmation=1\n") << QStringLiteral("btnOk") << question;
        }
    }

    void unsavedChangesLeaveTheEntry()
    {
        QFETCH(bool, entryBefore);
        QFETCH(QByteArray, ini);
        QFETCH(QString, closer);
        QFETCH(QList<ShownMessage>, shown);
        if (entryBefore)
            writeEntry(ownEntry());
        m_fixture.start(ini);
        QCOMPARE(box()->isChecked(), entryBefore);
        // Flipping the box gives the session a change that closing must then discard.
        box()->click();
        // Only the save question takes this answer; on the Cancel rows nothing asks and it stays
        // unused.
        m_fixture.presenter.answers = {false};
        // toLatin1 makes a temporary whose constData lives until the end of this full expression,
        // long enough for the call.
        QVERIFY(m_fixture.openAndClose(closer.toLatin1().constData()));
        QCOMPARE(m_fixture.presenter.shown, shown);
        QCOMPARE(QFileInfo::exists(Autostart::entryPath()), entryBefore);
        // Closing without saving reloads the box from the file, which still holds its starting
        // state.
        QCOMPARE(box()->isChecked(), entryBefore);
    }

    // An entry that cannot be written or removed is told as a failed save
    // is, and the window stays open with the user's choice.
    void failureIsToldAndKeepsTheWindowOpen_data()
    {
        QTest::addColumn<bool>("entryBefore");
        QTest::addColumn<bool>("folderIsAFile");
        QTest::addColumn<QString>("reason");
        // A plain file where the autostart folder belongs makes creation fail with the ENOTDIR
        // text.
        QTest::newRow("autostart is a file") << false << true << QStringLiteral("Not a directory");
        // A 0500 folder refuses a new entry with the EACCES text.
        QTest::newRow("read-only folder, create") << false << false << QStringLiteral("Permission denied");
        // The same folder refuses to remove an entry that is already there.
        QTest::newRow("read-only folder, remove") << true << false << QStringLiteral("Permission denied");
    }

    void failureIsToldAndKeepsTheWindowOpen()
    {
        QFETCH(bool, entryBefore);
        QFETCH(bool, folderIsAFile);
        QFETCH(QString, reason);
        if (folderIsAFile) {
            // Creates an empty file at the folder's path; the QFile closes it at the end of this
            // block.
            QFile file(autostartFolder());
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            // Mode bits do not stop root, so these rows could not fail as root;
            // failedEntrySavesNothing uses the immutable flag for that.
            if (::geteuid() == 0)
                QSKIP("root writes into read-only folders");
            if (entryBefore)
                writeEntry(ownEntry());
            else
                QVERIFY(QDir().mkpath(autostartFolder()));
            // Owner read and search only: the folder can be listed and entered but no name added
            // or removed.
            QVERIFY(QFile::setPermissions(autostartFolder(), QFile::ReadOwner | QFile::ExeOwner));
        }
        m_fixture.start(NoQuestionIni);
        box()->click();
        // The choice that must still be on screen after the failed save.
        const bool wanted = box()->isChecked();

        bool stayedOpen = false;
        // The visibility is read right after the click, inside the modal loop, where the window
        // must still be showing.
        ModalScript script(m_fixture.window(), [&] {
            m_fixture.control<QPushButton>("btnOk")->click();
            stayedOpen = m_fixture.window()->isVisible();
        });
        m_fixture.window()->ShowConfiguration();
        QVERIFY(script.ran);
        QVERIFY(stayedOpen);
        // One Exclamation message: the save failure text, then the system's reason and a full
        // stop, e.g. "...saved: Permission denied.".
        QCOMPARE(
            m_fixture.presenter.shown,
            (QList<ShownMessage>{
                {QStringLiteral("The configuration could not be saved: ") + reason + QLatin1Char('.'), Exclamation}}));
        QCOMPARE(box()->isChecked(), wanted);
        // The file is as it was: still missing after a failed create, still there after a failed
        // remove.
        QCOMPARE(QFileInfo::exists(Autostart::entryPath()), entryBefore);
    }

    // OK is all or nothing: when the entry cannot be written or removed,
    // Quillbox.ini keeps its bytes too, the message says nothing was saved,
    // and a Cancel after it leaves both as they were.
    void failedEntrySavesNothing_data()
    {
        QTest::addColumn<bool>("entryBefore");
        QTest::newRow("tick, read-only autostart folder") << false;
        QTest::newRow("untick, read-only autostart folder") << true;
    }

    void failedEntrySavesNothing()
    {
        QFETCH(bool, entryBefore);
        if (entryBefore)
            writeEntry(ownEntry());
        else
            QVERIFY(QDir().mkpath(autostartFolder()));
        // Mode bits for an ordinary user, the immutable flag for root; an empty reason means
        // neither could be set here, so the test skips instead of failing.
        const QString reason = makeReadOnly(autostartFolder());
        if (reason.isEmpty())
            QSKIP("cannot make a folder read-only here");
        // Three folders, so that deleting the middle one, B at index 1, changes what OK would
        // write.
        const QByteArray ini = IniText({{"SaveConfirmation", "0"}, {"DeleteConfirmation", "0"}},
                                       {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        m_fixture.start(ini);
        // Taken after start as the baseline for every later comparison; the check below makes sure
        // there is a B to delete.
        const QByteArray iniBefore = m_fixture.ini().bytes();
        QVERIFY(iniBefore.contains("Folder1Desc=B"));

        ModalScript script(m_fixture.window(), [&] {
            // Two changes in one session: the box, and a folder deletion that DeleteConfirmation=0
            // lets through without a question.
            box()->click();
            m_fixture.list(EntryKind::Folder)->setCurrentRow(1);
            m_fixture.clickListButton(EntryKind::Folder, "Delete");
            // The deletion shows in the list at once, before anything is saved.
            QCOMPARE(m_fixture.items(EntryKind::Folder), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
            m_fixture.control<QPushButton>("btnOk")->click();
            QVERIFY(m_fixture.window()->isVisible());
            QCOMPARE(m_fixture.presenter.shown,
                     (QList<ShownMessage>{
                         {QStringLiteral("The configuration could not be saved: ") + reason + QLatin1Char('.'),
                          Exclamation}}));
            // The failed OK wrote neither Quillbox.ini nor the entry: both keep their bytes.
            QCOMPARE(m_fixture.ini().bytes(), iniBefore);
            // entryBytes gives an empty array when there is no file, which matches the untick
            // row's missing entry.
            QCOMPARE(entryBytes(), entryBefore ? ownEntry() : QByteArray());
            QCOMPARE(QFileInfo::exists(Autostart::entryPath()), entryBefore);
            // Cancel then drops both changes.
            m_fixture.control<QPushButton>("btnCancel")->click();
        });
        m_fixture.window()->ShowConfiguration();
        QVERIFY(script.ran && !script.leftOpen);
        // Cancel reloads from disk, so the list is back to A, B, C and the box to its starting
        // state.
        QCOMPARE(m_fixture.ini().bytes(), iniBefore);
        QCOMPARE(QFileInfo::exists(Autostart::entryPath()), entryBefore);
        QCOMPARE(box()->isChecked(), entryBefore);
        QCOMPARE(m_fixture.items(EntryKind::Folder),
                 (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        // The failure message was the only one shown; no question followed it.
        QCOMPARE(m_fixture.presenter.shown.size(), 1);
    }

    void accessKeyTogglesTheBox()
    {
        m_fixture.start(NoQuestionIni);
        // Alt+M brings up the Misc tab, then Alt+W, from "Start &with the desktop", ticks the box
        // and moves the focus onto it.
        ModalScript script(m_fixture.window(), [&] {
            // Keys go to the active window, so the script waits until the window has become
            // active.
            QTRY_VERIFY(m_fixture.window()->isActiveWindow());
            QTest::keyClick(m_fixture.window(), Qt::Key_M, Qt::AltModifier);
            QTest::keyClick(m_fixture.window(), Qt::Key_W, Qt::AltModifier);
            QTRY_VERIFY(box()->isChecked());
            QCOMPARE(QApplication::focusWidget(), box());
            // Cancel, so the entry is left as it was.
            m_fixture.control<QPushButton>("btnCancel")->click();
        });
        m_fixture.window()->ShowConfiguration();
        QVERIFY(script.ran && !script.leftOpen);
    }

private:
    // Looked up on every call, because each start() makes a new window.
    QCheckBox *box() const { return m_fixture.checkBox("chkAutostart"); }

    // Makes folder refuse new and removed names, for root as well (whom
    // permissions do not stop: the file system's immutable flag does).
    // Returns the reason a write into it then fails, "" when it could not.
    QString makeReadOnly(const QString &folder)
    {
        // geteuid picks the method: mode 0500 for an ordinary user, the immutable flag for root.
        const QByteArray path = QFile::encodeName(folder);
        if (::geteuid() != 0) {
            // An empty reason when the mode cannot be changed, as the caller expects.
            if (::chmod(path.constData(), 0500) != 0)
                return QString();
            // The text a write into a 0500 folder reports.
            return QString::fromLocal8Bit(std::strerror(EACCES));
        }
        // The flag ioctls need an open descriptor; O_DIRECTORY makes the open fail unless the path
        // is a folder.
        const int descriptor = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0)
            return QString();
        int flags = 0;
        // Reads the flags, adds the immutable bit and writes them back; && skips the write when
        // the read failed, and the comma yields the result of the write.
        const bool set = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0
            && (flags |= FS_IMMUTABLE_FL, ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0);
        ::close(descriptor);
        if (!set)
            return QString();
        // Remembered for clearImmutable, or cleanup could not delete the folder.
        m_immutable = path;
        // An immutable folder refuses changes with EPERM, even for root.
        return QString::fromLocal8Bit(std::strerror(EPERM));
    }

    void clearImmutable()
    {
        // Nothing to undo when makeReadOnly never set the flag.
        if (m_immutable.isEmpty())
            return;
        const int descriptor = ::open(m_immutable.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        // Clears only the immutable bit and keeps any other flags as read.
        if (descriptor >= 0 && ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags);
        }
        if (descriptor >= 0)
            ::close(descriptor);
        // Forgotten, so a later cleanup does not try again.
        m_immutable.clear();
    }

    // The folder that holds the entry, taken from the path Autostart itself uses rather than built
    // here.
    static QString autostartFolder() { return QFileInfo(Autostart::entryPath()).path(); }

    static void writeEntry(const QByteArray &bytes)
    {
        // QVERIFY in a helper returns only from the helper: the failure is recorded, but the
        // calling test goes on.
        QVERIFY(QDir().mkpath(autostartFolder()));
        QFile file(Autostart::entryPath());
        // Truncate, so a shorter entry keeps no tail of a longer one.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    static QByteArray entryBytes()
    {
        QFile file(Autostart::entryPath());
        // Empty when the file is missing or cannot be opened, e.g. a folder in its place.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static struct stat statusOf(const QString &path)
    {
        // Zeroed first, so a failed stat yields inode 0 and mode 0.
        struct stat status = {};
        ::stat(QFile::encodeName(path).constData(), &status);
        return status;
    }
    static ino_t inodeOf(const QString &path) { return statusOf(path).st_ino; }
    static unsigned modeOf(const QString &path) { return statusOf(path).st_mode; }

    // Held through a pointer so that init can make a new folder for each test and cleanup can
    // delete it early.
    std::unique_ptr<QTemporaryDir> m_config;
    // The path of the folder now marked immutable; empty when there is none.
    QByteArray m_immutable;
    // Declared last, so it is destroyed first, before the members it may still rely on.
    ConfigWindowFixture m_fixture;
};

// QTEST_MAIN makes the application object the widgets need and runs every private slot as a test.
QTEST_MAIN(TestAutostartBox)
#include "tst_autostartbox.moc"
