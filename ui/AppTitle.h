#pragma once

#include <QString>

namespace quillbox::ui {

// The program's name and version: window captions, message box titles, the
// tray tip, the About box and the mail subject.
inline const QString AppTitle = QStringLiteral("Quillbox V2.1");

} // namespace quillbox::ui
