#include "platform/BlockedClicks.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace quillbox::platform {

namespace {

// Qt reads the mouse through XInput 2 where the server has it: its button
// events come as generic events of that extension. xcb has no header for
// them here, so this is their start as the X protocol lays it out.
struct XIDeviceEventStart
{
    uint8_t response_type;
    uint8_t extension;
    uint16_t sequence;
    uint32_t length;
    uint16_t event_type;
    uint16_t deviceid;
    uint32_t time;
    uint32_t detail;
    uint32_t root;
    uint32_t event;
    uint32_t child;
};
constexpr uint16_t XIButtonPress = 4;
constexpr uint16_t XIButtonRelease = 5;

// The XInput extension's major opcode on the program's X connection; 0
// when there is no X connection or no such extension.
uint8_t xinputOpcode()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // Qt answers for the interface on any platform; only xcb has a connection.
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return 0;
    static const char name[] = "XInputExtension";
    xcb_query_extension_reply_t *reply =
        xcb_query_extension_reply(connection, xcb_query_extension(connection, sizeof name - 1, name), nullptr);
    const uint8_t opcode = reply && reply->present ? reply->major_opcode : 0;
    std::free(reply);
    return opcode;
}

Qt::MouseButton buttonNamed(uint32_t number)
{
    switch (number) {
    case 1:
        return Qt::LeftButton;
    case 2:
        return Qt::MiddleButton;
    case 3:
        return Qt::RightButton;
    default:
        return Qt::NoButton;
    }
}

} // namespace

// Reads the X server's button events before Qt does; without an X
// connection no such event arrives and nothing is reported.
class BlockedClicks::Filter final : public QAbstractNativeEventFilter
{
public:
    explicit Filter(Handler handler)
        : m_handler(std::move(handler))
        , m_xinputOpcode(xinputOpcode())
    {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t" || !QApplication::activeModalWidget())
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_BUTTON_PRESS || kind == XCB_BUTTON_RELEASE) {
            const auto *button = static_cast<const xcb_button_press_event_t *>(message);
            report(button->event, kind == XCB_BUTTON_PRESS, button->detail);
        } else if (kind == XCB_GE_GENERIC && m_xinputOpcode != 0) {
            const auto *device = static_cast<const XIDeviceEventStart *>(message);
            if (device->extension == m_xinputOpcode
                && (device->event_type == XIButtonPress || device->event_type == XIButtonRelease))
                report(device->event, device->event_type == XIButtonPress, device->detail);
        }
        return false;
    }

private:
    void report(xcb_window_t windowId, bool press, uint32_t buttonNumber) const
    {
        QWidget *window = QWidget::find(windowId);
        const Qt::MouseButton button = buttonNamed(buttonNumber);
        // The modal window itself gets its clicks from Qt.
        if (window && window->window() != QApplication::activeModalWidget() && button != Qt::NoButton)
            m_handler(window, press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, button);
    }

    Handler m_handler;
    uint8_t m_xinputOpcode;
};

BlockedClicks::BlockedClicks(Handler handler)
    : m_filter(std::make_unique<Filter>(std::move(handler)))
{
    QCoreApplication::instance()->installNativeEventFilter(m_filter.get());
}

BlockedClicks::~BlockedClicks()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_filter.get());
}

} // namespace quillbox::platform
