// No lock to take: every copy runs, and no lock file is ever held.
#include "platform/InstanceLock.h"

#include <QtGlobal>

namespace quillbox::platform {

InstanceLock::~InstanceLock() { Q_ASSERT(m_folder < 0 && m_file < 0); }

InstanceLock::State InstanceLock::acquire(const QString &) { return State::Held; }

QString InstanceLock::filePath() const { return QString(); }

} // namespace quillbox::platform
