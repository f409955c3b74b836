// The configuration window and the definition dialog as windows: their
// controls, captions, tabs, tab order, and the rule that only their own OK
// and Cancel buttons close them.

#include "ConfigTestSupport.h"
#include "common/IniFixture.h"
#include "common/ScreenshotsOnly.h"
#include "common/ScriptedPresenter.h"

#include "config/ConfigWindow.h"
#include "resources/Resources.h"
#include "ui/AppTitle.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <optional>

using namespace quillbox::resources;
using namespace quillbox::ui;
using namespace quillbox::settings;
using namespace quillbox::config;

namespace {

// The file every test starts from: three folders and two files, with known counts; every
// confirmation and effect option is set, and SaveConfirmation=0 lets OK save without asking.
const QByteArray SomeSettings = "[Misc]\n"
                                "DeleteConfirmation=1\nSaveConfirmation=0\nExitConfirmation=1\nIconEffect=1\n"
                                "BoldEffect=0\nButtonEffect=2\nBackgroundEffect=1\nBackgroundNumber=2\n"
                                "[Folders]\n"
                                "Folder0Path=/\nFolder0Desc=Windows\n"
                                "Folder1Path=/tmp\nFolder1Desc=Temp\n"
                                "Folder2Path=/home/someone/Documents/Letters\nFolder2Desc=Letters\n"
                                "[Files]\n"
                                "File0Path=Regedit.exe\nFile0Desc=Regedit\n"
                                "File1Path=Telnet.exe\nFile1Desc=Telnet\n";

// Rows of the window's design: where a control sits, in twips from the
// window's client corner.
struct Placement
{
    // The objectName the control is found by.
    const char *name;
    // Checked with inherits, so a subclass also passes.
    const char *className;
    // The text a control shows, with & before its access key letter; empty for controls without a
    // caption.
    const char *caption;
    // The tab that must be current for the control to be visible; 0 on the dialog, which has no
    // tabs.
    int tab;
    // Twips, 15 to a pixel at 96 dpi; the data function divides each value by 15.
    int left, top, width, height;
};

// Every named control of the configuration window, tab widget and buttons first, then the controls
// of each tab.
const Placement MainWindowPlacements[] = {
    {"tabConfigure", "QTabWidget", "", 0, 75, 75, 5760, 3255},
    {"btnOk", "QPushButton", "&Ok", 0, 3450, 3450, 1140, 315},
    {"btnCancel", "QPushButton", "&Cancel", 0, 4725, 3450, 1065, 315},
    {"frmFolders", "QGroupBox", "Defined folder(s)", 0, 225, 525, 5415, 2640},
    {"lstFolders", "QListWidget", "", 0, 375, 750, 5115, 1815},
    {"btnFolderAdd", "QPushButton", "&Add...", 0, 375, 2700, 1140, 315},
    {"btnFolderEdit", "QPushButton", "&Edit...", 0, 1650, 2700, 1140, 315},
    {"btnFolderDelete", "QPushButton", "&Delete...", 0, 2925, 2700, 1140, 315},
    {"frmFiles", "QGroupBox", "Defined file(s)", 1, 225, 525, 5415, 2640},
    {"lstFiles", "QListWidget", "", 1, 375, 750, 5115, 1815},
    {"btnFileAdd", "QPushButton", "&Add...", 1, 375, 2700, 1140, 315},
    {"btnFileEdit", "QPushButton", "&Edit...", 1, 1650, 2700, 1140, 315},
    {"btnFileDelete", "QPushButton", "&Delete...", 1, 2925, 2700, 1140, 315},
    {"frmConfirmation", "QGroupBox", "Confirm", 2, 225, 525, 5415, 690},
    // Some check boxes are wider, or a little further right, than first
    // designed, so that their captions are whole in the desktop's font.
    {"chkDelete", "QCheckBox", "&Delete item from list", 2, 375, 825, 1845, 240},
    {"chkSave", "QCheckBox", "&Save configuration", 2, 2325, 825, 1710, 240},
    {"chkExit", "QCheckBox", "&Exit application", 2, 4155, 825, 1455, 240},
    {"frmEffects", "QGroupBox", "Effects", 2, 225, 1275, 5415, 1065},
    {"chkIcon", "QCheckBox", "Show icons", 2, 375, 1575, 1140, 240},
    {"chkBold", "QCheckBox", "Show bold font", 2, 1950, 1575, 1440, 240},
    {"chkButton", "QCheckBox", "Button select style", 2, 3825, 1575, 1710, 240},
    {"chkBackgrnd", "QCheckBox", "Background bitmap:", 2, 375, 1950, 1845, 240},
    {"optBackgrd1", "QRadioButton", "", 2, 2250, 1950, 240, 240},
    {"picBackgrd1", "QLabel", "", 2, 2550, 1950, 645, 240},
    {"optBackgrd2", "QRadioButton", "", 2, 3375, 1950, 240, 240},
    {"picBackgrd2", "QLabel", "", 2, 3675, 1950, 645, 240},
    {"optBackgrd3", "QRadioButton", "", 2, 4500, 1950, 240, 240},
    {"picBackgrd3", "QLabel", "", 2, 4800, 1950, 645, 240},
    {"frmSession", "QGroupBox", "Session", 2, 225, 2400, 5415, 615},
    {"chkAutostart", "QCheckBox", "Start &with the desktop", 2, 375, 2700, 2500, 240},
};

// The definition dialog's controls; setting the main window's tab to 0 for these rows leaves the
// dialog alone.
const Placement DefineDialogPlacements[] = {
    {"lblName", "QLabel", "Name:", 0, 75, 150, 540, 240},
    // The text boxes begin a little further right than first designed, to
    // leave room for the wider caption of the description.
    {"txtName", "QLineEdit", "", 0, 1050, 75, 3765, 315},
    {"btnBrowse", "QPushButton", "&Browse...", 0, 4950, 75, 1140, 315},
    {"lblDescription", "QLabel", "Description:", 0, 75, 600, 900, 240},
    {"txtDescription", "QLineEdit", "", 0, 1050, 525, 5040, 315},
    {"btnOk", "QPushButton", "&Ok", 0, 3675, 975, 1140, 315},
    {"btnCancel", "QPushButton", "&Cancel", 0, 4950, 975, 1140, 315},
};

// A button's, check box's or radio button's text, a label's text, or a group box's title; empty
// for lists, line edits and tab widgets.
QString captionOf(QWidget *control)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *frame = qobject_cast<QGroupBox *>(control))
        return frame->title();
    return QString();
}

// How much of a caption's width its control leaves out; 0 when it is whole.
int clippedWidth(QWidget *control)
{
    const QString caption = captionOf(control);
    if (caption.isEmpty())
        return 0;
    // The caption's width as drawn: with TextShowMnemonic the & is not counted as a character.
    const int textWidth = control->fontMetrics().size(Qt::TextShowMnemonic, caption).width();
    // The whole control by default; narrowed below for each kind of control.
    int room = control->width();
    // Check boxes and radio buttons use the style's contents rect, the space to the right of the
    // indicator.
    if (auto *box = qobject_cast<QAbstractButton *>(control); box && !qobject_cast<QPushButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(control);
        const QStyle::SubElement contents =
            qobject_cast<QCheckBox *>(control) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
        room = control->style()->subElementRect(contents, &option, control).width();
    } else if (qobject_cast<QPushButton *>(control)) {
        // Push buttons lose the style's button margin on both sides.
        room -= 2 * control->style()->pixelMetric(QStyle::PM_ButtonMargin);
    } else if (qobject_cast<QGroupBox *>(control)) {
        // A group box title gets an average character's width taken off on each side.
        room -= 2 * control->fontMetrics().averageCharWidth();
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        // A label's room is its contents rect, inside any frame or margin.
        room = label->contentsRect().width();
    }
    // E.g. a caption 130 pixels wide in 122 pixels of room gives 8; a caption that fits gives 0.
    return qMax(0, textWidth - room);
}

QString screenshotDirectory()
{
    // QUILLBOX_TEST_BINARY_DIR when it is set, the working folder otherwise, with /screenshots
    // added and made if missing.
    const QString directory =
        qEnvironmentVariable("QUILLBOX_TEST_BINARY_DIR", QDir::currentPath()) + QStringLiteral("/screenshots");
    QDir().mkpath(directory);
    return directory;
}

// The objectNames met by pressing Tab from first, until the chain comes
// back to it. A tab widget stands for its tab bar and the bar's buttons.
QStringList focusChain(QWidget *first)
{
    QStringList names;
    QWidget *widget = first;
    do {
        // The bar and its children, e.g. scroll buttons, are skipped, so the tab widget is listed
        // once by its own name.
        const bool inTabBar = qobject_cast<QTabBar *>(widget) || qobject_cast<QTabBar *>(widget->parentWidget());
        // Only stops that Tab reaches and that carry a name; unnamed helper widgets are left out.
        if ((widget->focusPolicy() & Qt::TabFocus) && !widget->objectName().isEmpty() && !inTabBar)
            names.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != first && names.size() < 100);
    return names;
}

} // namespace

// init builds a new window from SomeSettings before every test, so no test sees another's changes.
// Most tests open a window through ShowConfiguration or the Add button and drive it from a
// ModalScript. The definition dialog is reached as a child of the configuration window.
class TestConfigWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_ini = std::make_unique<IniFixture>();
        m_ini->write(SomeSettings);
        m_settings = Settings();
        m_window = std::make_unique<ConfigWindow>(m_settings);
        // Fills the controls from the file as a start would.
        m_window->reloadFromFile();
        // The dialog is a child of the window, so it is found by name and goes when the window
        // goes.
        m_defineDialog = m_window->findChild<QDialog *>(QStringLiteral("frmDefine"));
        QVERIFY(m_defineDialog);
    }

    void cleanup()
    {
        // The window is released before the ini file it was loaded from.
        m_window.reset();
        m_ini.reset();
    }

    void windowsAreFixedAndTitled_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QSize>("clientSize");
        QTest::newRow("frmMain") << QStringLiteral("frmMain") << QSize(395, 258);
        QTest::newRow("frmDefine") << QStringLiteral("frmDefine") << QSize(413, 94);
    }

    void windowsAreFixedAndTitled()
    {
        QFETCH(QString, window);
        QFETCH(QSize, clientSize);
        QWidget *w = windowNamed(window);
        QCOMPARE(w->windowTitle(), AppTitle);
        QVERIFY(!w->windowIcon().isNull());
        // Equal minimum and maximum sizes make the window unresizable at exactly the designed
        // client size.
        QCOMPARE(w->minimumSize(), clientSize);
        QCOMPARE(w->maximumSize(), clientSize);
        const Qt::WindowFlags flags = w->windowFlags();
        // The title bar offers no close, minimize or maximize button.
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // No default or auto-default button, so Enter in a text box presses nothing;
        // enterPressesOnlyTheFocusedButton relies on this.
        for (QPushButton *button : w->findChildren<QPushButton *>()) {
            QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
        }
    }

    void controlsAreWhereDesigned_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QRect>("rect");
        // One row per control, named by window and control; e.g. btnOk's 3450, 3450, 1140, 315
        // twips become QRect(230, 230, 76, 21).
        const auto addRows = [](const char *window, const auto &placements) {
            for (const Placement &p : placements) {
                QTest::addRow("%s %s", window, p.name)
                    << QString::fromLatin1(window) << QString::fromLatin1(p.name) << QString::fromLatin1(p.className)
                    << QString::fromLatin1(p.caption) << p.tab
                    << QRect(p.left / 15, p.top / 15, p.width / 15, p.height / 15);
            }
        };
        addRows("frmMain", MainWindowPlacements);
        addRows("frmDefine", DefineDialogPlacements);
    }

    void controlsAreWhereDesigned()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, caption);
        QFETCH(int, tab);
        QFETCH(QRect, rect);
        QWidget *w = windowNamed(window);
        // Brings the control's tab to the front; the dialog rows set tab 0, which does not touch
        // the dialog.
        Find<QTabWidget>(m_window.get(), "tabConfigure")->setCurrentIndex(tab);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));

        QWidget *control = w->findChild<QWidget *>(name);
        QVERIFY(control);
        // The control's top-level window is this one, not the other window that shares its parent
        // chain.
        QVERIFY(control->window() == w);
        // On failure the message names the control's actual class.
        QVERIFY2(control->inherits(className.toLatin1().constData()), control->metaObject()->className());
        QCOMPARE(captionOf(control), caption);
        // QTRY polls while events run, since the visibility may follow the tab switch only after
        // they are processed.
        QTRY_VERIFY(control->isVisible());
        // Measured from the window's client corner, the same origin as the twips.
        QCOMPARE(QRect(control->mapTo(w, QPoint()), control->size()), rect);
        // The caption must fit in the desktop's font as well as in the designed one.
        QCOMPARE(clippedWidth(control), 0);
        w->hide();
    }

    // A frame's top border runs through its caption, above every control
    // placed in the frame, as the layouts were designed.
    void frameBordersRunAboveTheirControls_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<int>("tab");
        QTest::newRow("frmFolders") << QStringLiteral("frmFolders") << 0;
        QTest::newRow("frmFiles") << QStringLiteral("frmFiles") << 1;
        QTest::newRow("frmConfirmation") << QStringLiteral("frmConfirmation") << 2;
        QTest::newRow("frmEffects") << QStringLiteral("frmEffects") << 2;
        QTest::newRow("frmSession") << QStringLiteral("frmSession") << 2;
    }

    void frameBordersRunAboveTheirControls()
    {
        QFETCH(QString, frame);
        QFETCH(int, tab);
        Find<QTabWidget>(m_window.get(), "tabConfigure")->setCurrentIndex(tab);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        auto *box = m_window->findChild<QGroupBox *>(frame);
        QVERIFY(box);
        const QImage shot = m_window->grab().toImage();
        // Down a column right of the caption: the first row that differs
        // from the background above the frame is its border.
        const QPoint corner = box->mapTo(m_window.get(), QPoint());
        // 20 pixels in from the frame's right edge: inside the frame, clear of its side border.
        const int x = corner.x() + box->width() - 20;
        // The colour of the frame's top row, taken as the background that the border is searched
        // against.
        const QRgb background = shot.pixel(x, corner.y());
        int border = -1;
        for (int y = 0; y < box->height() && border < 0; ++y) {
            // A grey difference of more than 24 levels counts as the border, so faint shading is
            // ignored.
            if (qAbs(qGray(shot.pixel(x, corner.y() + y)) - qGray(background)) > 24)
                border = y;
        }
        // The border lies below the frame's top, yet within one text line of it, i.e. through the
        // caption.
        QVERIFY(border > 0);
        QVERIFY(border < box->fontMetrics().height());
        // Every direct child starts at least two pixels below the border row.
        for (QWidget *control : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            QVERIFY2(control->y() > border + 1, qPrintable(control->objectName()));
        m_window->hide();
    }

    void windowsOpenCentred()
    {
        QPoint mainCentre;
        QPoint defineCentre;
        // Set up before the main script so that it is already waiting when btnFolderAdd opens the
        // dialog from inside that script.
        ModalScript define(m_defineDialog, [&] {
            defineCentre = m_defineDialog->frameGeometry().center();
            Find<QPushButton>(m_defineDialog, "btnCancel")->click();
        });
        ModalScript main(m_window.get(), [&] {
            mainCentre = m_window->frameGeometry().center();
            Find<QPushButton>(m_window.get(), "btnFolderAdd")->click();
            // Reached only after the dialog has closed, because the Add click runs the dialog to
            // its end.
            Find<QPushButton>(m_window.get(), "btnCancel")->click();
        });
        m_window->ShowConfiguration();
        QVERIFY(main.ran && define.ran);
        const QPoint screenCentre = m_window->screen()->availableGeometry().center();
        // Within 2 pixels, as a Manhattan distance, of the centre of the screen's available area,
        // which leaves room for rounding odd sizes.
        QVERIFY((mainCentre - screenCentre).manhattanLength() <= 2);
        QVERIFY((defineCentre - screenCentre).manhattanLength() <= 2);
    }

    void tabsAreFoldersFilesMisc()
    {
        auto *tabs = Find<QTabWidget>(m_window.get(), "tabConfigure");
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("&Folders"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("F&iles"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("&Misc"));
    }

    void showConfigurationOpensOnFoldersWithTheFocusOnTheTabs_data()
    {
        QTest::addColumn<int>("lastTab");
        QTest::newRow("after Folders") << 0;
        QTest::newRow("after Files") << 1;
        QTest::newRow("after Misc") << 2;
    }

    void showConfigurationOpensOnFoldersWithTheFocusOnTheTabs()
    {
        QFETCH(int, lastTab);
        auto *tabs = Find<QTabWidget>(m_window.get(), "tabConfigure");
        // Leaves the window as if it had last been closed on another tab with OK focused.
        tabs->setCurrentIndex(lastTab);
        // Where the focus was when the window last closed.
        Find<QPushButton>(m_window.get(), "btnOk")->setFocus();
        int shownTab = -1;
        bool modal = false;
        QWidget *focused = nullptr;
        ModalScript script(m_window.get(), [&] {
            shownTab = tabs->currentIndex();
            // Either a modal dialog or the application's active modal widget counts as modal.
            modal = m_window->isModal() || QApplication::activeModalWidget() == m_window.get();
            focused = m_window->focusWidget();
            Find<QPushButton>(m_window.get(), "btnCancel")->click();
        });
        m_window->ShowConfiguration();
        QVERIFY(script.ran);
        QCOMPARE(shownTab, 0);
        // The focus starts on the tabs, as on the first opening.
        QCOMPARE(focused, tabs->tabBar());
        QVERIFY(modal);
        QVERIFY(!m_window->isVisible());
    }

    void tabOrder_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("order");
        // The radio buttons each appear, because focusChain lists every widget that takes Tab
        // focus.
        QTest::newRow("frmMain") << QStringLiteral("frmMain") << QStringLiteral("tabConfigure")
                                 << QStringList{QStringLiteral("tabConfigure"),    QStringLiteral("lstFolders"),
                                                QStringLiteral("btnFolderAdd"),    QStringLiteral("btnFolderEdit"),
                                                QStringLiteral("btnFolderDelete"), QStringLiteral("lstFiles"),
                                                QStringLiteral("btnFileAdd"),      QStringLiteral("btnFileEdit"),
                                                QStringLiteral("btnFileDelete"),   QStringLiteral("chkDelete"),
                                                QStringLiteral("chkSave"),         QStringLiteral("chkExit"),
                                                QStringLiteral("chkIcon"),         QStringLiteral("chkBold"),
                                                QStringLiteral("chkButton"),       QStringLiteral("chkBackgrnd"),
                                                QStringLiteral("optBackgrd1"),     QStringLiteral("optBackgrd2"),
                                                QStringLiteral("optBackgrd3"),     QStringLiteral("chkAutostart"),
                                                QStringLiteral("btnOk"),           QStringLiteral("btnCancel")};
        QTest::newRow("frmDefine") << QStringLiteral("frmDefine") << QStringLiteral("txtName")
                                   << QStringList{QStringLiteral("txtName"), QStringLiteral("btnBrowse"),
                                                  QStringLiteral("txtDescription"), QStringLiteral("btnOk"),
                                                  QStringLiteral("btnCancel")};
    }

    void tabOrder()
    {
        QFETCH(QString, window);
        QFETCH(QString, first);
        QFETCH(QStringList, order);
        QWidget *w = windowNamed(window);
        QWidget *start = w->findChild<QWidget *>(first);
        QVERIFY(start);
        QStringList chain = focusChain(start);
        // Only the window's own controls: frmDefine's sit in frmMain's chain.
        chain.erase(std::remove_if(chain.begin(), chain.end(),
                                   [w](const QString &name) {
                                       // Drops names that this window has no child for, or whose
                                       // child belongs to another top-level window.
                                       return !w->findChild<QWidget *>(name)
                                           || w->findChild<QWidget *>(name)->window() != w;
                                   }),
                    chain.end());
        QCOMPARE(chain, order);
    }

    void tabKeyWalksTheDialog()
    {
        QStringList visited;
        ModalScript script(m_defineDialog, [&] {
            // Keys go to the focus widget of the active window, so the dialog must be active
            // first.
            m_defineDialog->activateWindow();
            QTRY_VERIFY(m_defineDialog->isActiveWindow());
            // Six stops for five controls: the last must wrap round to txtName.
            for (int i = 0; i < 6; ++i) {
                QWidget *focus = QApplication::focusWidget();
                visited.append(focus ? focus->objectName() : QStringLiteral("none"));
                // With no focus the key goes to the dialog, and "none" in the list shows where the
                // walk broke.
                QTest::keyClick(focus ? focus : m_defineDialog, Qt::Key_Tab);
            }
            Find<QPushButton>(m_defineDialog, "btnCancel")->click();
        });
        // Add opens the dialog, which the script then drives.
        Find<QPushButton>(m_window.get(), "btnFolderAdd")->click();
        QVERIFY(script.ran);
        QCOMPARE(visited,
                 (QStringList{QStringLiteral("txtName"), QStringLiteral("btnBrowse"), QStringLiteral("txtDescription"),
                              QStringLiteral("btnOk"), QStringLiteral("btnCancel"), QStringLiteral("txtName")}));
    }

    // Esc, Enter and the close request (title bar, Alt+F4) leave the window
    // open; its OK or Cancel closes it.
    void onlyOkAndCancelClose_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("keyTarget");
        QTest::addColumn<QString>("closer");
        for (const char *closer : {"btnOk", "btnCancel"}) {
            QTest::addRow("frmMain %s", closer)
                << QStringLiteral("frmMain") << QStringLiteral("lstFolders") << QString::fromLatin1(closer);
            QTest::addRow("frmDefine %s", closer)
                << QStringLiteral("frmDefine") << QStringLiteral("txtDescription") << QString::fromLatin1(closer);
        }
    }

    void onlyOkAndCancelClose()
    {
        QFETCH(QString, window);
        QFETCH(QString, keyTarget);
        QFETCH(QString, closer);
        // Any message box would be recorded here, and the check below wants none.
        ScriptedPresenter presenter;
        QWidget *w = windowNamed(window);
        const QByteArray before = m_ini->bytes();
        bool stayedOpen = false;
        bool closeRefused = false;
        // Both windows are QDialogs, as ModalScript takes.
        ModalScript script(static_cast<QDialog *>(w), [&] {
            auto *target = w->findChild<QWidget *>(keyTarget);
            // A filled-in entry, so that the dialog's OK adds it and the folder list grows from 3
            // to 4.
            Find<QLineEdit>(m_defineDialog, "txtName")->setText(QStringLiteral("/srv"));
            Find<QLineEdit>(m_defineDialog, "txtDescription")->setText(QStringLiteral("Served"));
            // Esc, Return and keypad Enter all go to a control that is not a button; none of them
            // may close the window.
            QTest::keyClick(target, Qt::Key_Escape);
            QTest::keyClick(target, Qt::Key_Return);
            QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
            // close() returns false when the window refuses the close event.
            closeRefused = !w->close();
            stayedOpen = w->isVisible();
            // FindDirectChildrenOnly picks this window's own button; on frmMain the dialog's OK
            // and Cancel sit one level deeper.
            w->findChild<QPushButton *>(closer, Qt::FindDirectChildrenOnly)->click();
        });
        if (w == m_defineDialog)
            Find<QPushButton>(m_window.get(), "btnFolderAdd")->click();
        else
            m_window->ShowConfiguration();
        QVERIFY(script.ran);
        QVERIFY(!script.leftOpen);
        QVERIFY(closeRefused);
        QVERIFY(stayedOpen);
        QCOMPARE(presenter.shown, QList<ShownMessage>());
        if (w == m_defineDialog) {
            // The 3 folders of SomeSettings, plus one when the dialog's OK added it.
            const int expectedItems = closer == QLatin1String("btnOk") ? 4 : 3;
            QCOMPARE(Find<QListWidget>(m_window.get(), "lstFolders")->count(), expectedItems);
        } else {
            // Quillbox.ini still has content either way; after Cancel it is byte for byte as
            // before.
            QCOMPARE(m_ini->bytes().isEmpty(), false);
            if (closer == QLatin1String("btnCancel"))
                QCOMPARE(m_ini->bytes(), before);
        }
    }

    // Enter (Return or the keypad's) presses the push button that has the
    // focus, as on every desktop; with the focus anywhere else it presses
    // nothing, since no button is a default button.
    void enterPressesOnlyTheFocusedButton_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("isButton");
        QTest::addColumn<bool>("returnKey");
        const struct
        {
            const char *window;
            int tab;
            const char *focus;
            bool isButton;
        } rows[] = {
            {"frmMain", 0, "btnFolderAdd", true},    {"frmMain", 0, "btnFolderEdit", true},
            {"frmMain", 0, "btnFolderDelete", true}, {"frmMain", 1, "btnFileAdd", true},
            {"frmMain", 1, "btnFileEdit", true},     {"frmMain", 1, "btnFileDelete", true},
            {"frmMain", 0, "btnOk", true},           {"frmMain", 2, "btnCancel", true},
            {"frmMain", 0, "lstFolders", false},     {"frmMain", 1, "lstFiles", false},
            {"frmMain", 0, "tabConfigure", false},   {"frmMain", 2, "chkSave", false},
            {"frmMain", 2, "optBackgrd2", false},    {"frmDefine", 0, "btnBrowse", true},
            {"frmDefine", 0, "btnOk", true},         {"frmDefine", 0, "btnCancel", true},
            {"frmDefine", 0, "txtName", false},      {"frmDefine", 0, "txtDescription", false},
        };
        for (const auto &row : rows) {
            // Every row twice, once for each Enter key.
            for (const char *key : {"Return", "keypad Enter"}) {
                QTest::addRow("%s %s, %s", row.window, row.focus, key)
                    << QString::fromLatin1(row.window) << row.tab << QString::fromLatin1(row.focus) << row.isButton
                    << (qstrcmp(key, "Return") == 0);
            }
        }
    }

    void enterPressesOnlyTheFocusedButton()
    {
        QFETCH(QString, window);
        QFETCH(int, tab);
        QFETCH(QString, focus);
        QFETCH(bool, isButton);
        QFETCH(bool, returnKey);
        ScriptedPresenter presenter;
        // btnBrowse gets the chooser's empty path, as from a cancelled chooser.
        ScriptedChooser chooser;
        QWidget *w = windowNamed(window);
        // The buttons of both windows, to see which ones a key pressed.
        std::vector<std::unique_ptr<QSignalSpy>> clicks;
        // Push buttons of both windows, since the dialog is a child of the configuration window.
        const QList<QPushButton *> buttons = m_window->findChildren<QPushButton *>();
        for (QPushButton *button : buttons)
            clicks.push_back(std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
        // The names of the buttons whose spy has seen at least one click.
        const auto pressed = [&] {
            QStringList names;
            for (qsizetype i = 0; i < buttons.size(); ++i) {
                if (!clicks[i]->isEmpty())
                    names << buttons[i]->objectName();
            }
            return names;
        };
        QStringList pressedByKey;
        bool keyHandled = false;
        std::optional<ModalScript> dialogOpenedByAdd;
        // On the main window an Add button opens the dialog, which this script cancels; on the
        // dialog rows there is no such script.
        if (w == m_window.get())
            dialogOpenedByAdd.emplace(m_defineDialog, [&] { Find<QPushButton>(m_defineDialog, "btnCancel")->click(); });
        ModalScript script(static_cast<QDialog *>(w), [&] {
            Find<QTabWidget>(m_window.get(), "tabConfigure")->setCurrentIndex(tab);
            QWidget *target = w->findChild<QWidget *>(focus);
            // A tab widget's focus sits on its bar, which is what receives the key.
            if (auto *tabs = qobject_cast<QTabWidget *>(target))
                target = tabs->tabBar();
            target->setFocus();
            // Clicks from getting ready are cleared, so only the key's clicks are counted.
            for (auto &spy : clicks)
                spy->clear();
            if (returnKey)
                QTest::keyClick(target, Qt::Key_Return);
            else
                QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
            pressedByKey = pressed();
            // Sorted, to compare with an expected list sorted the same way.
            pressedByKey.sort();
            keyHandled = true;
        });
        if (w == m_defineDialog)
            Find<QPushButton>(m_window.get(), "btnFolderAdd")->click();
        else
            m_window->ShowConfiguration();
        QVERIFY(script.ran && keyHandled);
        if (isButton) {
            // An Add button's dialog was closed with its Cancel.
            const bool opensDialog = focus.endsWith(QLatin1String("Add"));
            QStringList expected{focus};
            if (opensDialog)
                expected << QStringLiteral("btnCancel");
            expected.sort();
            QCOMPARE(pressedByKey, expected);
            QCOMPARE(dialogOpenedByAdd && dialogOpenedByAdd->ran, opensDialog);
        } else {
            QCOMPARE(pressedByKey, QStringList());
            // Nothing was pressed, so neither OK nor Cancel ran and the window was still open when
            // the script ended.
            QVERIFY(script.leftOpen);
        }
    }

    // When a message box or the definition dialog over a window closes, the
    // window is active again, with the focus where it was.
    void focusComesBackWhenAWindowOverItCloses_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("focus");
        QTest::newRow("definition dialog closed")
            << QStringLiteral("frmMain") << QStringLiteral("btnFolderAdd") << QStringLiteral("btnFolderAdd");
        QTest::newRow("message over the window")
            << QStringLiteral("frmMain") << QStringLiteral("btnFolderDelete") << QStringLiteral("btnFolderDelete");
        QTest::newRow("message over the dialog")
            << QStringLiteral("frmDefine") << QStringLiteral("btnOk") << QStringLiteral("txtName");
    }

    void focusComesBackWhenAWindowOverItCloses()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, focus);
        QWidget *w = windowNamed(window);
        // The real message boxes, each closed as soon as it shows.
        QStringList closed;
        // Polls every 10 ms for a real QMessageBox as the active modal widget, records its text
        // and accepts it.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                closed << box->text();
                box->accept();
            }
        });
        closer.start(10);
        bool active = false;
        QString focused;
        std::optional<ModalScript> dialog;
        if (w == m_window.get())
            dialog.emplace(m_defineDialog, [&] { Find<QPushButton>(m_defineDialog, "btnCancel")->click(); });
        ModalScript script(static_cast<QDialog *>(w), [&] {
            QTRY_VERIFY(w->isActiveWindow());
            auto *pressed = w->findChild<QPushButton *>(button);
            pressed->setFocus();
            pressed->click();
            // qWaitFor keeps events running until the window is active again, or gives up at its
            // timeout.
            active = QTest::qWaitFor([&] { return QApplication::activeWindow() == w; });
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        });
        if (w == m_defineDialog)
            Find<QPushButton>(m_window.get(), "btnFolderAdd")->click();
        else
            m_window->ShowConfiguration();
        QVERIFY(script.ran);
        // Add shows no message box, Delete on the window shows one, and the dialog's OK shows one.
        QCOMPARE(closed.size(), dialog ? (button.endsWith(QLatin1String("Add")) ? 0 : 1) : 1);
        QVERIFY(active);
        // The focus is back on the pressed button, or on the dialog's txtName.
        QCOMPARE(focused, focus);
    }

    // The "&" of a caption makes Alt and its letter reach the control.
    void accessKeys()
    {
        ScriptedChooser chooser;
        ScriptedPresenter presenter;
        auto *tabs = Find<QTabWidget>(m_window.get(), "tabConfigure");
        auto *saveBox = Find<QCheckBox>(m_window.get(), "chkSave");
        // Whatever the ini set, Alt+S must flip it.
        const Qt::CheckState saveToggled = saveBox->isChecked() ? Qt::Unchecked : Qt::Checked;
        // A button's access key clicks it a moment later, as a mouse would.
        ModalScript define(m_defineDialog, [&] {
            QTRY_VERIFY(m_defineDialog->isActiveWindow());
            QTest::keyClick(m_defineDialog, Qt::Key_B, Qt::AltModifier);
            // A file request, because the Add that opened the dialog belongs to the Files tab.
            QTRY_COMPARE(chooser.requests, QStringList{QStringLiteral("file|Select a file|*.* (*)")});
            // Alt+C is the dialog's Cancel, which closes it.
            QTest::keyClick(m_defineDialog, Qt::Key_C, Qt::AltModifier);
            QTRY_VERIFY(!m_defineDialog->isVisible());
        });
        ModalScript main(m_window.get(), [&] {
            QTRY_VERIFY(m_window->isActiveWindow());
            QTest::keyClick(m_window.get(), Qt::Key_M, Qt::AltModifier);
            QTRY_COMPARE(tabs->currentIndex(), 2);
            // Alt+S ticks or clears chkSave on the Misc tab.
            QTest::keyClick(m_window.get(), Qt::Key_S, Qt::AltModifier);
            QTRY_COMPARE(saveBox->checkState(), saveToggled);
            QTest::keyClick(m_window.get(), Qt::Key_I, Qt::AltModifier);
            QTRY_COMPARE(tabs->currentIndex(), 1);
            // Only the Files tab's Add is visible now, so Alt+A opens the dialog for a file and
            // the define script runs.
            QTest::keyClick(m_window.get(), Qt::Key_A, Qt::AltModifier);
            QTRY_VERIFY(define.ran);
            QTRY_VERIFY(m_window->isActiveWindow());
            // Alt+C is now the window's own Cancel.
            QTest::keyClick(m_window.get(), Qt::Key_C, Qt::AltModifier);
            QTRY_VERIFY(!m_window->isVisible());
        });
        m_window->ShowConfiguration();
        QVERIFY(main.ran && !main.leftOpen);
        QVERIFY(define.ran && !define.leftOpen);
    }

    // The previews show the top left corner of their bitmaps.
    void previewsShowTheirBitmaps_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
    }

    void previewsShowTheirBitmaps()
    {
        QFETCH(int, number);
        auto *picture = m_window->findChild<QLabel *>(QStringLiteral("picBackgrd%1").arg(number));
        QVERIFY(picture);
        Find<QTabWidget>(m_window.get(), "tabConfigure")->setCurrentIndex(2);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        const QImage shown = picture->grab().toImage();
        // The full bitmap; the preview must show its top left part unscaled.
        const QImage bitmap = BackgroundPicture(number).toImage();
        const QRect inside = picture->contentsRect();
        QVERIFY(!bitmap.isNull());
        // Three points are compared by colour name: the top left corner, one just inside it, and
        // the last pixel of the contents rect.
        for (const QPoint &at : {QPoint(0, 0), QPoint(5, 3), QPoint(inside.width() - 1, inside.height() - 1)}) {
            QCOMPARE(QColor(shown.pixel(inside.topLeft() + at)).name(), QColor(bitmap.pixel(at)).name());
        }
        if (number == 1)
            QCOMPARE(picture->palette().color(QPalette::Window), QColor(192, 192, 192));

        // A click on a preview chooses its bitmap.
        QTest::mouseClick(picture, Qt::LeftButton);
        // A click on the preview checks the radio button of the same number.
        QVERIFY(m_window->findChild<QRadioButton *>(QStringLiteral("optBackgrd%1").arg(number))->isChecked());
        m_window->hide();
    }

    void screenshots()
    {
        // Skips unless QUILLBOX_TAKE_SCREENSHOTS is set.
        QUILLBOX_SCREENSHOTS_ONLY();
        const QString directory = screenshotDirectory();
        auto *tabs = Find<QTabWidget>(m_window.get(), "tabConfigure");
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        const char *files[] = {"config-folders.png", "config-files.png", "config-misc.png"};
        for (int tab = 0; tab < 3; ++tab) {
            tabs->setCurrentIndex(tab);
            // Lets the new tab paint before the grab.
            QCoreApplication::processEvents();
            QVERIFY(m_window->grab().save(directory + QLatin1Char('/') + QLatin1String(files[tab])));
        }
        m_window->hide();

        // A sample entry, the same as the Letters folder in SomeSettings.
        Find<QLineEdit>(m_defineDialog, "txtName")->setText(QStringLiteral("/home/someone/Documents/Letters"));
        Find<QLineEdit>(m_defineDialog, "txtDescription")->setText(QStringLiteral("Letters"));
        m_defineDialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_defineDialog));
        QVERIFY(m_defineDialog->grab().save(directory + QStringLiteral("/define.png")));
        m_defineDialog->hide();
    }

private:
    QWidget *windowNamed(const QString &name)
    {
        // Any name other than frmMain gives the definition dialog.
        return name == QLatin1String("frmMain") ? static_cast<QWidget *>(m_window.get()) : m_defineDialog;
    }

    std::unique_ptr<IniFixture> m_ini;
    Settings m_settings;
    std::unique_ptr<ConfigWindow> m_window;
    // Owned by m_window; init finds it again for each new window.
    QDialog *m_defineDialog = nullptr;
};

QTEST_MAIN(TestConfigWindow)
#include "tst_configwindow.moc"
