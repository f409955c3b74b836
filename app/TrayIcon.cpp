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
using platform::StatusNotifierItem;
using resources::ProgramIcon;
using ui::AppTitle;
using namespace TrayMessages;

namespace {

// Qt's XEmbed tray icon is a widget of our own process of this class.
constexpr char XEmbedIconClass[] = "QSystemTrayIconSys";

bool isXEmbedIcon(const QObject *object)
{
    return object->isWidgetType() && qstrcmp(object->metaObject()->className(), XEmbedIconClass) == 0;
}

// True once an X tray has embedded the icon.
bool hasXEmbedIcon()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.cbegin(), widgets.cend(), [](const QWidget *widget) { return isXEmbedIcon(widget); });
}

constexpr int HostGraceMs = 5000;

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

} // namespace

TrayIcon::TrayIcon(QMenu *menu, std::function<void()> prepareMenu, QObject *parent)
    : QObject(parent)
    , m_item(ProgramIcon(), AppTitle, menu, std::move(prepareMenu))
{
    connect(&m_item, &StatusNotifierItem::activated, this,
            [this](QPoint position) { onHostClick(LeftButtonUp, position); });
    connect(&m_item, &StatusNotifierItem::contextMenuRequested, this,
            [this](QPoint position) { onHostClick(RightButtonUp, position); });
    connect(&m_item, &StatusNotifierItem::secondaryActivated, this,
            [this](QPoint position) { onHostClick(MiddleButtonUp, position); });
    connect(&m_item, &StatusNotifierItem::menuItemChosen, this, &TrayIcon::menuItemChosen);
    connect(&m_item, &StatusNotifierItem::watcherAppeared, this, &TrayIcon::onWatcherAppeared);
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::add()
{
    m_added = true;
    // A host on the bus tells where it was clicked and can draw the menu
    // itself; Qt's own item can do neither, so it is used only for XEmbed.
    if (StatusNotifierItem::watcherPresent() && m_item.show())
        return;
    if (onX11()) {
        addXEmbedIcon();
        // Qt embeds the icon by itself once an X tray starts.
        if (QSystemTrayIcon::isSystemTrayAvailable())
            return;
    }
    // At log-in, programs the session starts may come before its panel:
    // only a host still missing a moment later is worth a word.
    QTimer::singleShot(HostGraceMs, this, [this] {
        if (m_added && !m_item.isShown() && !hasXEmbedIcon())
            emit hostMissing();
    });
}

void TrayIcon::addXEmbedIcon()
{
    m_xembedIcon = std::make_unique<QSystemTrayIcon>(ProgramIcon());
    m_xembedIcon->setToolTip(AppTitle);
    connect(m_xembedIcon.get(), &QSystemTrayIcon::activated, this, &TrayIcon::onActivated);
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
    m_xembedIcon->show();
}

void TrayIcon::onWatcherAppeared()
{
    // A panel on the bus started after the program. An icon some X tray
    // already holds stays there: one icon is enough.
    if (!m_added || m_item.isShown() || hasXEmbedIcon())
        return;
    if (!m_item.show())
        return;
    qApp->removeEventFilter(this);
    m_blockedClicks.reset();
    m_xembedIcon.reset();
}

void TrayIcon::remove()
{
    m_added = false;
    m_item.hide();
    if (m_xembedIcon)
        m_xembedIcon->hide();
    qApp->removeEventFilter(this);
    m_blockedClicks.reset();
}

void TrayIcon::menuChanged() { m_item.menuChanged(); }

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

void TrayIcon::onHostClick(int message, QPoint position)
{
    // A Wayland client cannot pop a menu up at a panel: it would become a
    // window of its own. There the item says it is a menu, and hosts that
    // can draw it do.
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        return;
    post(message, position);
}

void TrayIcon::post(int message, QPoint position)
{
    // Never from inside the event that brought the message: the menu and
    // the windows it opens run their own event loops, an exit from there
    // deletes the icon's widget while its event is still being delivered,
    // and a D-Bus host waits for the reply to its call.
    QTimer::singleShot(0, this, [this, message, position] { emit messageArrived(message, position); });
}

} // namespace quillbox::app
