#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace quillbox::platform {

// The tray icon as the desktop's D-Bus tray protocol (StatusNotifierItem)
// sees it, served by the program itself: Qt's own item drops the position
// the host sends with a click and offers hosts no menu to draw. The item
// also exports its menu (com.canonical.dbusmenu) for hosts that draw a menu
// themselves instead of asking the program to.
class StatusNotifierItem : public QObject
{
    Q_OBJECT

public:
    // prepareMenu fills the menu before a host reads it.
    StatusNotifierItem(const QIcon &icon, const QString &title, QMenu *menu, std::function<void()> prepareMenu,
                       QObject *parent = nullptr);
    ~StatusNotifierItem() override;

    // True when a host's watcher is on the session bus now.
    static bool watcherPresent();

    // Puts the item on the bus and registers it with the watcher, now and
    // whenever a watcher appears again; false when the bus refused it.
    bool show();
    // Takes the item off the bus.
    void hide();
    bool isShown() const;

    // The menu's entries changed: hosts that keep a copy fetch it again.
    void menuChanged();

signals:
    // A click as the host reports it, at the screen position it gives.
    void activated(QPoint position);
    void contextMenuRequested(QPoint position);
    void secondaryActivated(QPoint position);
    // An item of the host-drawn menu was chosen; delivered after the host's
    // call has been answered.
    void menuItemChosen(QAction *item);
    // A watcher appeared on the bus (one was absent, or it restarted).
    void watcherAppeared();

private:
    void registerWithWatcher(int attemptsLeft);

    class Private;
    std::unique_ptr<Private> d;
};

} // namespace quillbox::platform
