// No signals to wait for: received() is never emitted.
#include "platform/TerminationSignals.h"

namespace quillbox::platform {

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{}

TerminationSignals::~TerminationSignals() = default;

} // namespace quillbox::platform
