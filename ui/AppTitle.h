#pragma once

#include <QString>

namespace quillbox::ui {

// The program's name and version: window captions, message box titles, the
// tray tip, the About box and the mail subject. The version comes from
// CMakeLists.txt.
inline const QString AppTitle = QStringLiteral("Quillbox V" QUILLBOX_VERSION);

} // namespace quillbox::ui
