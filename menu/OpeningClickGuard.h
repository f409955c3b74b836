#pragma once

#include <QElapsedTimer>
#include <QPoint>

namespace quillbox::menu {

// A menu that opens under the pointer on a button release would otherwise
// take the second click of a double-click as a choice. A press that comes
// within the double-click time of the opening, close to where the menu was
// opened, is that second click: it and its release are ignored. A quick
// deliberate click elsewhere in the menu still counts.
class OpeningClickGuard
{
public:
    void opened(const QPoint &pointer);

    // Whether the menu should ignore a press or double-click at pointer
    // (global coordinates), and the release that ends it.
    bool ignorePress(const QPoint &pointer);
    bool ignoreRelease();

private:
    bool withinDoubleClick(const QPoint &pointer) const;

    QElapsedTimer m_sinceOpened;
    QPoint m_openedAt;
    bool m_ignoringClick = false;
};

} // namespace quillbox::menu
