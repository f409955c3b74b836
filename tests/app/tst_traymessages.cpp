#include "app/TrayMessages.h"

#include <QTest>

using namespace quillbox::app;

using namespace TrayMessages;

class TestTrayMessages : public QObject
{
    Q_OBJECT

private slots:
    void mouseEventsDecode_data();
    void mouseEventsDecode();
    void activationsDecode_data();
    void activationsDecode();
    void onlyReleasesAndDoubleClicksOpenTheMenu_data();
    void onlyReleasesAndDoubleClicksOpenTheMenu();
    void messagesWhileTheMenuIsOpenDoNothing();
    void messagesWhileBusyOnlyBringWindowsBack_data();
    void messagesWhileBusyOnlyBringWindowsBack();
    void theMenuOpensWhereTheHostSays();
    void commandsRunOnlyWhenNothingElseIs();
};

void TestTrayMessages::mouseEventsDecode_data()
{
    QTest::addColumn<QEvent::Type>("type");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("message");

    QTest::newRow("move") << QEvent::MouseMove << Qt::NoButton << MouseMove;
    QTest::newRow("left down") << QEvent::MouseButtonPress << Qt::LeftButton << LeftButtonDown;
    QTest::newRow("left up") << QEvent::MouseButtonRelease << Qt::LeftButton << LeftButtonUp;
    QTest::newRow("left double") << QEvent::MouseButtonDblClick << Qt::LeftButton << LeftButtonDoubleClick;
    QTest::newRow("right down") << QEvent::MouseButtonPress << Qt::RightButton << RightButtonDown;
    QTest::newRow("right up") << QEvent::MouseButtonRelease << Qt::RightButton << RightButtonUp;
    QTest::newRow("right double") << QEvent::MouseButtonDblClick << Qt::RightButton << RightButtonDoubleClick;
    QTest::newRow("middle up") << QEvent::MouseButtonRelease << Qt::MiddleButton << MiddleButtonUp;
    QTest::newRow("back button") << QEvent::MouseButtonRelease << Qt::BackButton << 0;
    QTest::newRow("wheel") << QEvent::Wheel << Qt::NoButton << 0;
    QTest::newRow("enter") << QEvent::Enter << Qt::NoButton << 0;
}

void TestTrayMessages::mouseEventsDecode()
{
    QFETCH(QEvent::Type, type);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, message);
    QCOMPARE(TrayMessageForMouseEvent(type, button), message);
}

void TestTrayMessages::activationsDecode_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<int>("message");
    QTest::newRow("trigger") << QSystemTrayIcon::Trigger << LeftButtonUp;
    QTest::newRow("context") << QSystemTrayIcon::Context << RightButtonUp;
    QTest::newRow("double click") << QSystemTrayIcon::DoubleClick << LeftButtonDoubleClick;
    QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << MiddleButtonUp;
    QTest::newRow("unknown") << QSystemTrayIcon::Unknown << 0;
}

void TestTrayMessages::activationsDecode()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(int, message);
    QCOMPARE(TrayMessageForActivation(reason), message);
}

void TestTrayMessages::onlyReleasesAndDoubleClicksOpenTheMenu_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<bool>("opens");
    QTest::newRow("0x200 move") << MouseMove << false;
    QTest::newRow("0x201 left down") << LeftButtonDown << false;
    QTest::newRow("0x202 left up") << LeftButtonUp << true;
    QTest::newRow("0x203 left double") << LeftButtonDoubleClick << true;
    QTest::newRow("0x204 right down") << RightButtonDown << false;
    QTest::newRow("0x205 right up") << RightButtonUp << true;
    QTest::newRow("0x206 right double") << RightButtonDoubleClick << true;
    QTest::newRow("0x207 middle down") << MiddleButtonDown << false;
    QTest::newRow("0x208 middle up") << MiddleButtonUp << false;
    QTest::newRow("0x209 middle double") << MiddleButtonDoubleClick << false;
    QTest::newRow("0") << 0 << false;
    QTest::newRow("-1") << -1 << false;
}

void TestTrayMessages::onlyReleasesAndDoubleClicksOpenTheMenu()
{
    QFETCH(int, message);
    QFETCH(bool, opens);
    int shown = 0;
    TrayCallback callback([&shown](QPoint) { ++shown; });
    callback.handle(message);
    QCOMPARE(shown, opens ? 1 : 0);
    // Handled to the end: the next release opens the menu.
    callback.handle(LeftButtonUp);
    QCOMPARE(shown, opens ? 2 : 1);
}

void TestTrayMessages::messagesWhileTheMenuIsOpenDoNothing()
{
    int shown = 0;
    QList<int> broughtBackAt;
    TrayCallback *self = nullptr;
    TrayCallback callback(
        [&](QPoint) {
            if (++shown > 1)
                return;
            // Messages that arrive while the menu (or a window from it) is
            // open: each is read, and opens nothing.
            self->handle(LeftButtonDoubleClick);
            self->handle(RightButtonUp);
            QCOMPARE(shown, 1);
        },
        [&] { broughtBackAt.append(shown); });
    self = &callback;

    callback.handle(LeftButtonUp);
    QCOMPARE(shown, 1);
    QCOMPARE(broughtBackAt, (QList<int>{1, 1}));

    // No longer busy: the next release opens the menu again.
    callback.handle(RightButtonUp);
    QCOMPARE(shown, 2);
}

// While the menu or a window opened from it is open, a message that would
// open the menu brings the open windows back instead; others do nothing.
void TestTrayMessages::messagesWhileBusyOnlyBringWindowsBack_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<bool>("bringsBack");
    QTest::newRow("left up") << LeftButtonUp << true;
    QTest::newRow("left double") << LeftButtonDoubleClick << true;
    QTest::newRow("right up") << RightButtonUp << true;
    QTest::newRow("right double") << RightButtonDoubleClick << true;
    QTest::newRow("left down") << LeftButtonDown << false;
    QTest::newRow("move") << MouseMove << false;
    QTest::newRow("middle up") << MiddleButtonUp << false;
}

void TestTrayMessages::messagesWhileBusyOnlyBringWindowsBack()
{
    QFETCH(int, message);
    QFETCH(bool, bringsBack);
    int shown = 0;
    int broughtBack = 0;
    TrayCallback *self = nullptr;
    TrayCallback callback(
        [&](QPoint) {
            if (++shown == 1)
                self->handle(message);
        },
        [&] { ++broughtBack; });
    self = &callback;
    callback.handle(LeftButtonUp);
    QCOMPARE(shown, 1);
    QCOMPARE(broughtBack, bringsBack ? 1 : 0);

    // Not busy: the menu opens, nothing is brought back.
    callback.handle(RightButtonUp);
    QCOMPARE(broughtBack, bringsBack ? 1 : 0);
}

// A host on the bus says where it was clicked; the menu opens there. XEmbed
// messages carry no position: the menu opens at the pointer.
void TestTrayMessages::theMenuOpensWhereTheHostSays()
{
    QList<QPoint> shownAt;
    TrayCallback callback([&](QPoint position) { shownAt.append(position); });
    callback.handle(LeftButtonUp, QPoint(1014, 11));
    callback.handle(RightButtonUp);
    QCOMPARE(shownAt, (QList<QPoint>{QPoint(1014, 11), QPoint()}));
}

// A command of the command line (--configure) or an item chosen in a menu
// the host draws, and the icon's messages keep out of each other's way:
// whichever came first runs, the other brings the open windows back.
void TestTrayMessages::commandsRunOnlyWhenNothingElseIs()
{
    int shown = 0;
    int configured = 0;
    int broughtBack = 0;
    TrayCallback *self = nullptr;
    const auto configure = [&] {
        if (++configured == 1)
            self->handle(LeftButtonUp); // a click while the window is open
    };
    TrayCallback callback(
        [&](QPoint) {
            if (++shown == 1)
                self->run(configure); // --configure while the menu is open
        },
        [&] { ++broughtBack; });
    self = &callback;

    callback.handle(LeftButtonUp);
    QCOMPARE(shown, 1);
    QCOMPARE(configured, 0);
    QCOMPARE(broughtBack, 1);

    callback.run(configure);
    QCOMPARE(configured, 1);
    QCOMPARE(shown, 1);
    QCOMPARE(broughtBack, 2);

    // Neither is left busy.
    callback.handle(RightButtonUp);
    callback.run(configure);
    QCOMPARE(shown, 2);
    QCOMPARE(configured, 2);
}

QTEST_GUILESS_MAIN(TestTrayMessages)
#include "tst_traymessages.moc"
