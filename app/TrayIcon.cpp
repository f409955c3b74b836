#include "app/TrayIcon.h"

#include "app/TrayMessages.h"
#include "resources/Resources.h"
#include "ui/AppTitle.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace quillbox::app {

using platform::BlockedClicks;
using resources::ProgramIcon;
using ui::AppTitle;

namespace {

// Qt's XEmbed tray icon is a widget of our own process of this class.
constexpr char XEmbedIconClass[] = "QSystemTrayIconSys";

bool isXEmbedIcon(const QObject *object)
{
    return object->isWidgetType() && qstrcmp(object->metaObject()->className(), XEmbedIconClass) == 0;
}

bool hasXEmbedIcon()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.cbegin(), widgets.cend(), [](const QWidget *widget) { return isXEmbedIcon(widget); });
}

} // namespace

TrayIcon::TrayIcon(QObject *parent)
    : QObject(parent)
{
    m_icon.setIcon(ProgramIcon());
    m_icon.setToolTip(AppTitle);
    connect(&m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::onActivated);
}

void TrayIcon::add()
{
    // On XEmbed, Qt reports activated() on the button press, but the menu
    // belongs to the release (and a double-click must be told apart), so the
    // icon widget's own mouse events are read instead. The filter sits on
    // the application because Qt creates that widget only once a tray host
    // is there, which may be long after start-up.
    qApp->installEventFilter(this);
    // While a window opened from the menu is open, Qt drops the clicks on
    // the XEmbed icon before any event filter; they must still arrive, to
    // bring that window back if it was minimized.
    m_blockedClicks =
        std::make_unique<BlockedClicks>([this](QWidget *window, QEvent::Type type, Qt::MouseButton button) {
            if (isXEmbedIcon(window))
                post(TrayMessageForMouseEvent(type, button));
        });
    m_icon.show();
}

void TrayIcon::remove()
{
    m_icon.hide();
    qApp->removeEventFilter(this);
    m_blockedClicks.reset();
}

bool TrayIcon::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool isMouseEvent = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    if (isMouseEvent && isXEmbedIcon(watched)) {
        const auto *mouseEvent = static_cast<QMouseEvent *>(event);
        const int message = TrayMessageForMouseEvent(type, mouseEvent->button());
        if (message != 0)
            post(message);
    }
    return QObject::eventFilter(watched, event);
}

void TrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (hasXEmbedIcon())
        return;
    post(TrayMessageForActivation(reason));
}

void TrayIcon::post(int message)
{
    // Never from inside the event that brought the message: the menu and
    // the windows it opens run their own event loops, an exit from there
    // deletes the icon's widget while its event is still being delivered,
    // and a D-Bus host waits for the reply to its Activate call.
    QTimer::singleShot(0, this, [this, message] { emit messageArrived(message); });
}

} // namespace quillbox::app
