// Qt's platform plugins elsewhere need no display named in the environment.
#include "platform/DisplayCheck.h"

namespace quillbox::platform {

DisplayCheck::DisplayCheck() = default;

DisplayCheck::~DisplayCheck() = default;

} // namespace quillbox::platform
