// Moving the settings between Quillbox.ini, Settings and the configuration
// window: what OK writes, when it asks first, and what the window shows.

#include "ConfigWindowFixture.h"

#include "common/BrokenIni.h"
#include "common/IniSections.h"

#include "settings/SaveSettings.h"

#include <QRadioButton>
#include <QRegularExpression>

#include <cstring>

using namespace quillbox::ui;
using namespace quillbox::settings;
using namespace quillbox::config;

namespace {

using Misc = QList<std::pair<const char *, const char *>>;

// Data-driven Qt Test cases that start a ConfigWindowFixture from an IniText built out of
// DefaultMisc, miscWith and FiveFolders, change the window's boxes, lists and radio buttons, and
// close it with OK or Cancel. Afterwards they check the file through ReadMisc and the fixture's
// raw bytes, the window's own state, and the messages recorded by the fixture's presenter. The
// presenter also returns scripted answers to questions. A few cases call SaveSettings directly
// against an IniFixture, without the window. The cleanup slot stops the fixture after each row, so
// every start begins from a fresh file.
const Misc DefaultMisc = {{"DeleteConfirmation", "1"}, {"SaveConfirmation", "1"}, {"ExitConfirmation", "1"},
                          {"IconEffect", "1"},         {"BoldEffect", "0"},       {"ButtonEffect", "0"},
                          {"BackgroundEffect", "0"},   {"BackgroundNumber", "1"}};

// Returns a copy of DefaultMisc with one value replaced. An unknown key leaves every value as it
// is. Only the pointer is stored, so the caller's text must outlive the returned list.
Misc miscWith(const char *key, const char *value)
{
    Misc misc = DefaultMisc;
    for (auto &[k, v] : misc) {
        // qstrcmp compares the characters rather than the pointers, so a key built anywhere still
        // matches.
        if (qstrcmp(k, key) == 0)
            v = value;
    }
    return misc;
}

// Descriptions of the folder entries that most starts write. FiveFolders.mid(1) is what the window
// lists after row 0 ("A") is deleted.
const QStringList FiveFolders = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                 QStringLiteral("E")};

// The indexes whose Path or Desc key stands in the file's section, empty
// or not.
QList<int> storedIndexes(const QByteArray &file, const QString &prefix)
{
    // The prefix is compared exactly, so "Folder" never picks up File keys. Each index appears
    // once, in the order first seen, even when both its Path and Desc keys are present. For
    // example, "Folder12Desc=" yields prefix Folder and index 12.
    QList<int> indexes;
    // MultilineOption lets ^ anchor at each line of the file. The static keeps the pattern
    // compiled once across calls.
    static const QRegularExpression keyLine(QStringLiteral("^([A-Za-z]+)(\\d+)(Path|Desc)="),
                                            QRegularExpression::MultilineOption);
    auto it = keyLine.globalMatch(QString::fromUtf8(file));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const int index = match.captured(2).toInt();
        if (match.captured(1) == prefix && !indexes.contains(index))
            indexes.append(index);
    }
    return indexes;
}

// Builds the list 0 to count-1, for example range(3) gives {0, 1, 2}. A count of zero gives an
// empty list, which a save with no entries must match.
QList<int> range(qsizetype count)
{
    QList<int> indexes;
    for (int i = 0; i < count; ++i)
        indexes.append(i);
    return indexes;
}

} // namespace

class TestSaveSettings : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function and every data row, so no window or file carries over into
    // the next case.
    void cleanup() { m_fixture.stop(); }

    // OK asks only when chkSave is checked at that moment; No writes
    // nothing and shows the file's content again.
    void okAsksWhenSaveBoxIsChecked_data()
    {
        // stored is the file's SaveConfirmation at start, saveBox is the state set just before OK,
        // answer is the scripted reply, asks says whether the question is expected, and writes
        // says whether the changes land in the file.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("saveBox");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("writes");
        // The rows pair every stored value with a different current state. Only the state at the
        // moment of OK decides: stored "1" but cleared does not ask, and stored "0" but checked
        // does. A greyed box does not ask either.
        QTest::newRow("box clear") << QByteArray("0") << int(Qt::Unchecked) << false << false << true;
        QTest::newRow("box cleared in this visit") << QByteArray("1") << int(Qt::Unchecked) << false << false << true;
        QTest::newRow("box greyed") << QByteArray("2") << int(Qt::PartiallyChecked) << false << false << true;
        QTest::newRow("box checked, Yes") << QByteArray("1") << int(Qt::Checked) << true << true << true;
        QTest::newRow("box checked in this visit, Yes") << QByteArray("0") << int(Qt::Checked) << true << true << true;
        QTest::newRow("box checked, No") << QByteArray("1") << int(Qt::Checked) << false << true << false;
    }

    void okAsksWhenSaveBoxIsChecked()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, saveBox);
        QFETCH(bool, answer);
        QFETCH(bool, asks);
        QFETCH(bool, writes);
        m_fixture.start(IniText(miscWith("SaveConfirmation", stored.constData()), FiveFolders));
        // The byte snapshot lets the No branch prove that the file was not touched at all.
        const QByteArray before = m_fixture.ini().bytes();

        // Unsaved changes: a display option, a deleted entry, the save box.
        m_fixture.checkBox("chkBold")->click();
        // With chkDelete cleared, the Delete click adds no message of its own, so the shown list
        // holds at most OK's question.
        m_fixture.checkBox("chkDelete")->setCheckState(Qt::Unchecked);
        m_fixture.list(EntryKind::Folder)->setCurrentRow(0);
        m_fixture.clickListButton(EntryKind::Folder, "Delete");
        m_fixture.checkBox("chkSave")->setCheckState(Qt::CheckState(saveBox));
        // The one scripted answer is consumed by the only question OK can raise.
        m_fixture.presenter.answers = {answer};
        QVERIFY(m_fixture.openAndClose("btnOk"));

        const QList<ShownMessage> question{{QStringLiteral("Do you want to save your changes ?"), Question}};
        QCOMPARE(m_fixture.presenter.shown, asks ? question : QList<ShownMessage>());
        if (writes) {
            // Maps the box state to the stored text: Checked gives "1", Unchecked gives "0",
            // anything else gives "2". The greyed row therefore expects "2".
            QCOMPARE(ReadMisc(QStringLiteral("SaveConfirmation")),
                     QString::number(saveBox == Qt::Checked         ? 1
                                         : saveBox == Qt::Unchecked ? 0
                                                                    : 2));
            QCOMPARE(ReadMisc(QStringLiteral("BoldEffect")), QStringLiteral("1"));
            QCOMPARE(m_fixture.items(EntryKind::Folder), FiveFolders.mid(1));
            QCOMPARE(m_fixture.checkBox("chkBold")->checkState(), Qt::Checked);
        } else {
            // After No, the window shows the file's values again: Bold clear, Delete and Save
            // checked as stored, and all five folders back in the list.
            QCOMPARE(m_fixture.ini().bytes(), before);
            QCOMPARE(m_fixture.items(EntryKind::Folder), FiveFolders);
            QCOMPARE(m_fixture.checkBox("chkBold")->checkState(), Qt::Unchecked);
            QCOMPARE(m_fixture.checkBox("chkDelete")->checkState(), Qt::Checked);
            QCOMPARE(m_fixture.checkBox("chkSave")->checkState(), Qt::Checked);
        }
        // Checked after both branches, whatever OK did.
        QVERIFY(m_fixture.listsMatchSlots());
    }

    // The file then holds the window's entries under 0 to n-1, and no key
    // of a higher index up to 99, the empty ones a start writes included.
    void okStoresEntriesWithoutGaps_data()
    {
        // storedUnder lists the indexes at which IniText writes the entries, and deleteRows lists
        // the rows deleted in that order.
        QTest::addColumn<QList<int>>("storedUnder");
        QTest::addColumn<QList<int>>("deleteRows");
        QTest::addColumn<QStringList>("expected");
        // Row 3 ("D") is deleted before row 1 ("B"), so the second delete still hits B and leaves
        // A, C and E.
        QTest::newRow("five, two deleted")
            << QList<int>{0, 1, 2, 3, 4} << QList<int>{3, 1}
            << QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("E")};
        // Entries stored under 0, 3 and 7 load as A, B and C. They must be renumbered 0 to 2 even
        // though nothing was deleted.
        QTest::newRow("stored under 0, 3, 7, unchanged")
            << QList<int>{0, 3, 7} << QList<int>{}
            << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    }

    void okStoresEntriesWithoutGaps()
    {
        QFETCH(QList<int>, storedUnder);
        QFETCH(QList<int>, deleteRows);
        QFETCH(QStringList, expected);
        // The first storedUnder.size() descriptions go in, plus a single File entry.
        m_fixture.start(IniText(miscWith("SaveConfirmation", "0"), FiveFolders.mid(0, storedUnder.size()),
                                {QStringLiteral("Regedit")}, storedUnder));
        // Before OK, the file holds keys for 100 Folder indexes. The exact check after OK
        // therefore shows that the surplus indexes were removed.
        QCOMPARE(storedIndexes(m_fixture.ini().bytes(), QStringLiteral("Folder")).size(), 100);
        m_fixture.checkBox("chkDelete")->setCheckState(Qt::Unchecked);
        for (const int row : deleteRows) {
            m_fixture.list(EntryKind::Folder)->setCurrentRow(row);
            m_fixture.clickListButton(EntryKind::Folder, "Delete");
        }
        QVERIFY(m_fixture.openAndClose("btnOk"));

        const QByteArray file = m_fixture.ini().bytes();
        // Comparing the whole list checks the order of indexes as well as their count.
        QCOMPARE(storedIndexes(file, QStringLiteral("Folder")), range(expected.size()));
        // The untouched Files section is renumbered too, down to index 0 alone.
        QCOMPARE(storedIndexes(file, QStringLiteral("File")), range(1));
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(ReadFolders(PathKey(EntryKind::Folder, i)), QStringLiteral("/path/") + expected[i]);
            QCOMPARE(ReadFolders(DescKey(EntryKind::Folder, i)), expected[i]);
        }
        QCOMPARE(m_fixture.items(EntryKind::Folder), expected);
        QVERIFY(m_fixture.listsMatchSlots());
    }

    // "0", "1" and "2" set a box; other text leaves it as it was.
    void checkBoxShowsStoredOption_data()
    {
        // before is set on the box first, so the rows where the file's text must leave the box
        // unchanged can be told apart from a reset.
        QTest::addColumn<int>("before");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("after");
        QTest::newRow("0") << int(Qt::Checked) << QByteArray("0") << int(Qt::Unchecked);
        QTest::newRow("1") << int(Qt::Unchecked) << QByteArray("1") << int(Qt::Checked);
        QTest::newRow("2") << int(Qt::Unchecked) << QByteArray("2") << int(Qt::PartiallyChecked);
        QTest::newRow("empty keeps checked") << int(Qt::Checked) << QByteArray("") << int(Qt::Checked);
        QTest::newRow("empty keeps clear") << int(Qt::Unchecked) << QByteArray("") << int(Qt::Unchecked);
        QTest::newRow("yes") << int(Qt::Unchecked) << QByteArray("yes") << int(Qt::Unchecked);
        // Rows "3", "01" and "yes" show that only the exact texts "0", "1" and "2" count, even
        // when the text parses as the number 1.
        QTest::newRow("3") << int(Qt::Checked) << QByteArray("3") << int(Qt::Checked);
        QTest::newRow("01") << int(Qt::Unchecked) << QByteArray("01") << int(Qt::Unchecked);
    }

    void checkBoxShowsStoredOption()
    {
        QFETCH(int, before);
        QFETCH(QByteArray, stored);
        QFETCH(int, after);
        m_fixture.start(IniText(DefaultMisc, FiveFolders));
        QCheckBox *box = m_fixture.checkBox("chkIcon");
        box->setCheckState(Qt::CheckState(before));
        // Another program changes the file while this one runs.
        WriteMisc(QStringLiteral("IconEffect"), QString::fromLatin1(stored));
        QVERIFY(m_fixture.openAndClose("btnCancel"));
        QCOMPARE(box->checkState(), Qt::CheckState(after));
        // Settings keeps the raw text, even text that the box cannot show.
        QCOMPARE(m_fixture.settings.IconEffect, QString::fromLatin1(stored));
    }

    // A greyed box stays greyed through a save; a click only clears or
    // checks it.
    void greyedOptionIsWrittenBack()
    {
        // SaveConfirmation "0" keeps OK from asking throughout this case.
        m_fixture.start(IniText(miscWith("SaveConfirmation", "0"), FiveFolders));
        WriteMisc(QStringLiteral("ButtonEffect"), QStringLiteral("2"));
        QVERIFY(m_fixture.openAndClose("btnCancel"));
        QCheckBox *box = m_fixture.checkBox("chkButton");
        QCOMPARE(box->checkState(), Qt::PartiallyChecked);

        // OK with the greyed box untouched must write "2" back, not turn it into 0 or 1.
        QVERIFY(m_fixture.openAndClose("btnOk"));
        QCOMPARE(ReadMisc(QStringLiteral("ButtonEffect")), QStringLiteral("2"));
        QCOMPARE(box->checkState(), Qt::PartiallyChecked);

        // Clicks only move between Checked and Unchecked. The greyed state can only come from the
        // file.
        box->click();
        QCOMPARE(box->checkState(), Qt::Checked);
        box->click();
        QCOMPARE(box->checkState(), Qt::Unchecked);
        box->click();
        QCOMPARE(box->checkState(), Qt::Checked);
        QVERIFY(m_fixture.openAndClose("btnOk"));
        // The last click left the box checked, so "1" is stored.
        QCOMPARE(ReadMisc(QStringLiteral("ButtonEffect")), QStringLiteral("1"));
    }

    // The background number and the background option are shown and saved
    // each on its own.
    void backgroundNumberIsIndependent_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<QByteArray>("effect");
        QTest::addColumn<int>("selected");
        // Number 3 with the option off and number 1 with it on show that neither value drives the
        // other.
        QTest::newRow("3, effect off") << QByteArray("3") << QByteArray("0") << 3;
        QTest::newRow("3, effect on") << QByteArray("3") << QByteArray("1") << 3;
        QTest::newRow("2, effect off") << QByteArray("2") << QByteArray("0") << 2;
        QTest::newRow("1, effect on") << QByteArray("1") << QByteArray("1") << 1;
    }

    void backgroundNumberIsIndependent()
    {
        QFETCH(QByteArray, number);
        QFETCH(QByteArray, effect);
        QFETCH(int, selected);
        // The pointers taken from number and effect stay valid because both variables live until
        // the function ends.
        Misc misc = miscWith("SaveConfirmation", "0");
        for (auto &[key, value] : misc) {
            if (qstrcmp(key, "BackgroundNumber") == 0)
                value = number.constData();
            if (qstrcmp(key, "BackgroundEffect") == 0)
                value = effect.constData();
        }
        m_fixture.start(IniText(misc, FiveFolders));
        for (int n = 1; n <= 3; ++n) {
            // Exactly one of optBackgrd1 to optBackgrd3 must be checked: the one matching
            // selected.
            auto *option = m_fixture.window()->findChild<QRadioButton *>(QStringLiteral("optBackgrd%1").arg(n));
            QCOMPARE(option->isChecked(), n == selected);
        }
        QCOMPARE(m_fixture.checkBox("chkBackgrnd")->isChecked(), effect == "1");
        QVERIFY(m_fixture.openAndClose("btnOk"));
        QCOMPARE(ReadMisc(QStringLiteral("BackgroundNumber")), QString::fromLatin1(number));
        QCOMPARE(ReadMisc(QStringLiteral("BackgroundEffect")), QString::fromLatin1(effect));
    }

    // A number another program stored that is none of 1 to 3 shows and
    // saves as bitmap 1.
    void invalidBackgroundNumberSavesAsOne()
    {
        m_fixture.start(IniText(miscWith("SaveConfirmation", "0"), FiveFolders));
        // The value is changed after the start, and the Cancel that follows makes the window show
        // it.
        WriteMisc(QStringLiteral("BackgroundNumber"), QStringLiteral("4"));
        QVERIFY(m_fixture.openAndClose("btnCancel"));
        QVERIFY(m_fixture.window()->findChild<QRadioButton *>(QStringLiteral("optBackgrd1"))->isChecked());
        QVERIFY(m_fixture.openAndClose("btnOk"));
        // OK then stores the option that is actually shown rather than the "4" read from the file.
        QCOMPARE(ReadMisc(QStringLiteral("BackgroundNumber")), QStringLiteral("1"));
    }

    void cancelWritesNothingAndRestores()
    {
        m_fixture.start(IniText(DefaultMisc, FiveFolders));
        const QByteArray before = m_fixture.ini().bytes();
        // chkExit starts checked from DefaultMisc, and the click clears it.
        // exitConfirmationChecked follows the box at once.
        m_fixture.checkBox("chkExit")->click();
        QVERIFY(!m_fixture.window()->exitConfirmationChecked());
        m_fixture.window()->findChild<QRadioButton *>(QStringLiteral("optBackgrd3"))->click();
        // Cancel must restore the box and option 1 (BackgroundNumber "1"), leave the bytes
        // unchanged, and show no message.
        QVERIFY(m_fixture.openAndClose("btnCancel"));
        QVERIFY(m_fixture.window()->exitConfirmationChecked());
        QCOMPARE(m_fixture.ini().bytes(), before);
        QCOMPARE(m_fixture.presenter.shown, QList<ShownMessage>());
        QCOMPARE(m_fixture.checkBox("chkExit")->checkState(), Qt::Checked);
        QVERIFY(m_fixture.window()->findChild<QRadioButton *>(QStringLiteral("optBackgrd1"))->isChecked());
    }

    // Without the window: the keys in the order they are written, into an
    // empty file.
    void saveWritesEveryKeyInOrder()
    {
        IniFixture ini;
        Settings settings;
        // Entry 2 is complete, while entry 5 has a path but no description. Only entry 2 is
        // written, and it is written as index 0.
        settings.FolderEntries[2] = {QStringLiteral("/srv"), QStringLiteral("Served")};
        settings.FolderEntries[5] = {QStringLiteral("/half"), QString()};
        settings.FileEntries[0] = {QStringLiteral("a.txt"), QStringLiteral("A")};
        OptionChoices choices;
        // The seven states go in order to DeleteConfirmation through BackgroundEffect, so 1, 2, 0,
        // 1, 0, 0, 1 appear as those keys below. selectedBackground gives BackgroundNumber=2.
        choices.checkStates = {1, 2, 0, 1, 0, 0, 1};
        choices.selectedBackground = 2;
        QCOMPARE(SaveSettings(settings, choices).outcome, SaveResult::Saved);
        // Sections come in the order Misc, Folders, Files, with a blank line before each later
        // section.
        QCOMPARE(ini.bytes(),
                 QByteArray("[Misc]\n"
                            "DeleteConfirmation=1\nSaveConfirmation=2\nExitConfirmation=0\n"
                            "IconEffect=1\nBoldEffect=0\nButtonEffect=0\nBackgroundEffect=1\n"
                            "BackgroundNumber=2\n"
                            "\n[Folders]\nFolder0Path=/srv\nFolder0Desc=Served\n"
                            "\n[Files]\nFile0Path=a.txt\nFile0Desc=A\n"));
        // The save also compacts Settings in place. The half-filled entry 5 is not moved into slot
        // 1.
        QCOMPARE(settings.FolderEntries[0], (Entry{QStringLiteral("/srv"), QStringLiteral("Served")}));
        QVERIFY(!settings.FolderEntries[1].isUsed());
    }

    void noSelectedBackgroundWritesNoNumber()
    {
        IniFixture ini;
        // Default-constructed OptionChoices select no background, so the key keeps the file's "3".
        ini.write("[Misc]\nBackgroundNumber=3\n");
        Settings settings;
        QCOMPARE(SaveSettings(settings, OptionChoices{}).outcome, SaveResult::Saved);
        QCOMPARE(ReadMisc(QStringLiteral("BackgroundNumber")), QStringLiteral("3"));
    }

    // The question is OK's: the save itself asks nothing, even with the save
    // box checked.
    void saveAsksNothing()
    {
        IniFixture ini;
        Settings settings;
        OptionChoices choices;
        // Every check state is 1, SaveConfirmation's included. The empty shown list proves that
        // the question belongs to the window, not to SaveSettings.
        choices.checkStates.fill(1);
        QCOMPARE(SaveSettings(settings, choices).outcome, SaveResult::Saved);
        QCOMPARE(m_fixture.presenter.shown, QList<ShownMessage>());
        QCOMPARE(ReadMisc(QStringLiteral("SaveConfirmation")), QStringLiteral("1"));
    }

    // An OK that cannot save says why and keeps the window open with the
    // user's changes; the file stays as it was.
    void okThatCannotSaveSaysWhyAndStaysOpen_data()
    {
        QTest::addColumn<int>("trouble");
        // One row per IniTroubles entry, named by its name.
        for (const auto &[name, trouble] : IniTroubles)
            QTest::newRow(name) << int(trouble);
    }

    void okThatCannotSaveSaysWhyAndStaysOpen()
    {
        QFETCH(int, trouble);
        m_fixture.start(IniText(miscWith("SaveConfirmation", "0"), FiveFolders));
        const BrokenIni broken(IniTrouble(trouble), m_fixture.ini().directory());
        // BrokenIni reports a reason when the trouble cannot be set up here, and the row is
        // skipped instead of failing.
        if (!broken.skipReason().isEmpty())
            QSKIP(qPrintable(broken.skipReason()));
        // The snapshot comes from BrokenIni, since the broken file may not be readable through the
        // fixture.
        const QByteArray before = broken.state();
        m_fixture.checkBox("chkBold")->click();
        m_fixture.checkBox("chkDelete")->setCheckState(Qt::Unchecked);
        m_fixture.list(EntryKind::Folder)->setCurrentRow(0);
        m_fixture.clickListButton(EntryKind::Folder, "Delete");

        bool openAfterOk = false;
        Qt::CheckState boldAfterOk = Qt::Unchecked;
        QStringList foldersAfterOk;
        ConfigWindow *window = m_fixture.window();
        // The script runs while ShowConfiguration is showing the window. It records the state
        // right after OK, then closes the window with Cancel. ran and !leftOpen confirm that it
        // did both.
        ModalScript script(window, [&] {
            // Looks only among the window's direct children, so a same-named button deeper in the
            // tree is not clicked.
            window->findChild<QPushButton *>(QStringLiteral("btnOk"), Qt::FindDirectChildrenOnly)->click();
            openAfterOk = window->isVisible();
            boldAfterOk = m_fixture.checkBox("chkBold")->checkState();
            foldersAfterOk = m_fixture.items(EntryKind::Folder);
            window->findChild<QPushButton *>(QStringLiteral("btnCancel"), Qt::FindDirectChildrenOnly)->click();
        });
        window->ShowConfiguration();

        QVERIFY(script.ran && !script.leftOpen);
        QVERIFY(openAfterOk);
        QCOMPARE(boldAfterOk, Qt::Checked);
        QCOMPARE(foldersAfterOk, FiveFolders.mid(1));
        // The expected message is built from the strerror text of the error BrokenIni expects,
        // followed by a period.
        const QString reason = QString::fromLocal8Bit(std::strerror(broken.expectedError()));
        const ShownMessage couldNotSave{
            QStringLiteral("The configuration could not be saved: ") + reason + QLatin1Char('.'), Exclamation};
        QCOMPARE(m_fixture.presenter.shown, QList<ShownMessage>{couldNotSave});
        QCOMPARE(broken.state(), before);
        QVERIFY(m_fixture.listsMatchSlots());
    }

    // Bytes that are not UTF-8 show readably, and what the user leaves
    // alone is stored with the bytes it had.
    void bytesSurviveTheWindow()
    {
        // The file mixes UTF-8 with bytes that are not valid UTF-8. The lists checked next show
        // how the window displays them.
        const QByteArray ini("[Misc]\nSaveConfirmation=0\n[Folders]\nFolder0Path=/srv/Caf\xE9\n"
                             "Folder0Desc=Caf\xE9 \x93x\x94\nFolder1Path=/b\nFolder1Desc=B\n"
                             "[Files]\nFile0Path=\xFF\xFE.txt\nFile0Desc=Broken \xC3(\n");
        m_fixture.start(ini);
        QCOMPARE(m_fixture.items(EntryKind::Folder),
                 (QStringList{QStringLiteral("Caf\u00E9 \u201Cx\u201D"), QStringLiteral("B")}));
        QCOMPARE(m_fixture.items(EntryKind::File), QStringList{QStringLiteral("Broken \u00C3(")});

        // Entry 0 opened and confirmed as it is; entry 1 given a new path.
        QString shownName;
        m_fixture.list(EntryKind::Folder)->setCurrentRow(0);
        {
            // Entry 0 is confirmed without changes. The name field must show the decoded path.
            ModalScript edit(m_fixture.defineDialog(), [&] {
                shownName = m_fixture.nameEdit()->text();
                m_fixture.defineButton("btnOk")->click();
            });
            m_fixture.clickListButton(EntryKind::Folder, "Edit");
        }
        QCOMPARE(shownName, QStringLiteral("/srv/Caf\u00E9"));
        m_fixture.list(EntryKind::Folder)->setCurrentRow(1);
        {
            // Entry 1 gets a path with a non-ASCII letter. It must be stored as UTF-8 (\xC3\xAB).
            ModalScript edit(m_fixture.defineDialog(), [this] {
                m_fixture.nameEdit()->setText(QStringLiteral("/srv/Zo\u00EB"));
                m_fixture.defineButton("btnOk")->click();
            });
            m_fixture.clickListButton(EntryKind::Folder, "Edit");
        }
        QVERIFY(m_fixture.openAndClose("btnOk"));

        const QByteArray saved = m_fixture.ini().bytes();
        // The entry that was left alone, and the File entry that was never opened, keep their
        // original bytes. QVERIFY2 names the missing line on failure.
        for (const QByteArray &line :
             {QByteArray("Folder0Path=/srv/Caf\xE9\n"), QByteArray("Folder0Desc=Caf\xE9 \x93x\x94\n"),
              QByteArray("Folder1Path=/srv/Zo\xC3\xAB\n"), QByteArray("File0Path=\xFF\xFE.txt\n"),
              QByteArray("File0Desc=Broken \xC3(\n")})
            QVERIFY2(saved.contains(line), line.constData());
        QVERIFY(m_fixture.listsMatchSlots());
    }

private:
    // Shared by every case and restarted by each start. The tests without a window still read its
    // presenter.
    ConfigWindowFixture m_fixture;
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSaveSettings)
#include "tst_savesettings.moc"
