// No signals to wait for: received() is never emitted.
#include "platform/TerminationSignals.h"

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
}

TerminationSignals::~TerminationSignals() = default;
