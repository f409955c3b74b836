// No lock to take: every copy runs.
#include "platform/InstanceLock.h"

namespace quillbox::platform {

InstanceLock::~InstanceLock() = default;

InstanceLock::State InstanceLock::acquire() { return State::Held; }

} // namespace quillbox::platform
