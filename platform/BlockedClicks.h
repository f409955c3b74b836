#pragma once

#include <QEvent>

#include <functional>
#include <memory>

class QWidget;

namespace quillbox::platform {

// While a modal window is open, Qt drops the mouse buttons pressed on every
// other window of the program before any event filter sees them. This
// reports them straight from the window system instead, for as long as it
// lives: the window they were meant for, press or release, and the button.
class BlockedClicks
{
public:
    using Handler = std::function<void(QWidget *window, QEvent::Type type, Qt::MouseButton button)>;

    explicit BlockedClicks(Handler handler);
    ~BlockedClicks();
    BlockedClicks(const BlockedClicks &) = delete;
    BlockedClicks &operator=(const BlockedClicks &) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};

} // namespace quillbox::platform
