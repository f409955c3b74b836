#pragma once

#include <QString>

// Where the About box's links lead.
inline const QString MakerEmail = QStringLiteral("quillbox@example.org");
inline const QString HomepageUrl = QStringLiteral("https://quillbox.example.org/");

// Shows the About box modally, its caption and name reading AppTitle and the
// focus on OK; returns when it has been closed. The box is made on the
// first call and only shown and hidden afterwards.
void ShowAbout();

// Starts a new mail to MakerEmail with the subject AppTitle.
void SendMail();

// Opens HomepageUrl in the web browser.
void OpenHomepage();
