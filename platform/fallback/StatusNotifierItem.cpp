#include "platform/StatusNotifierItem.h"

namespace quillbox::platform {

// Without a D-Bus tray protocol there is never a watcher: the tray icon
// stays Qt's own.
class StatusNotifierItem::Private
{};

StatusNotifierItem::StatusNotifierItem(const QIcon &, const QString &, QMenu *, std::function<void()>, QObject *parent)
    : QObject(parent)
{}

StatusNotifierItem::~StatusNotifierItem() = default;

bool StatusNotifierItem::watcherPresent() { return false; }

bool StatusNotifierItem::show() { return false; }

void StatusNotifierItem::hide() {}

bool StatusNotifierItem::isShown() const { return false; }

void StatusNotifierItem::menuChanged() {}

} // namespace quillbox::platform
