#pragma once

#include <QElapsedTimer>
#include <QObject>

namespace quillbox::app {

// Qt deactivates the program a moment (100 ms on X11) after the window that
// had the focus closes, and closes any menu open by then: a menu opened by a
// click in that moment vanished at once. This watches windows lose the focus
// so that the menu can wait for that deactivation, and only then.
class PendingDeactivation : public QObject
{
public:
    explicit PendingDeactivation(QObject *parent = nullptr);

    // Returns once the program has been deactivated, at once when no
    // deactivation is due: the program is inactive, a window has the focus,
    // or none lost it lately. Waits 400 ms at most.
    void await() const;

private:
    QElapsedTimer m_sinceWindowLostFocus;
    bool m_windowHasFocus = false;
};

} // namespace quillbox::app
