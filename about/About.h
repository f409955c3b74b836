#pragma once

#include <QString>

namespace quillbox::about {

// Where the About box's links lead.
inline const QString MakerEmail = QStringLiteral("quillbox@example.org");
inline const QString HomepageUrl = QStringLiteral("https://quillbox.example.org/");

// Starts a new mail to MakerEmail with the subject AppTitle.
void SendMail();

// Opens HomepageUrl in the web browser.
void OpenHomepage();

} // namespace quillbox::about
