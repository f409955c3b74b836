#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on a modal dialog or popup menu once it is open. The test then does
// what opens it; when the action leaves it open, it is closed so that the
// test goes on, and leftOpen says so. Destroying the script cancels an action
// whose widget never opened.
class ModalScript
{
public:
    ModalScript(QWidget *widget, std::function<void()> action)
        : m_widget(widget)
        , m_action(std::move(action))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }

    bool ran = false;
    bool leftOpen = false;

private:
    void tick()
    {
        if (!m_widget->isVisible())
            return;
        m_timer.stop();
        ran = true;
        m_action();
        if (m_widget->isVisible()) {
            leftOpen = true;
            m_widget->hide();
        }
    }

    QWidget *m_widget;
    std::function<void()> m_action;
    QTimer m_timer;
};
