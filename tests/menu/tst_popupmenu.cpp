/*
 * Tests how BuildPopupMenu and ShowPopupMenu fill a FormMenu through a PopupMenu, and how choices
 * come back out. Items are found by object name, which equals their key. PopupMenu numbers the
 * items, and IndexOfKey, KeyOfIndex and ItemTag map between keys, numbers and stored paths.
 * Entries from Settings appear under the Folders and Files heads as mnuFolder(n) and mnuFile(n),
 * and the effect settings switch icons, bold captions, a button-like highlight and a tiled
 * background. Modal cases press keys or click through ModalScript while the menu runs, and
 * RecordingRunner and ScriptedPresenter collect launched lines and messages.
 */
#include "MenuTestSupport.h"
#include "common/ModalScript.h"
#include "common/PathOverride.h"
#include "common/RecordingRunner.h"
#include "common/ScriptedPresenter.h"

#include "menu/FormMenu.h"
#include "menu/PopupMenu.h"
#include "menu/ShowPopupMenu.h"
#include "menu/TrayMenu.h"
#include "platform/ByteText.h"
#include "resources/Resources.h"

#include <QCursor>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace quillbox::platform;
using namespace quillbox::resources;
using namespace quillbox::ui;
using namespace quillbox::settings;
using namespace quillbox::menu;

namespace {

// What the main menu shows when there are no entries: captions with & before a mnemonic letter,
// and separators as "-".
const QStringList FixedTexts = {QStringLiteral("Folders"),   QStringLiteral("Files"),
                                QStringLiteral("-"),         QStringLiteral("Screen Saver"),
                                QStringLiteral("-"),         QStringLiteral("&Configuration..."),
                                QStringLiteral("&About..."), QStringLiteral("&Hide"),
                                QStringLiteral("-"),         QStringLiteral("E&xit...")};
// Object names of the same items in the same order; they double as the keys PopupMenu uses.
const QStringList FixedKeys = {QStringLiteral("mnuMainFolder"), QStringLiteral("mnuMainFile"),
                               QStringLiteral("mnuSeparator1"), QStringLiteral("mnuScreenSaver"),
                               QStringLiteral("mnuSeparator2"), QStringLiteral("mnuConfiguration"),
                               QStringLiteral("mnuAbout"),      QStringLiteral("mnuHide"),
                               QStringLiteral("mnuSeparator3"), QStringLiteral("mnuExit")};
// The items that run a command instead of opening a list.
const QStringList CommandKeys = {QStringLiteral("mnuScreenSaver"), QStringLiteral("mnuConfiguration"),
                                 QStringLiteral("mnuAbout"), QStringLiteral("mnuHide"), QStringLiteral("mnuExit")};

QAction *action(const FormMenu &form, const QString &key) { return form.mainMenu->findChild<QAction *>(key); }

// Null when the head has no submenu, which is what the tests expect for a head without entries.
QMenu *headMenu(const FormMenu &form, const QString &headKey) { return action(form, headKey)->menu(); }

QImage imageOf(const QIcon &icon)
{
    // Icons are compared as 16x16 images at scale 1, so two icons count as equal when they draw
    // the same picture.
    return icon.pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Presses keys in whichever popup is open at the moment of each key.
void pressInOpenPopup(const QList<Qt::Key> &keys)
{
    // The open popup is looked up again for each key, because Right opens a submenu that then
    // receives the keys that follow.
    for (const Qt::Key key : keys)
        QTest::keyClick(QApplication::activePopupWidget(), key);
}

// Opens the popup with the pointer over item, as on a tray at the screen's
// edge. Returns the item's centre in the popup.
QPoint openUnderPointer(QMenu *popup, QAction *item)
{
    // The menu is opened once only to learn where item sits in it. The pointer is then placed over
    // the item, and the menu is reopened at the same point, so it appears with the pointer already
    // on the item.
    const QPoint menuAt(300, 200);
    popup->popup(menuAt);
    const QPoint onItem = popup->actionGeometry(item).center();
    popup->hide();
    QCursor::setPos(menuAt + onItem);
    popup->popup(menuAt);
    return onItem;
}

// Counts the changes of its items that a menu is told of.
class ItemChangeCounter : public QObject
{
public:
    // The number of ActionChanged events seen; events are counted and always passed on.
    int changes = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ActionChanged)
            ++changes;
        return false;
    }
};

} // namespace

class TestPopupMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void fixedItemsInOrder();
    void entriesUnderTheirHeads_data();
    void entriesUnderTheirHeads();
    void hundredEntries();
    void secondShowingShowsEachEntryOnce();
    void emptyListLeavesAPlainHead();
    void effectsOnlyForExactlyOne_data();
    void effectsOnlyForExactlyOne();
    void iconsByRole();
    void iconsGoneOnceSwitchedOff();
    void backgroundBitmapChoice_data();
    void backgroundBitmapChoice();
    void componentRefusesWhatItCannotDo();
    void mnemonicsChooseFromTheKeyboard_data();
    void mnemonicsChooseFromTheKeyboard();
    void choosingAnEntryLaunchesItBeforeShowReturns_data();
    void choosingAnEntryLaunchesItBeforeShowReturns();
    void choosingAHeadWithoutEntriesRunsNothing();
    void screenSaverItemStartsTheScreenSaver();
    void secondClickOfTheOpeningDoubleClickChoosesNothing();
    void deliberateClicksStillChoose_data();
    void deliberateClicksStillChoose();

private:
    // The platform's double-click time, read once at start and restored before each test, because
    // some tests change it.
    int m_doubleClickInterval = 0;
};

void TestPopupMenu::initTestCase()
{
    m_doubleClickInterval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    QCursor::setPos(200, 150);
}

void TestPopupMenu::init() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(m_doubleClickInterval); }

void TestPopupMenu::fixedItemsInOrder()
{
    FormMenu form;
    PopupMenu popupMenu;
    // MenuSettings() with no entries gives only the fixed items.
    BuildPopupMenu(popupMenu, form, MenuSettings());

    QCOMPARE(form.mainMenu->title(), QStringLiteral("MainMenu"));
    QCOMPARE(ShownTexts(form.mainMenu), FixedTexts);
    QCOMPARE(ObjectNames(form.mainMenu), FixedKeys);
    for (int i = 0; i < FixedKeys.size(); ++i) {
        const QString &key = FixedKeys[i];
        // Every fixed key has an item number that maps back to the same key.
        QCOMPARE(popupMenu.KeyOfIndex(popupMenu.IndexOfKey(key)), key);
        QCOMPARE(action(form, key)->isSeparator() ? QStringLiteral("-") : action(form, key)->text(), FixedTexts[i]);
        QVERIFY(action(form, key)->isVisible());
        QVERIFY(action(form, key)->isEnabled());
        QVERIFY(!action(form, key)->isChecked());
    }
    // The main menu itself also has an item number, under mnuMainMenu.
    QCOMPARE(popupMenu.KeyOfIndex(popupMenu.IndexOfKey(QStringLiteral("mnuMainMenu"))), QStringLiteral("mnuMainMenu"));
    // The form keeps the three separators as members as well.
    QVERIFY(form.separator1->isSeparator() && form.separator2->isSeparator() && form.separator3->isSeparator());
}

void TestPopupMenu::entriesUnderTheirHeads_data()
{
    QTest::addColumn<QList<EntryInSlot>>("folders");
    QTest::addColumn<QList<EntryInSlot>>("files");
    QTest::addColumn<QStringList>("folderKeys");
    QTest::addColumn<QStringList>("folderTexts");
    QTest::addColumn<QStringList>("fileKeys");
    QTest::addColumn<QStringList>("fileTexts");

    // Entry keys carry their slot number in decimal, and entries are listed in slot order whatever
    // order they were given in: slot 5 comes before slot 37.
    QTest::newRow("slots 0 and 2 keep their numbers")
        << QList<EntryInSlot>{{0, QStringLiteral("/"), QStringLiteral("Root")},
                              {2, QStringLiteral("/tmp"), QStringLiteral("Temp")}}
        << QList<EntryInSlot>{} << QStringList{QStringLiteral("mnuFolder(0)"), QStringLiteral("mnuFolder(2)")}
        << QStringList{QStringLiteral("Root"), QStringLiteral("Temp")} << QStringList{} << QStringList{};
    QTest::newRow("file slot 37, decimal without zeros")
        << QList<EntryInSlot>{}
        << QList<EntryInSlot>{{37, QStringLiteral("/usr/bin/env"), QStringLiteral("Env")},
                              {5, QStringLiteral("/etc/hosts"), QStringLiteral("Hosts")}}
        << QStringList{} << QStringList{} << QStringList{QStringLiteral("mnuFile(5)"), QStringLiteral("mnuFile(37)")}
        << QStringList{QStringLiteral("Hosts"), QStringLiteral("Env")};
    // An entry shows only when both its path and its description are non-empty. A single blank
    // counts as text, so slot 2 is listed.
    QTest::newRow("half entries are not listed, blanks count")
        << QList<EntryInSlot>{{0, QStringLiteral("/only/path"), QString()},
                              {1, QString(), QStringLiteral("Only desc")},
                              {2, QStringLiteral(" "), QStringLiteral(" ")}}
        << QList<EntryInSlot>{{0, QString(), QStringLiteral("x")}} << QStringList{QStringLiteral("mnuFolder(2)")}
        << QStringList{QStringLiteral(" ")} << QStringList{} << QStringList{};
    // An & in a description is doubled so it shows as typed instead of marking a mnemonic: "Tom &
    // Jerry" becomes "Tom && Jerry" and "&&" becomes "&&&&". A tab becomes a blank.
    QTest::newRow("caption shown as typed")
        << QList<EntryInSlot>{{0, QStringLiteral("/a"), QStringLiteral("Tom & Jerry")}}
        << QList<EntryInSlot>{{0, QStringLiteral("/b"), QStringLiteral("Ünïcödé ☃ &&")},
                              {1, QStringLiteral("/c"), QStringLiteral("tab\there")}}
        << QStringList{QStringLiteral("mnuFolder(0)")} << QStringList{QStringLiteral("Tom && Jerry")}
        << QStringList{QStringLiteral("mnuFile(0)"), QStringLiteral("mnuFile(1)")}
        << QStringList{QStringLiteral("Ünïcödé ☃ &&&&"), QStringLiteral("tab here")};
    // A description written in an 8-bit code page keeps its bytes in the
    // item and shows the characters they stand for.
    QTest::newRow("bytes that are not UTF-8 shown as Windows-1252")
        << QList<EntryInSlot>{{0, ByteText::decode("/caf\xE9"), ByteText::decode("Caf\xE9 \x80 & \x93Notes\x94")}}
        << QList<EntryInSlot>{} << QStringList{QStringLiteral("mnuFolder(0)")}
        << QStringList{QStringLiteral("Café € && “Notes”")} << QStringList{} << QStringList{};
}

void TestPopupMenu::entriesUnderTheirHeads()
{
    QFETCH(QList<EntryInSlot>, folders);
    QFETCH(QList<EntryInSlot>, files);
    QFETCH(QStringList, folderKeys);
    QFETCH(QStringList, folderTexts);
    QFETCH(QStringList, fileKeys);
    QFETCH(QStringList, fileTexts);

    const Settings settings = MenuSettings(folders, files);
    FormMenu form;
    PopupMenu popupMenu;
    BuildPopupMenu(popupMenu, form, settings);

    const auto check = [&](const QString &headKey, const EntryList &entries, const QStringList &keys,
                           const QStringList &texts) {
        QMenu *menu = headMenu(form, headKey);
        if (keys.isEmpty()) {
            QVERIFY(!menu);
            return;
        }
        QVERIFY(menu);
        QCOMPARE(ObjectNames(menu), keys);
        QCOMPARE(ShownTexts(menu), texts);
        for (const QString &key : keys) {
            // The slot is the number between the parentheses. For mnuFile(37), section gives "37)"
            // and chopping the ")" leaves 37.
            const int slot = key.section(QLatin1Char('('), 1).chopped(1).toInt();
            QCOMPARE(menu->findChild<QAction *>(key)->text(), texts[keys.indexOf(key)]);
            // The tag holds the entry's path, not its description.
            QCOMPARE(popupMenu.ItemTag(key), entries[slot].Path);
            QCOMPARE(popupMenu.KeyOfIndex(popupMenu.IndexOfKey(key)), key);
        }
    };
    check(QStringLiteral("mnuMainFolder"), settings.FolderEntries, folderKeys, folderTexts);
    check(QStringLiteral("mnuMainFile"), settings.FileEntries, fileKeys, fileTexts);
    // The heads keep their places and captions however many entries they hold.
    QCOMPARE(ShownTexts(form.mainMenu), FixedTexts);
}

void TestPopupMenu::hundredEntries()
{
    Settings settings;
    for (int i = 0; i < EntrySlots; ++i) {
        settings.FolderEntries[i] = {QStringLiteral("/folder/%1").arg(i), QStringLiteral("Folder %1").arg(i)};
        settings.FileEntries[i] = {QStringLiteral("/file/%1").arg(i), QStringLiteral("File %1").arg(i)};
    }
    FormMenu form;
    PopupMenu popupMenu;
    BuildPopupMenu(popupMenu, form, settings);

    for (const auto &[head, stem] : {std::pair{"mnuMainFolder", "mnuFolder"}, std::pair{"mnuMainFile", "mnuFile"}}) {
        const QStringList keys = ObjectNames(headMenu(form, QLatin1String(head)));
        // With every slot filled, each head holds 100 keys, numbered from 0 upward in slot order.
        QCOMPARE(keys.size(), 100);
        for (int i = 0; i < EntrySlots; ++i)
            QCOMPARE(keys[i], QStringLiteral("%1(%2)").arg(QLatin1String(stem)).arg(i));
    }
    QCOMPARE(popupMenu.ItemTag(QStringLiteral("mnuFile(99)")), QStringLiteral("/file/99"));
}

void TestPopupMenu::secondShowingShowsEachEntryOnce()
{
    Settings settings =
        MenuSettings({{0, QStringLiteral("/a"), QStringLiteral("A")}, {1, QStringLiteral("/b"), QStringLiteral("B")}},
                     {{0, QStringLiteral("/f"), QStringLiteral("F")}});
    FormMenu form;
    PopupMenu popupMenu;
    BuildPopupMenu(popupMenu, form, settings);
    // The item count before rebuilding, to show that rebuilding with the same entries adds no
    // numbers.
    const int items = NumberedItems(popupMenu);
    // The same entries again leave their menus as they were: nothing for
    // Qt to lay out anew on the way to the screen.
    ItemChangeCounter counter;
    headMenu(form, QStringLiteral("mnuMainFolder"))->installEventFilter(&counter);
    headMenu(form, QStringLiteral("mnuMainFile"))->installEventFilter(&counter);
    BuildPopupMenu(popupMenu, form, settings);
    QCOMPARE(counter.changes, 0);

    QCOMPARE(NumberedItems(popupMenu), items);
    QCOMPARE(ShownTexts(headMenu(form, QStringLiteral("mnuMainFolder"))),
             (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    QCOMPARE(ShownTexts(headMenu(form, QStringLiteral("mnuMainFile"))), QStringList{QStringLiteral("F")});
    QCOMPARE(ShownTexts(form.mainMenu), FixedTexts);

    // The menu shows the lists as they stand now.
    settings.FolderEntries[0] = {};
    // Clearing slot 0 removes its item, while slot 1 keeps its key and takes the new path.
    settings.FolderEntries[1].Path = QStringLiteral("/moved");
    BuildPopupMenu(popupMenu, form, settings);
    QCOMPARE(ObjectNames(headMenu(form, QStringLiteral("mnuMainFolder"))), QStringList{QStringLiteral("mnuFolder(1)")});
    QCOMPARE(popupMenu.ItemTag(QStringLiteral("mnuFolder(1)")), QStringLiteral("/moved"));
    // A removed entry's key no longer has an item number.
    QCOMPARE(popupMenu.IndexOfKey(QStringLiteral("mnuFolder(0)")), -1);

    // Growing again, the entries stand in slot order, each once.
    settings.FolderEntries[0] = {QStringLiteral("/z"), QStringLiteral("Z")};
    settings.FolderEntries[5] = {QStringLiteral("/y"), QStringLiteral("Y")};
    BuildPopupMenu(popupMenu, form, settings);
    QMenu *folders = headMenu(form, QStringLiteral("mnuMainFolder"));
    QCOMPARE(
        ObjectNames(folders),
        (QStringList{QStringLiteral("mnuFolder(0)"), QStringLiteral("mnuFolder(1)"), QStringLiteral("mnuFolder(5)")}));
    QCOMPARE(ShownTexts(folders), (QStringList{QStringLiteral("Z"), QStringLiteral("B"), QStringLiteral("Y")}));
    // findChildren also counts hidden actions, so a count of one shows that slot 1 was not added a
    // second time.
    QCOMPARE(folders->findChildren<QAction *>(QStringLiteral("mnuFolder(1)")).size(), 1);
    // One item more than at first: three folder entries against the two before.
    QCOMPARE(NumberedItems(popupMenu), items + 1);

    // Each shown item reports itself when chosen, and nothing else does.
    QSignalSpy chosen(&popupMenu, &PopupMenu::ItemClick);
    for (QAction *item : folders->actions())
        item->trigger();
    QStringList chosenKeys;
    // ItemClick carries the chosen item's number first. Mapping each number back must give the
    // menu's keys, in order.
    for (const QList<QVariant> &click : std::as_const(chosen))
        chosenKeys.append(popupMenu.KeyOfIndex(click.at(0).toInt()));
    QCOMPARE(chosenKeys, ObjectNames(folders));
}

void TestPopupMenu::emptyListLeavesAPlainHead()
{
    FormMenu form;
    PopupMenu popupMenu;
    BuildPopupMenu(popupMenu, form, MenuSettings({{0, QStringLiteral("/a"), QStringLiteral("A")}}));
    QVERIFY(headMenu(form, QStringLiteral("mnuMainFolder")));

    BuildPopupMenu(popupMenu, form, MenuSettings());
    for (const QString &head : {QStringLiteral("mnuMainFolder"), QStringLiteral("mnuMainFile")}) {
        QAction *item = action(form, head);
        // Emptying the list removes the submenu, while the head stays a plain, visible item of the
        // main menu.
        QVERIFY(!item->menu());
        QVERIFY(item->isVisible());
        QVERIFY(form.mainMenu->actions().contains(item));
    }
}

// An effect is on only for the exact string "1". Blanks, a leading zero, words and the empty
// string all leave it off.
void TestPopupMenu::effectsOnlyForExactlyOne_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("on");
    QTest::newRow("1") << QStringLiteral("1") << true;
    QTest::newRow("0") << QStringLiteral("0") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blank before 1") << QStringLiteral(" 1") << false;
    QTest::newRow("blank after 1") << QStringLiteral("1 ") << false;
    QTest::newRow("yes") << QStringLiteral("yes") << false;
    QTest::newRow("01") << QStringLiteral("01") << false;
}

void TestPopupMenu::effectsOnlyForExactlyOne()
{
    QFETCH(QString, value);
    QFETCH(bool, on);

    Settings settings = MenuSettings({{0, QStringLiteral("/a"), QStringLiteral("A")}},
                                     {{0, QStringLiteral("/f"), QStringLiteral("F")}});
    // All four effects take the same value.
    settings.IconEffect = settings.BoldEffect = settings.ButtonEffect = settings.BackgroundEffect = value;
    FormMenu form;
    PopupMenu popupMenu;
    BuildPopupMenu(popupMenu, form, settings);

    const QStringList items = QStringList{QStringLiteral("mnuMainFolder"), QStringLiteral("mnuMainFile"),
                                          QStringLiteral("mnuFolder(0)"), QStringLiteral("mnuFile(0)")}
        + CommandKeys;
    for (const QString &key : items) {
        QAction *item = form.mainMenu->findChild<QAction *>(key);
        // When the key is not found from the main menu, it is looked for in the submenu of the
        // head chosen by whether the key contains "Folder".
        if (!item)
            item = headMenu(form,
                            key.contains(QLatin1String("Folder")) ? QStringLiteral("mnuMainFolder")
                                                                  : QStringLiteral("mnuMainFile"))
                       ->findChild<QAction *>(key);
        QVERIFY2(item, qPrintable(key));
        QCOMPARE(!item->icon().isNull(), on);
        QCOMPARE(item->font().bold(), on);
    }
    // Separators never get an icon or a bold font, whatever the setting.
    for (QAction *separator : {form.separator1, form.separator2, form.separator3}) {
        QVERIFY(separator->icon().isNull());
        QVERIFY(!separator->font().bold());
    }
    // The button look and the background are checked on the Screen Saver item. With the background
    // on, MenuSettings' number must give picture 1.
    QCOMPARE(ActiveItemIsAButton(form.mainMenu, form.screenSaverItem), on);
    QCOMPARE(ShownBackground(form.mainMenu, form.screenSaverItem), on ? 1 : 0);
}

void TestPopupMenu::iconsByRole()
{
    Settings settings = MenuSettings({{3, QStringLiteral("/a"), QStringLiteral("A")}},
                                     {{4, QStringLiteral("/f"), QStringLiteral("F")}});
    settings.IconEffect = QStringLiteral("1");
    FormMenu form;
    PopupMenu popupMenu;
    BuildPopupMenu(popupMenu, form, settings);

    // Icon numbers by role: both heads share 0, folder entries use 1, file entries 2, and each
    // command has its own from 3 to 7.
    const QList<QPair<QString, int>> expected = {
        {QStringLiteral("mnuMainFolder"), 0},  {QStringLiteral("mnuMainFile"), 0},
        {QStringLiteral("mnuFolder(3)"), 1},   {QStringLiteral("mnuFile(4)"), 2},
        {QStringLiteral("mnuScreenSaver"), 3}, {QStringLiteral("mnuConfiguration"), 4},
        {QStringLiteral("mnuAbout"), 5},       {QStringLiteral("mnuHide"), 6},
        {QStringLiteral("mnuExit"), 7}};
    for (const auto &[key, icon] : expected) {
        const QMenu *under = key.startsWith(QLatin1String("mnuFolder("))
            ? headMenu(form, QStringLiteral("mnuMainFolder"))
            : key.startsWith(QLatin1String("mnuFile(")) ? headMenu(form, QStringLiteral("mnuMainFile"))
                                                        : form.mainMenu;
        const QAction *item = under->findChild<QAction *>(key);
        QVERIFY2(item, qPrintable(key));
        QCOMPARE(imageOf(item->icon()), imageOf(MenuIcon(icon)));
    }
}

void TestPopupMenu::iconsGoneOnceSwitchedOff()
{
    Settings settings;
    settings.IconEffect = QStringLiteral("1");
    FormMenu form;
    PopupMenu popupMenu;
    BuildPopupMenu(popupMenu, form, settings);
    QVERIFY(!form.screenSaverItem->icon().isNull());

    // A rebuild with the effect off clears icons already set on existing items, not only on new
    // ones.
    settings.IconEffect = QStringLiteral("0");
    BuildPopupMenu(popupMenu, form, settings);
    for (const QString &key : CommandKeys + QStringList{QStringLiteral("mnuMainFolder")}) {
        QVERIFY(action(form, key)->icon().isNull());
    }
}

void TestPopupMenu::backgroundBitmapChoice_data()
{
    // Only "2" and "3" choose another picture. Any other value, whether empty, out of range,
    // zero-padded or with a blank, falls back to picture 1.
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("bitmap");
    QTest::newRow("1") << QStringLiteral("1") << 1;
    QTest::newRow("empty") << QString() << 1;
    QTest::newRow("4") << QStringLiteral("4") << 1;
    QTest::newRow("02") << QStringLiteral("02") << 1;
    QTest::newRow("blank 3") << QStringLiteral(" 3") << 1;
    QTest::newRow("2") << QStringLiteral("2") << 2;
    QTest::newRow("3") << QStringLiteral("3") << 3;
}

void TestPopupMenu::backgroundBitmapChoice()
{
    QFETCH(QString, number);
    QFETCH(int, bitmap);

    Settings settings;
    settings.BackgroundEffect = QStringLiteral("1");
    settings.BackgroundNumber = number;
    FormMenu form;
    PopupMenu popupMenu;
    BuildPopupMenu(popupMenu, form, settings);
    QCOMPARE(ShownBackground(form.mainMenu, form.exitItem), bitmap);

    settings.BackgroundEffect = QStringLiteral("0");
    // A rebuild with the effect off removes the background again.
    BuildPopupMenu(popupMenu, form, settings);
    QCOMPARE(ShownBackground(form.mainMenu, form.exitItem), 0);
}

void TestPopupMenu::componentRefusesWhatItCannotDo()
{
    FormMenu form;
    PopupMenu popupMenu;
    // AttachForm alone numbers the fixed items and adds no entries.
    popupMenu.AttachForm(form);
    const int items = NumberedItems(popupMenu);
    const int head = popupMenu.IndexOfKey(QStringLiteral("mnuMainFolder"));

    // Unknown keys and numbers give -1 or an empty string, and the setters accept them without
    // changing anything.
    QCOMPARE(popupMenu.IndexOfKey(QStringLiteral("nothing")), -1);
    QCOMPARE(popupMenu.KeyOfIndex(-1), QString());
    QCOMPARE(popupMenu.KeyOfIndex(items), QString());
    QCOMPARE(popupMenu.ItemTag(QStringLiteral("nothing")), QString());
    popupMenu.ClearChildren(QStringLiteral("nothing"));
    popupMenu.ItemBold(QStringLiteral("nothing"), true);
    popupMenu.ItemIconIndex(QStringLiteral("nothing"), 1);
    // AddChild needs a parent number among the numbered items. -1 and the first number past the
    // end are refused with -1, add nothing and create no submenu.
    QCOMPARE(popupMenu.AddChild(QStringLiteral("x"), QStringLiteral("k"), QString(), -1), -1);
    QCOMPARE(popupMenu.AddChild(QStringLiteral("x"), QStringLiteral("k"), QString(), items), -1);
    QCOMPARE(NumberedItems(popupMenu), items);
    QVERIFY(!headMenu(form, QStringLiteral("mnuMainFolder")));

    // A valid parent gets the new item's number back, and the head gains a submenu for it.
    const int added = popupMenu.AddChild(QStringLiteral("x"), QStringLiteral("k"), QStringLiteral("t"), head);
    QCOMPARE(added, popupMenu.IndexOfKey(QStringLiteral("k")));
    // A key already in use is refused, so the head keeps a single item.
    QCOMPARE(popupMenu.AddChild(QStringLiteral("y"), QStringLiteral("k"), QString(), head), -1);
    QCOMPARE(ShownTexts(headMenu(form, QStringLiteral("mnuMainFolder"))), QStringList{QStringLiteral("x")});

    // An icon number beyond the list shows no icon, until the list is long
    // enough.
    popupMenu.Icons({MenuIcon(0)});
    popupMenu.ItemIconIndex(QStringLiteral("k"), 5);
    QAction *k = headMenu(form, QStringLiteral("mnuMainFolder"))->actions().first();
    QVERIFY(k->icon().isNull());
    QList<QIcon> icons;
    for (int i = 0; i < MenuIconCount; ++i)
        icons.append(MenuIcon(i));
    // Replacing the list applies the stored index 5 to the existing item without setting it again.
    popupMenu.Icons(icons);
    QCOMPARE(imageOf(k->icon()), imageOf(MenuIcon(5)));

    // Attaching again keeps the added items.
    popupMenu.AttachForm(form);
    QCOMPARE(popupMenu.ItemTag(QStringLiteral("k")), QStringLiteral("t"));
    QCOMPARE(NumberedItems(popupMenu), items + 1);
}

void TestPopupMenu::mnemonicsChooseFromTheKeyboard_data()
{
    // The letter after & in each command's caption chooses that command when typed in the open
    // menu.
    QTest::addColumn<char>("letter");
    QTest::addColumn<QString>("key");
    QTest::newRow("C") << 'c' << QStringLiteral("mnuConfiguration");
    QTest::newRow("A") << 'a' << QStringLiteral("mnuAbout");
    QTest::newRow("H") << 'h' << QStringLiteral("mnuHide");
    QTest::newRow("X") << 'x' << QStringLiteral("mnuExit");
}

void TestPopupMenu::mnemonicsChooseFromTheKeyboard()
{
    QFETCH(char, letter);
    QFETCH(QString, key);

    FormMenu form;
    PopupMenu popupMenu;
    QSignalSpy chosen(action(form, key), &QAction::triggered);
    QSignalSpy clicks(&popupMenu, &PopupMenu::ItemClick);
    // ModalScript types the letter into the open main menu while ShowPopupMenu is still running.
    ModalScript script(form.mainMenu, [&] { QTest::keyClick(QApplication::activePopupWidget(), letter); });
    ShowPopupMenu(popupMenu, form, MenuSettings());

    // Choosing fires the action once and reports a single ItemClick whose number maps back to the
    // same key.
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(popupMenu.KeyOfIndex(clicks.first().first().toInt()), key);
}

void TestPopupMenu::choosingAnEntryLaunchesItBeforeShowReturns_data()
{
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<QString>("line");
    // Down: Folders; Down Down: Files; Right opens the head at its first entry.
    QTest::newRow("folder") << QList<Qt::Key>{Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return}
                            << QStringLiteral("explorer.exe /n,/e,\"/srv/My Files\"");
    QTest::newRow("file") << QList<Qt::Key>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Return}
                          << QStringLiteral("rundll32.exe url.dll,FileProtocolHandler /home/u/notes v2.txt");
}

void TestPopupMenu::choosingAnEntryLaunchesItBeforeShowReturns()
{
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(QString, line);

    RecordingRunner runner;
    TrayMenu menu;
    // Folder slot 2 is reached by one Down from slot 0 in the submenu. File slot 7 is the only
    // file entry, so Right lands on it.
    const Settings settings = MenuSettings({{0, QStringLiteral("/"), QStringLiteral("Root")},
                                            {2, QStringLiteral("/srv/My Files"), QStringLiteral("Mine")}},
                                           {{7, QStringLiteral("/home/u/notes v2.txt"), QStringLiteral("Notes")}});
    ModalScript script(menu.form().mainMenu, [&] { pressInOpenPopup(keys); });
    ShowPopupMenu(menu.popup(), menu.form(), settings);

    // The line is recorded with a maximized window by the time ShowPopupMenu returns, and no popup
    // is left open.
    QCOMPARE(runner.lines, (QList<QPair<QString, int>>{{line, Runner::Maximized}}));
    QVERIFY(!QApplication::activePopupWidget());
}

void TestPopupMenu::choosingAHeadWithoutEntriesRunsNothing()
{
    RecordingRunner runner;
    TrayMenu menu;
    QSignalSpy clicks(&menu.popup(), &PopupMenu::ItemClick);
    // With no entries, Return on the Folders head still reports an ItemClick for the head, but
    // nothing is launched.
    ModalScript script(menu.form().mainMenu, [&] { pressInOpenPopup({Qt::Key_Down, Qt::Key_Return}); });
    ShowPopupMenu(menu.popup(), menu.form(), MenuSettings());

    QCOMPARE(clicks.count(), 1);
    QCOMPARE(menu.popup().KeyOfIndex(clicks.first().first().toInt()), QStringLiteral("mnuMainFolder"));
    QVERIFY(runner.lines.isEmpty());
}

void TestPopupMenu::screenSaverItemStartsTheScreenSaver()
{
    QTemporaryDir withoutSaver;
    // The empty folder as the whole PATH leaves no saver, so clicking the item must show the
    // message and run nothing.
    const PathOverride path(withoutSaver.path(), PathOverride::Only);
    RecordingRunner runner;
    ScriptedPresenter presenter;
    TrayMenu menu;
    ModalScript script(menu.form().mainMenu, [&] {
        QMenu *popup = menu.form().mainMenu;
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(menu.form().screenSaverItem).center());
    });
    ShowPopupMenu(menu.popup(), menu.form(), MenuSettings());

    QVERIFY(runner.lines.isEmpty());
    QCOMPARE(presenter.shown, (QList<ShownMessage>{{QStringLiteral("No screen saver installed !"), Exclamation}}));
}

void TestPopupMenu::secondClickOfTheOpeningDoubleClickChoosesNothing()
{
    // A minute-long interval makes sure the press and the double-click below fall within one
    // double-click time.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(60000);
    FormMenu form;
    PopupMenu popupMenu;
    BuildPopupMenu(popupMenu, form, MenuSettings());
    QSignalSpy exits(form.exitItem, &QAction::triggered);
    QMenu *popup = form.mainMenu;
    // The pointer is already on Exit when the menu appears, as if the double-click that opened it
    // happened there.
    const QPoint onExit = openUnderPointer(popup, form.exitItem);

    // What Qt delivers for the second click of a double-click.
    QTest::mousePress(popup, Qt::LeftButton, {}, onExit);
    // The double-click event arrives two pixels off, still over Exit. The menu must neither
    // trigger Exit nor close.
    QTest::mouseDClick(popup, Qt::LeftButton, {}, onExit + QPoint(2, 1));
    QTest::mouseRelease(popup, Qt::LeftButton, {}, onExit + QPoint(2, 1));

    QCOMPARE(exits.count(), 0);
    QVERIFY(popup->isVisible());
    popup->hide();
}

void TestPopupMenu::deliberateClicksStillChoose_data()
{
    QTest::addColumn<int>("doubleClickInterval");
    QTest::addColumn<QString>("key");
    // With a long interval, a click on an item other than the one under the pointer at opening
    // still chooses. On the opening item, a click chooses once the double-click time, here zero,
    // has passed.
    QTest::newRow("elsewhere at once") << 60000 << QStringLiteral("mnuAbout");
    QTest::newRow("where it opened, after the double-click time") << 0 << QStringLiteral("mnuExit");
}

void TestPopupMenu::deliberateClicksStillChoose()
{
    QFETCH(int, doubleClickInterval);
    QFETCH(QString, key);

    QGuiApplication::styleHints()->setMouseDoubleClickInterval(doubleClickInterval);
    FormMenu form;
    PopupMenu popupMenu;
    BuildPopupMenu(popupMenu, form, MenuSettings());
    QSignalSpy chosen(action(form, key), &QAction::triggered);
    QMenu *popup = form.mainMenu;
    openUnderPointer(popup, form.exitItem);

    const QPoint onItem = popup->actionGeometry(action(form, key)).center();
    QCursor::setPos(popup->mapToGlobal(onItem) + QPoint(20, 0)); // the pointer moved before the click
    QTest::mouseClick(popup, Qt::LeftButton, {}, onItem);
    // The click triggers the item exactly once and closes the menu.
    QCOMPARE(chosen.count(), 1);
    QVERIFY(!popup->isVisible());
}

QTEST_MAIN(TestPopupMenu)
#include "tst_popupmenu.moc"
