/*
 * Swallows the press, and its release, that finishes the double-click which opened a menu: opened
 * arms a timer and position, and ignorePress tests each press against them.
 */
#include "menu/OpeningClickGuard.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <algorithm>
#include <utility>

namespace quillbox::menu {

void OpeningClickGuard::opened(const QPoint &pointer)
{
    m_sinceOpened.start();
    m_openedAt = pointer;
    m_ignoringClick = false;
}

bool OpeningClickGuard::ignorePress(const QPoint &pointer)
{
    m_ignoringClick = withinDoubleClick(pointer);
    return m_ignoringClick;
}

// Reports and clears the flag in one step, so only one release is swallowed.
bool OpeningClickGuard::ignoreRelease() { return std::exchange(m_ignoringClick, false); }

bool OpeningClickGuard::withinDoubleClick(const QPoint &pointer) const
{
    // Before any opening, nothing is ignored.
    if (!m_sinceOpened.isValid())
        return false;
    const QStyleHints *hints = QGuiApplication::styleHints();
    const int distance = std::max(hints->mouseDoubleClickDistance(), hints->startDragDistance());
    return m_sinceOpened.elapsed() < hints->mouseDoubleClickInterval()
        && (pointer - m_openedAt).manhattanLength() <= distance;
}

} // namespace quillbox::menu
