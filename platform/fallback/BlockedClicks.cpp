// No window system events are read: clicks that a modal window blocks are
// not reported.
#include "platform/BlockedClicks.h"

namespace quillbox::platform {

class BlockedClicks::Filter
{};

BlockedClicks::BlockedClicks(Handler) {}

BlockedClicks::~BlockedClicks() = default;

} // namespace quillbox::platform
