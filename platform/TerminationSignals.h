#pragma once

#include <QObject>

class QSocketNotifier;

namespace quillbox::platform {

// SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C, the end of a session) arrive
// as the Qt signal received() on the event loop, instead of ending the
// process on the spot, so it can end the way it always does. Only one may
// exist at a time; while it exists it owns the three signals.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received();

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace quillbox::platform
