// No lock to take: every copy runs.
#include "platform/InstanceLock.h"

InstanceLock::~InstanceLock() = default;

InstanceLock::State InstanceLock::acquire() { return State::Held; }
