// The floor Quillbox is measured against: a bare Qt tray program with a
// small plain menu, built anew on every click as Quillbox builds its own.
// No program that shows a tray icon and a menu with Qt can start faster,
// use less memory or open its menu sooner.
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {

QIcon drawnIcon()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setBrush(QColor(30, 90, 200));
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    return QIcon(picture);
}

void showMenu()
{
    QMenu menu;
    for (const QString &text : {QStringLiteral("Open"), QStringLiteral("New"), QStringLiteral("Settings...")})
        menu.addAction(text);
    menu.addSeparator();
    const QAction *quit = menu.addAction(QStringLiteral("Quit"));
    if (menu.exec(QCursor::pos()) == quit)
        QApplication::quit();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillbox_floor"));
    QApplication::setQuitOnLastWindowClosed(false);

    QSystemTrayIcon tray(drawnIcon());
    bool showing = false;
    QObject::connect(&tray, &QSystemTrayIcon::activated, [&showing](QSystemTrayIcon::ActivationReason reason) {
        if (showing || reason == QSystemTrayIcon::MiddleClick || reason == QSystemTrayIcon::Unknown)
            return;
        showing = true;
        showMenu();
        showing = false;
    });
    tray.show();
    return QApplication::exec();
}
