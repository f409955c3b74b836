#include "platform/WindowPlacement.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace quillbox::platform {

namespace {

// The frame that the window manager drew around the last window of ours it
// showed: the best guess for the next one, whose own frame is known only
// once it is on screen.
QMargins &lastFrameMargins()
{
    static QMargins margins;
    return margins;
}

QScreen *screenWithPointer()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    return screen ? screen : QGuiApplication::primaryScreen();
}

// Puts the window's client area where its frame is centred on the screen.
void centre(QWidget *window, const QMargins &frame)
{
    const QRect area = screenWithPointer()->availableGeometry();
    const QSize frameSize = window->size().grownBy(frame);
    const QPoint frameCorner(area.x() + (area.width() - frameSize.width()) / 2,
                             area.y() + (area.height() - frameSize.height()) / 2);
    window->setGeometry(QRect(frameCorner + QPoint(frame.left(), frame.top()), window->size()));
}

// Centres its window on the first Show, before the window is mapped, with
// the guessed frame; once the window is exposed its real frame is known, and
// the window is centred again if the guess was wrong. Then it goes.
class FirstShowCentring final : public QObject
{
public:
    explicit FirstShowCentring(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !m_guess) {
            // Placing the window here also keeps QDialog from centring it by
            // a frame of its own guessing on this and every later showing.
            m_guess = lastFrameMargins();
            centre(m_window, *m_guess);
            if (QWindow *handle = m_window->windowHandle())
                handle->installEventFilter(this);
        } else if (m_guess && watched == m_window->windowHandle() && event->type() == QEvent::Expose
                   && m_window->windowHandle()->isExposed()) {
            const QMargins frame = m_window->windowHandle()->frameMargins();
            lastFrameMargins() = frame;
            if (frame != *m_guess) {
                QWidget *window = m_window;
                QTimer::singleShot(0, window, [window, frame] { centre(window, frame); });
            }
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    std::optional<QMargins> m_guess;
};

} // namespace

void CentreWhenFirstShown(QWidget *window) { new FirstShowCentring(window); }

} // namespace quillbox::platform
