#include "app/PendingDeactivation.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace quillbox::app {

namespace {

// Qt's own delay and some margin: past it, no deactivation is coming.
constexpr qint64 LongestWaitMs = 400;

} // namespace

PendingDeactivation::PendingDeactivation(QObject *parent)
    : QObject(parent)
{
    // A menu taking or leaving the focus deactivates nothing.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focus) {
        if (!focus && m_windowHasFocus)
            m_sinceWindowLostFocus.start();
        m_windowHasFocus = focus && focus->type() != Qt::Popup;
    });
}

void PendingDeactivation::await() const
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    const QWindow *focus = QGuiApplication::focusWindow();
    qint64 left = 0;
    if (focus && !focus->isVisible() && focus->type() != Qt::Popup)
        left = LongestWaitMs; // closed, and Qt has yet to take the focus from it
    else if (!focus && m_sinceWindowLostFocus.isValid())
        left = LongestWaitMs - m_sinceWindowLostFocus.elapsed();
    if (left <= 0)
        return;
    QEventLoop loop;
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(left, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace quillbox::app
