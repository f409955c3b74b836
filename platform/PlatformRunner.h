#pragma once

#include "platform/Runner.h"

// This desktop's own runner (defined beside the platform's other calls).
Runner &PlatformRunner();
