#pragma once

#include "platform/Runner.h"

namespace quillbox::platform {

// This desktop's own runner (defined beside the platform's other calls).
Runner &PlatformRunner();

} // namespace quillbox::platform
