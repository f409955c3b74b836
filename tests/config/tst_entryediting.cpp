// Adding, editing and deleting folder and file entries through the
// configuration window's buttons and the definition dialog.

#include "ConfigWindowFixture.h"

using namespace quillbox::ui;
using namespace quillbox::settings;

namespace {

// Drives the configuration window's folder and file lists through their Add, Edit and Delete
// buttons and the modal definition dialog, and checks the messages shown, the entries stored in
// settings and the list items. Most tests build an ini file with the private start helper, which
// fills the list under test and gives the other list two entries. Each test then sets up a
// ModalScript on the define dialog before clicking a list button, because the click opens the
// modal dialog and the scripted actions must run while it is open. The fixture's presenter records
// the messages shown and hands out scripted answers, and its chooser returns the path that Browse
// receives. Most tests end by checking listsMatchSlots once their edits are done. Misc holds the
// miscellaneous keys written into every file these tests start from.
const QList<std::pair<const char *, const char *>> Misc = {{"DeleteConfirmation", "1"}, {"SaveConfirmation", "0"}};

// Builds count descriptions by appending the index to the prefix, so names(3) gives E0, E1, E2 and
// a count of 0 gives an empty list. The tests expect the stored path of description E2 to be
// /path/E2.
QStringList names(int count, const QString &prefix = QStringLiteral("E"))
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(prefix + QString::number(i));
    return list;
}

// Gives the word used inside messages. Plural messages add an "s" after it, as in "Maximum of 100
// defined folders reached !".
QString kindWord(EntryKind kind)
{
    return kind == EntryKind::Folder ? QStringLiteral("folder") : QStringLiteral("file");
}

// Every refusal in these tests is expected as an exclamation message, so comparisons build their
// expected lists with this.
ShownMessage exclamation(const QString &text) { return {text, Exclamation}; }

} // namespace

// Each slot works on the single fixture member, and cleanup stops that fixture after every test
// function and every data row.
class TestEntryEditing : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls cleanup after each data row as well, so every row starts a new fixture through
    // start.
    void cleanup() { m_fixture.stop(); }

    // The rows sit on both sides of the 100-entry limit: 99 leaves exactly one free slot, and 100
    // leaves none.
    void addRefusedWhenFull_data()
    {
        QTest::addColumn<EntryKind>("kind");
        QTest::addColumn<int>("count");
        QTest::newRow("99 folders") << EntryKind::Folder << 99;
        QTest::newRow("100 folders") << EntryKind::Folder << 100;
        QTest::newRow("99 files") << EntryKind::File << 99;
        QTest::newRow("100 files") << EntryKind::File << 100;
    }

    void addRefusedWhenFull()
    {
        QFETCH(EntryKind, kind);
        QFETCH(int, count);
        start(kind, names(count));
        // The script has to exist before the click, because the click blocks in the modal dialog
        // until the dialog closes.
        ModalScript script(m_fixture.defineDialog(), [this] { define(QStringLiteral("/new"), QStringLiteral("New")); });
        m_fixture.clickListButton(kind, "Add");

        // When the list is full, the refusal comes before the dialog would open, so the script
        // never runs.
        if (count == 100) {
            QVERIFY(!script.ran);
            QCOMPARE(m_fixture.presenter.shown,
                     QList{exclamation(QStringLiteral("Maximum of 100 defined ") + kindWord(kind)
                                       + QStringLiteral("s reached !"))});
            // A refused Add leaves all 100 items as they were.
            QCOMPARE(m_fixture.items(kind), names(100));
        } else {
            // With 99 entries the new one takes index 99, the last of the 100 slots, and the list
            // shows its description at the end.
            QVERIFY(script.ran && !script.leftOpen);
            QCOMPARE(m_fixture.presenter.shown, QList<ShownMessage>());
            QCOMPARE(m_fixture.settings.entries(kind)[99], (Entry{QStringLiteral("/new"), QStringLiteral("New")}));
            QCOMPARE(m_fixture.items(kind).last(), QStringLiteral("New"));
        }
        QVERIFY(m_fixture.listsMatchSlots());
    }

    // Two kinds times two operations times two list states make eight rows: three entries with
    // none selected, and an empty list.
    void editOrDeleteNeedsASelection_data()
    {
        QTest::addColumn<EntryKind>("kind");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("count");
        for (const EntryKind kind : {EntryKind::Folder, EntryKind::File}) {
            for (const char *operation : {"Edit", "Delete"}) {
                const char *kindName = kind == EntryKind::Folder ? "folders" : "files";
                const QString name = QString::fromLatin1(operation);
                // The row name is formatted from the operation and the kind, for example "Delete
                // files, empty list".
                QTest::addRow("%s %s, none selected", operation, kindName) << kind << name << 3;
                QTest::addRow("%s %s, empty list", operation, kindName) << kind << name << 0;
            }
        }
    }

    void editOrDeleteNeedsASelection()
    {
        QFETCH(EntryKind, kind);
        QFETCH(QString, operation);
        QFETCH(int, count);
        // Only a file that cannot be repaired leaves a list empty.
        m_fixture.start(kind == EntryKind::Folder ? IniText(Misc, names(count)) : IniText(Misc, names(2), names(count)),
                        false);
        // The body is empty because the only check is that the dialog never opens.
        ModalScript script(m_fixture.defineDialog(), [] {});
        // clickListButton takes a C string, so the QString column is converted to Latin-1 bytes
        // first.
        m_fixture.clickListButton(kind, operation.toLatin1().constData());
        QVERIFY(!script.ran);
        QCOMPARE(m_fixture.presenter.shown,
                 QList{exclamation(QStringLiteral("No ") + kindWord(kind) + QStringLiteral(" selected !"))});
        QCOMPARE(m_fixture.items(kind), names(count));
        QVERIFY(m_fixture.listsMatchSlots());
    }

    void lastEntryIsKept_data()
    {
        QTest::addColumn<EntryKind>("kind");
        QTest::newRow("folders") << EntryKind::Folder;
        QTest::newRow("files") << EntryKind::File;
    }

    // Deleting the only entry of a list is refused, whichever kind it is.
    void lastEntryIsKept()
    {
        QFETCH(EntryKind, kind);
        start(kind, names(1));
        // Row 0 is selected, so the refusal comes from the count and not from a missing selection.
        m_fixture.list(kind)->setCurrentRow(0);
        m_fixture.clickListButton(kind, "Delete");
        QCOMPARE(m_fixture.presenter.shown,
                 QList{exclamation(QStringLiteral("Cannot delete all ") + kindWord(kind) + QStringLiteral("s !"))});
        // The single item is still there after the refused delete.
        QCOMPARE(m_fixture.items(kind), names(1));
    }

    // The box's state at the moment of the delete counts, saved or not.
    void deleteAsksWhenDeleteBoxIsChecked_data()
    {
        // The check state is stored as an int and cast back to Qt::CheckState when it is applied.
        QTest::addColumn<EntryKind>("kind");
        QTest::addColumn<int>("deleteBox");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("deletes");
        for (const EntryKind kind : {EntryKind::Folder, EntryKind::File}) {
            const char *kindName = kind == EntryKind::Folder ? "folder" : "file";
            // Only a fully checked box asks a question. A cleared or partially checked box deletes
            // at once, and those rows leave the answer unused.
            QTest::addRow("%s, checked, Yes", kindName) << kind << int(Qt::Checked) << true << true << true;
            QTest::addRow("%s, checked, No", kindName) << kind << int(Qt::Checked) << false << true << false;
            QTest::addRow("%s, cleared", kindName) << kind << int(Qt::Unchecked) << false << false << true;
            QTest::addRow("%s, greyed", kindName) << kind << int(Qt::PartiallyChecked) << false << false << true;
        }
    }

    void deleteAsksWhenDeleteBoxIsChecked()
    {
        QFETCH(EntryKind, kind);
        QFETCH(int, deleteBox);
        QFETCH(bool, answer);
        QFETCH(bool, asks);
        QFETCH(bool, deletes);
        start(kind, names(3));
        // The state is set in the window for this visit only and is never saved before the delete.
        m_fixture.checkBox("chkDelete")->setCheckState(Qt::CheckState(deleteBox));
        // The presenter replies to the next question with this answer, where true stands for Yes.
        m_fixture.presenter.answers = {answer};
        // Row 1 is the middle of three items, so a delete leaves E0 and E2.
        m_fixture.list(kind)->setCurrentRow(1);
        m_fixture.clickListButton(kind, "Delete");

        const QString text =
            QStringLiteral("Are you sure you want to delete this ") + kindWord(kind) + QStringLiteral(" ?");
        // The confirmation is expected as a question, not an exclamation.
        const QList<ShownMessage> question{{text, Question}};
        QCOMPARE(m_fixture.presenter.shown, asks ? question : QList<ShownMessage>());
        QStringList expected = names(3);
        if (deletes) {
            expected.removeAt(1);
            // After a delete no item stays selected, so a following Edit or Delete needs a new
            // selection.
            QCOMPARE(m_fixture.list(kind)->selectedItems().size(), 0);
        }
        QCOMPARE(m_fixture.items(kind), expected);
        QVERIFY(m_fixture.listsMatchSlots());
    }

    // Deleting slot 1 of 5 moves the later entries up: item 1 now edits
    // the former slot 2, and an Add goes to slot 4.
    void deleteMovesLaterEntriesUp()
    {
        start(EntryKind::Folder, names(5));
        // With the box cleared, the delete below proceeds without a question, as the previous test
        // shows.
        m_fixture.checkBox("chkDelete")->setCheckState(Qt::Unchecked);
        m_fixture.list(EntryKind::Folder)->setCurrentRow(1);
        m_fixture.clickListButton(EntryKind::Folder, "Delete");
        // The selection is gone after the delete, just as in the single-delete test.
        QCOMPARE(m_fixture.list(EntryKind::Folder)->selectedItems().size(), 0);
        QVERIFY(m_fixture.listsMatchSlots());

        // After the removal, row 1 holds E2, and the Edit below has to open the entry that moved
        // up.
        m_fixture.list(EntryKind::Folder)->setCurrentRow(1);
        QString shownName;
        QString shownDescription;
        // The script only reads the fields and cancels, so nothing is stored by this Edit.
        ModalScript edit(m_fixture.defineDialog(), [&] {
            shownName = m_fixture.nameEdit()->text();
            shownDescription = m_fixture.descriptionEdit()->text();
            m_fixture.defineButton("btnCancel")->click();
        });
        m_fixture.clickListButton(EntryKind::Folder, "Edit");
        QCOMPARE(shownName, QStringLiteral("/path/E2"));
        QCOMPARE(shownDescription, QStringLiteral("E2"));

        // Five entries minus one leaves slots 0 to 3 filled, so the Add is expected in slot 4.
        ModalScript add(m_fixture.defineDialog(), [this] { define(QStringLiteral("/new"), QStringLiteral("New")); });
        m_fixture.clickListButton(EntryKind::Folder, "Add");
        // The new entry is checked directly in the settings as well as in the list.
        QCOMPARE(m_fixture.settings.FolderEntries[4], (Entry{QStringLiteral("/new"), QStringLiteral("New")}));
        QCOMPARE(m_fixture.items(EntryKind::Folder),
                 (QStringList{QStringLiteral("E0"), QStringLiteral("E2"), QStringLiteral("E3"), QStringLiteral("E4"),
                              QStringLiteral("New")}));
        QVERIFY(m_fixture.listsMatchSlots());
    }

    void editKeepsThePlace_data()
    {
        QTest::addColumn<EntryKind>("kind");
        QTest::newRow("folders") << EntryKind::Folder;
        QTest::newRow("files") << EntryKind::File;
    }

    void editKeepsThePlace()
    {
        QFETCH(EntryKind, kind);
        start(kind, names(4));
        // Row 2 is E2. The Edit must rewrite that slot in place rather than append a new entry.
        m_fixture.list(kind)->setCurrentRow(2);
        bool nameSelected = false;
        ModalScript script(m_fixture.defineDialog(), [&] {
            // The dialog has to open with the stored path already selected in the name field.
            nameSelected = m_fixture.nameEdit()->selectedText() == QStringLiteral("/path/E2");
            define(QStringLiteral("/changed"), QStringLiteral("Changed"));
        });
        m_fixture.clickListButton(kind, "Edit");
        // ran without leftOpen means define's OK closed the dialog.
        QVERIFY(script.ran && !script.leftOpen);
        QVERIFY(nameSelected);
        QCOMPARE(
            m_fixture.items(kind),
            (QStringList{QStringLiteral("E0"), QStringLiteral("E1"), QStringLiteral("Changed"), QStringLiteral("E3")}));
        QCOMPARE(m_fixture.settings.entries(kind)[2], (Entry{QStringLiteral("/changed"), QStringLiteral("Changed")}));
        QCOMPARE(m_fixture.list(kind)->selectedItems().size(), 0);
        // After the edit the list has neither a selection nor a current row.
        QCOMPARE(m_fixture.list(kind)->currentRow(), -1);
        QVERIFY(m_fixture.listsMatchSlots());
    }

    void doubleClickEdits()
    {
        start(EntryKind::File, names(3));
        QListWidget *list = m_fixture.list(EntryKind::File);
        // The window must be shown and exposed so that visualItemRect returns real coordinates for
        // the mouse events.
        m_fixture.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_fixture.window()));
        // The tab at index 1 is made current before the item's rectangle is measured.
        m_fixture.control<QTabWidget>("tabConfigure")->setCurrentIndex(1);
        // The click and the double click both land on the centre of item 1.
        const QPoint item = list->visualItemRect(list->item(1)).center();
        QString shownName;
        ModalScript script(m_fixture.defineDialog(), [&] {
            shownName = m_fixture.nameEdit()->text();
            m_fixture.defineButton("btnCancel")->click();
        });
        // The single click selects item 1 first. The double click then opens the dialog in edit
        // mode for that item.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item);
        // The name field showed the path of the entry that was double-clicked.
        QCOMPARE(shownName, QStringLiteral("/path/E1"));
        // The window is hidden again so the next tests run against a hidden window.
        m_fixture.window()->hide();
    }

    void cancelInDialogStoresNothing()
    {
        start(EntryKind::Folder, names(3));
        m_fixture.list(EntryKind::Folder)->setCurrentRow(1);
        ModalScript script(m_fixture.defineDialog(), [this] {
            // The fields are changed before Cancel, so the test shows that the typed texts are
            // dropped, not just left untouched.
            m_fixture.nameEdit()->setText(QStringLiteral("/other"));
            m_fixture.descriptionEdit()->setText(QStringLiteral("Other"));
            m_fixture.defineButton("btnCancel")->click();
        });
        m_fixture.clickListButton(EntryKind::Folder, "Edit");
        QVERIFY(script.ran && !script.leftOpen);
        QCOMPARE(m_fixture.items(EntryKind::Folder), names(3));
        // The stored path of slot 1 is still the original one.
        QCOMPARE(m_fixture.settings.FolderEntries[1].Path, QStringLiteral("/path/E1"));
        QVERIFY(m_fixture.listsMatchSlots());
    }

    // Every edit of a visit is discarded by the window's Cancel.
    void windowCancelDiscardsEdits()
    {
        start(EntryKind::Folder, names(4));
        // The file's bytes are captured before any edit, so they can be compared exactly after the
        // window's Cancel.
        const QByteArray before = m_fixture.ini().bytes();
        const QStringList folders = m_fixture.items(EntryKind::Folder);
        const QStringList files = m_fixture.items(EntryKind::File);
        // A cleared box makes the Delete below go through without a question. It is also one more
        // change that the Cancel must undo.
        m_fixture.checkBox("chkDelete")->setCheckState(Qt::Unchecked);

        ModalScript add(m_fixture.defineDialog(), [this] { define(QStringLiteral("/new"), QStringLiteral("New")); });
        // The Add goes to the file list while the edits below touch folders, so both lists are
        // changed during the visit.
        m_fixture.clickListButton(EntryKind::File, "Add");
        m_fixture.list(EntryKind::Folder)->setCurrentRow(0);
        ModalScript edit(m_fixture.defineDialog(), [this] { define(QStringLiteral("/x"), QStringLiteral("X")); });
        m_fixture.clickListButton(EntryKind::Folder, "Edit");
        m_fixture.list(EntryKind::Folder)->setCurrentRow(2);
        m_fixture.clickListButton(EntryKind::Folder, "Delete");
        // Four folders minus one confirms that the delete really happened before the window was
        // cancelled.
        QCOMPARE(m_fixture.items(EntryKind::Folder).size(), 3);

        QVERIFY(m_fixture.openAndClose("btnCancel"));
        // Cancel leaves the ini file byte for byte as it was.
        QCOMPARE(m_fixture.ini().bytes(), before);
        QCOMPARE(m_fixture.items(EntryKind::Folder), folders);
        QCOMPARE(m_fixture.items(EntryKind::File), files);
        // The delete box shows Checked again, so its cleared state from this visit was dropped
        // too.
        QCOMPARE(m_fixture.checkBox("chkDelete")->checkState(), Qt::Checked);
        QVERIFY(m_fixture.listsMatchSlots());
    }

    // OK in the dialog: both texts lose their surrounding spaces (only
    // spaces); the name is checked first, and the focus is in the field
    // in question before its message shows.
    void acceptDefinition_data()
    {
        QTest::addColumn<EntryKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<Entry>("stored");
        // A default Entry marks rows where nothing is stored. Those rows never compare it.
        const Entry none;
        // Spaces alone count as an empty name.
        QTest::newRow("folder name of spaces")
            << EntryKind::Folder << QStringLiteral("   ") << QStringLiteral("D")
            << QStringLiteral("No folder entered !") << QStringLiteral("txtName") << none;
        QTest::newRow("file name empty") << EntryKind::File << QString() << QStringLiteral("D")
                                         << QStringLiteral("No file entered !") << QStringLiteral("txtName") << none;
        // When both fields are empty, only the name's message appears, because the name is checked
        // first.
        QTest::newRow("both empty") << EntryKind::Folder << QString() << QString()
                                    << QStringLiteral("No folder entered !") << QStringLiteral("txtName") << none;
        QTest::newRow("description of spaces")
            << EntryKind::File << QStringLiteral("a.txt") << QStringLiteral("  ")
            << QStringLiteral("No description entered !") << QStringLiteral("txtDescription") << none;
        QTest::newRow("surrounding spaces")
            << EntryKind::Folder << QStringLiteral("  /srv/data ") << QStringLiteral(" Data  ") << QString()
            << QString() << Entry{QStringLiteral("/srv/data"), QStringLiteral("Data")};
        // Only spaces are trimmed. A leading or trailing tab stays part of the stored text.
        QTest::newRow("tabs are kept") << EntryKind::File << QStringLiteral("\ta.txt") << QStringLiteral("A\t")
                                       << QString() << QString()
                                       << Entry{QStringLiteral("\ta.txt"), QStringLiteral("A\t")};

        // A name is stored only if the file can give it back whole: 254
        // bytes in UTF-8, counted after trimming.
        const QString tooLong = QStringLiteral("Path too long ! At most 254 bytes are allowed.");
        // A slash followed by 253 ASCII letters is 254 characters and 254 bytes in UTF-8.
        const QString ascii254 = QLatin1Char('/') + QString(253, QLatin1Char('a'));
        // Each U+00E9 takes two bytes in UTF-8, so 127 of them make 254 bytes while the string is
        // only 127 characters long.
        const QString twoByte254 = QString(127, QChar(0xe9));
        QTest::newRow("254 bytes") << EntryKind::Folder << ascii254 << QStringLiteral("Long") << QString() << QString()
                                   << Entry{ascii254, QStringLiteral("Long")};
        // The raw text is 257 characters, but after the three spaces are trimmed it is 254 bytes,
        // so it is accepted.
        QTest::newRow("254 bytes and spaces")
            << EntryKind::File << QStringLiteral("  ") + ascii254 + QStringLiteral(" ") << QStringLiteral("Long")
            << QString() << QString() << Entry{ascii254, QStringLiteral("Long")};
        QTest::newRow("127 two-byte characters") << EntryKind::File << twoByte254 << QStringLiteral("Long") << QString()
                                                 << QString() << Entry{twoByte254, QStringLiteral("Long")};
        // One byte over the limit: 255 ASCII bytes are refused.
        QTest::newRow("255 bytes") << EntryKind::Folder << ascii254 + QLatin1Char('b') << QStringLiteral("Long")
                                   << tooLong << QStringLiteral("txtName") << none;
        // This is 254 characters but 255 bytes (253 + 2), so the refusal shows that bytes are
        // counted, not characters.
        QTest::newRow("253 bytes and a two-byte character")
            << EntryKind::File << ascii254.left(253) + QChar(0xe9) << QStringLiteral("Long") << tooLong
            << QStringLiteral("txtName") << none;
        // With a 300-character name and no description, the length message comes first, so the
        // name's length is checked before the description.
        QTest::newRow("too long and no description") << EntryKind::Folder << QString(300, QLatin1Char('x')) << QString()
                                                     << tooLong << QStringLiteral("txtName") << none;
    }

    void acceptDefinition()
    {
        QFETCH(EntryKind, kind);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(Entry, stored);
        // Two entries already exist, so an accepted Add is expected at index 2.
        start(kind, names(2));
        QString focusAtMessage;
        // The hook runs when a message is shown. It records which dialog field had the focus at
        // that moment, or an empty string if none did.
        m_fixture.presenter.whenShown = [&] {
            QWidget *focused = m_fixture.defineDialog()->focusWidget();
            focusAtMessage = focused ? focused->objectName() : QString();
        };
        bool stayedOpen = false;
        ModalScript script(m_fixture.defineDialog(), [&] {
            m_fixture.nameEdit()->setText(name);
            m_fixture.descriptionEdit()->setText(description);
            // After OK, a dialog that is still visible means it refused the input. The script then
            // cancels it so the modal loop ends.
            m_fixture.defineButton("btnOk")->click();
            stayedOpen = m_fixture.defineDialog()->isVisible();
            if (stayedOpen)
                m_fixture.defineButton("btnCancel")->click();
        });
        m_fixture.clickListButton(kind, "Add");
        // The dialog is closed in both branches, by OK or by the Cancel that follows a refusal.
        QVERIFY(script.ran && !script.leftOpen);

        if (message.isEmpty()) {
            QVERIFY(!stayedOpen);
            QCOMPARE(m_fixture.presenter.shown, QList<ShownMessage>());
            QCOMPARE(m_fixture.settings.entries(kind)[2], stored);
            // The list item shows the trimmed description of the accepted entry.
            QCOMPARE(m_fixture.items(kind).last(), stored.Desc);
        } else {
            QVERIFY(stayedOpen);
            QCOMPARE(m_fixture.presenter.shown, QList{exclamation(message)});
            QCOMPARE(focusAtMessage, focus);
            QCOMPARE(m_fixture.items(kind), names(2));
        }
        QVERIFY(m_fixture.listsMatchSlots());
    }

    void nameThenDescriptionMessage()
    {
        start(EntryKind::Folder, names(2));
        ModalScript script(m_fixture.defineDialog(), [this] {
            // The first OK with both fields empty is refused for the name. The second, with a name
            // but no description, is refused for the description. The third is accepted.
            m_fixture.defineButton("btnOk")->click();
            m_fixture.nameEdit()->setText(QStringLiteral("/srv"));
            m_fixture.defineButton("btnOk")->click();
            m_fixture.descriptionEdit()->setText(QStringLiteral("Srv"));
            m_fixture.defineButton("btnOk")->click();
        });
        m_fixture.clickListButton(EntryKind::Folder, "Add");
        QVERIFY(script.ran && !script.leftOpen);
        // Exactly two messages appear, in the order of the refusals.
        QCOMPARE(m_fixture.presenter.shown,
                 (QList{exclamation(QStringLiteral("No folder entered !")),
                        exclamation(QStringLiteral("No description entered !"))}));
        QCOMPARE(m_fixture.items(EntryKind::Folder).last(), QStringLiteral("Srv"));
    }

    // What the file would give back empty (its blanks, a pair of empty
    // quotes) is refused as an empty field is: stored, it would make a half
    // entry that the next load drops without a word.
    void valuesThatReadBackEmptyAreRefused_data()
    {
        QTest::addColumn<EntryKind>("kind");
        QTest::addColumn<bool>("inName");
        QTest::addColumn<QString>("value");
        // Each value consists only of tabs, vertical tabs, form feeds, the \x1A character, spaces
        // and empty quote pairs.
        const QStringList values{QStringLiteral("\"\""),       QStringLiteral("''"),     QStringLiteral("\t"),
                                 QStringLiteral("\v"),         QStringLiteral("\f"),     QStringLiteral("\x1A"),
                                 QStringLiteral("\t\v\f\x1A"), QStringLiteral(" \t'' "), QStringLiteral("\x1A\"\"\t")};
        for (const QString &value : values) {
            // Row names percent-encode the value so that control characters stay printable. The
            // quote characters are excluded and appear as they are.
            const QByteArray shown = value.toLatin1().toPercentEncoding("\"'");
            // Values for the name are tried on folders and values for the description on files, so
            // each value gives two rows.
            QTest::addRow("name %s", shown.constData()) << EntryKind::Folder << true << value;
            QTest::addRow("description %s", shown.constData()) << EntryKind::File << false << value;
        }
    }

    void valuesThatReadBackEmptyAreRefused()
    {
        QFETCH(EntryKind, kind);
        QFETCH(bool, inName);
        QFETCH(QString, value);
        // The store itself keeps the value's bytes and gives it back empty.
        start(kind, names(2));
        // Emptying the file first means only the key written below is in it.
        m_fixture.ini().write(QByteArray());
        // Slot 5 lies outside the two starting entries, and its key is built for the field under
        // test.
        const QString key = inName ? PathKey(kind, 5) : DescKey(kind, 5);
        WriteEntryKey(kind, key, value);
        // The value is written verbatim as key=value followed by a newline.
        QVERIFY(m_fixture.ini().bytes().contains(key.toLatin1() + '=' + value.toLatin1() + '\n'));
        QCOMPARE(ReadEntryKey(kind, key), QString());

        // A fresh start replaces the hand-written file before the dialog part of the test.
        start(kind, names(2));
        const QByteArray before = m_fixture.ini().bytes();
        bool stayedOpen = false;
        ModalScript script(m_fixture.defineDialog(), [&] {
            // The other field gets a valid value, so only the value under test can cause the
            // refusal.
            define(inName ? value : QStringLiteral("/srv/q3"), inName ? QStringLiteral("Q3") : value);
            stayedOpen = m_fixture.defineDialog()->isVisible();
        });
        m_fixture.clickListButton(kind, "Add");
        // Here the script ends while the dialog is still open, which ModalScript reports in
        // leftOpen.
        QVERIFY(script.ran && script.leftOpen && stayedOpen);
        const QString message =
            inName ? QStringLiteral("No %1 entered !").arg(kindWord(kind)) : QStringLiteral("No description entered !");
        QCOMPARE(m_fixture.presenter.shown, QList{exclamation(message)});
        QCOMPARE(m_fixture.items(kind), names(2));
        // The refusal leaves the file bytes unchanged.
        QCOMPARE(m_fixture.ini().bytes(), before);
        QVERIFY(m_fixture.listsMatchSlots());
    }

    // Browse fills both fields with the chosen path and selects the
    // description, in add and edit mode alike; a cancelled chooser changes
    // nothing.
    void browse_data()
    {
        QTest::addColumn<EntryKind>("kind");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("request");
        // The chooser records each request as a bar-separated string of kind, title and, for
        // files, a filter.
        const QString folderRequest = QStringLiteral("folder|Select a folder...");
        const QString fileRequest = QStringLiteral("file|Select a file|*.* (*)");
        // This path is 50 characters, longer than the 30 that can be typed into the description.
        const QString longPath = QStringLiteral("/home/someone/Documents/Projects/Quarterly reports");
        QTest::newRow("folder, add") << EntryKind::Folder << QStringLiteral("Add") << QStringLiteral("/srv")
                                     << folderRequest;
        QTest::newRow("folder, edit, long path")
            << EntryKind::Folder << QStringLiteral("Edit") << longPath << folderRequest;
        // An empty chosen path stands for a chooser that was cancelled.
        QTest::newRow("folder, cancelled") << EntryKind::Folder << QStringLiteral("Edit") << QString() << folderRequest;
        QTest::newRow("file, add") << EntryKind::File << QStringLiteral("Add") << QStringLiteral("/bin/ls")
                                   << fileRequest;
        QTest::newRow("file, edit") << EntryKind::File << QStringLiteral("Edit") << longPath + QStringLiteral(".ods")
                                    << fileRequest;
        QTest::newRow("file, cancelled") << EntryKind::File << QStringLiteral("Add") << QString() << fileRequest;
    }

    void browse()
    {
        QFETCH(EntryKind, kind);
        QFETCH(QString, operation);
        QFETCH(QString, chosen);
        QFETCH(QString, request);
        // With three entries, Edit works on row 1 and Add stores into slot 3.
        start(kind, names(3));
        m_fixture.list(kind)->setCurrentRow(1);
        m_fixture.chooser.path = chosen;
        // Requests from start are cleared, so the comparison below sees only the Browse click.
        m_fixture.chooser.requests.clear();
        QString before[2];
        QString after[2];
        QString focus;
        QString selected;
        ModalScript script(m_fixture.defineDialog(), [&] {
            // The field texts are recorded before and after Browse, so a cancelled chooser can be
            // shown to change nothing.
            before[0] = m_fixture.nameEdit()->text();
            before[1] = m_fixture.descriptionEdit()->text();
            m_fixture.defineButton("btnBrowse")->click();
            after[0] = m_fixture.nameEdit()->text();
            after[1] = m_fixture.descriptionEdit()->text();
            focus = m_fixture.defineDialog()->focusWidget()->objectName();
            // After a successful browse the whole description is selected, so typing replaces it.
            selected = m_fixture.descriptionEdit()->selectedText();
            m_fixture.defineButton("btnOk")->click();
        });
        m_fixture.clickListButton(kind, operation.toLatin1().constData());
        QVERIFY(script.ran);
        // Exactly one chooser request is made, with the title and filter that match the kind.
        QCOMPARE(m_fixture.chooser.requests, QStringList{request});
        // Add stores after the three existing entries, while Edit rewrites row 1.
        const int slot = operation == QLatin1String("Add") ? 3 : 1;
        if (chosen.isEmpty()) {
            QCOMPARE(after[0], before[0]);
            QCOMPARE(after[1], before[1]);
            QCOMPARE(m_fixture.settings.entries(kind)[slot], (Entry{before[0], before[1]}));
        } else {
            QCOMPARE(after[0], chosen);
            QCOMPARE(after[1], chosen);
            QCOMPARE(focus, QStringLiteral("txtDescription"));
            QCOMPARE(selected, chosen);
            // The chosen path becomes both the name and the description, with no shortening.
            QCOMPARE(m_fixture.settings.entries(kind)[slot], (Entry{chosen, chosen}));
            QCOMPARE(m_fixture.items(kind)[slot], chosen);
        }
        QVERIFY(m_fixture.listsMatchSlots());
    }

    // The description takes 30 typed characters; the name any number. A
    // longer browsed path stays whole, and typing does not lengthen it.
    void typedLengths()
    {
        start(EntryKind::Folder, names(2));
        // Thirty-one characters, one more than the description takes from typing.
        const QString thirtyOne = QStringLiteral("abcdefghijklmnopqrstuvwxyz01234");
        const QString longPath = QStringLiteral("/home/someone/Documents/Projects/Quarterly reports");
        QString typedDescription;
        QString typedName;
        QString browsedThenTyped;
        QString browsedThenReplaced;
        ModalScript script(m_fixture.defineDialog(), [&] {
            // Typing stops after 30 characters.
            QTest::keyClicks(m_fixture.descriptionEdit(), thirtyOne);
            typedDescription = m_fixture.descriptionEdit()->text();
            // The name takes the full 100-character text.
            QTest::keyClicks(m_fixture.nameEdit(), longPath + longPath);
            typedName = m_fixture.nameEdit()->text();

            // Browse puts the 50-character path into the description, which is longer than typing
            // could make it.
            m_fixture.chooser.path = longPath;
            m_fixture.defineButton("btnBrowse")->click();
            QTest::keyClick(m_fixture.descriptionEdit(), Qt::Key_End);
            // Typing at the end of the long path adds nothing, so the text stays at 50 characters.
            QTest::keyClicks(m_fixture.descriptionEdit(), QStringLiteral("xyz"));
            browsedThenTyped = m_fixture.descriptionEdit()->text();
            m_fixture.descriptionEdit()->selectAll();
            // Select-all followed by typing replaces the long text with the 7 characters of
            // Reports.
            QTest::keyClicks(m_fixture.descriptionEdit(), QStringLiteral("Reports"));
            browsedThenReplaced = m_fixture.descriptionEdit()->text();
            m_fixture.defineButton("btnCancel")->click();
        });
        m_fixture.clickListButton(EntryKind::Folder, "Add");
        QVERIFY(script.ran && !script.leftOpen);
        QCOMPARE(typedDescription, thirtyOne.left(30));
        QCOMPARE(typedName, longPath + longPath);
        QCOMPARE(browsedThenTyped, longPath);
        QCOMPARE(browsedThenReplaced, QStringLiteral("Reports"));

        // The next opening types 30 characters again.
        ModalScript again(m_fixture.defineDialog(), [&] {
            // Sixty-two characters are typed, but only 30 are kept, so the long browsed text
            // earlier does not loosen the limit.
            QTest::keyClicks(m_fixture.descriptionEdit(), thirtyOne + thirtyOne);
            typedDescription = m_fixture.descriptionEdit()->text();
            m_fixture.defineButton("btnCancel")->click();
        });
        m_fixture.clickListButton(EntryKind::Folder, "Add");
        QCOMPARE(typedDescription, thirtyOne.left(30));
    }

    // A proposed description longer than 30 characters (a browsed path, a
    // stored description) can be shortened or replaced by typing, never
    // lengthened; once short, it takes 30 typed characters again.
    void typingIntoALongDescription_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("browsed in add mode") << QStringLiteral("Add");
        QTest::newRow("stored, edit mode") << QStringLiteral("Edit");
    }

    void typingIntoALongDescription()
    {
        QFETCH(QString, operation);
        // The 60-character text serves both as the browsed path in Add mode and as the stored
        // description of row 1 in Edit mode.
        const QString proposed = QStringLiteral("/home/someone/Documents/Projects/2024/Quarterly report 3.ods");
        QCOMPARE(proposed.size(), 60);
        // Row 1 of the file list holds the long description, and Edit opens that row.
        start(EntryKind::File, {QStringLiteral("Short"), proposed});
        m_fixture.list(EntryKind::File)->setCurrentRow(1);
        m_fixture.chooser.path = proposed;
        // 46 characters, so typing it into an empty or short field stops at 30.
        const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ");
        QStringList seen;
        ModalScript script(m_fixture.defineDialog(), [&] {
            QLineEdit *description = m_fixture.descriptionEdit();
            if (operation == QLatin1String("Add"))
                m_fixture.defineButton("btnBrowse")->click();
            seen << description->text();
            // Typing at the end adds nothing to a 60-character text.
            QTest::keyClick(description, Qt::Key_End);
            QTest::keyClicks(description, QStringLiteral("abc"));
            seen << description->text();
            QTest::keyClick(description, Qt::Key_Home);
            // Deleting the first character gives 59 characters, still over 30, so the Z typed
            // after it is refused.
            QTest::keyClick(description, Qt::Key_Delete);
            QTest::keyClicks(description, QStringLiteral("Z"));
            seen << description->text();
            // Select-all then typing replaces the whole text, and only the first 30 alphabet
            // characters are kept.
            QTest::keyClick(description, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(description, alphabet);
            seen << description->text();
            // Undo may restore either earlier long text, so the check below accepts both.
            QTest::keyClick(description, Qt::Key_Z, Qt::ControlModifier);
            seen << description->text();
            QTest::keyClick(description, Qt::Key_End);
            // 35 backspaces from the end bring a 59- or 60-character text down to 24 or 25
            // characters.
            for (int i = 0; i < 35; ++i)
                QTest::keyClick(description, Qt::Key_Backspace);
            QTest::keyClicks(description, alphabet);
            seen << description->text();
            m_fixture.defineButton("btnOk")->click();
        });
        m_fixture.clickListButton(EntryKind::File, operation.toLatin1().constData());
        QVERIFY(script.ran && !script.leftOpen);
        const QString shortened = proposed.mid(1);
        QCOMPARE(seen.size(), 6);
        QCOMPARE(seen.mid(0, 4), (QStringList{proposed, proposed, shortened, alphabet.left(30)}));
        // Undo gives back a long text whole.
        QVERIFY2(seen[4] == shortened || seen[4] == proposed, qPrintable(seen[4]));
        // For example, if undo gave back the 59-character text, kept is 24 and six alphabet
        // characters fill it up to 30. From 60, kept is 25 and five are added.
        const int kept = int(seen[4].size()) - 35;
        QCOMPARE(seen[5], seen[4].left(kept) + alphabet.left(30 - kept));
        // Add stores after the two existing entries in slot 2, while Edit rewrites slot 1.
        QCOMPARE(m_fixture.settings.entries(EntryKind::File)[operation == QLatin1String("Add") ? 2 : 1].Desc,
                 seen.last());
    }

private:
    // A file whose list of kind holds the given descriptions, the other
    // list two entries.
    void start(EntryKind kind, const QStringList &descs)
    {
        // The other list gets O0 and O1, two entries.
        const QStringList others = names(2, QStringLiteral("O"));
        m_fixture.start(kind == EntryKind::Folder ? IniText(Misc, descs, others) : IniText(Misc, others, descs));
        // The list under test shows exactly the given descriptions before the test acts.
        QCOMPARE(m_fixture.items(kind), descs);
    }

    // Fills both fields and presses OK. If the input is refused, the dialog stays open and the
    // caller handles it.
    void define(const QString &name, const QString &description)
    {
        m_fixture.nameEdit()->setText(name);
        m_fixture.descriptionEdit()->setText(description);
        m_fixture.defineButton("btnOk")->click();
    }

    // One fixture is shared by all slots. start replaces its file, and cleanup stops it.
    ConfigWindowFixture m_fixture;
};

// Creates the application object that the widgets need and runs every private slot, with each data
// row in turn.
QTEST_MAIN(TestEntryEditing)
#include "tst_entryediting.moc"
