// Qt's platform plugins elsewhere need no display named in the environment.
#include "platform/DisplayCheck.h"

namespace quillbox::platform {

QString DisplayProblem() { return QString(); }

} // namespace quillbox::platform
