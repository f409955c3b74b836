#pragma once

#include <QString>

// The program's name and version: window captions, message box titles, the
// tray tip, the About box and the mail subject.
inline const QString AppTitle = QStringLiteral("Quillbox V2.1");
