#pragma once

class QWidget;

namespace quillbox::platform {

// Centres window, frame included, on the screen that holds the pointer the
// first time it is shown; later showings leave it where the user put it.
// Call once, before the window is first shown.
void CentreWhenFirstShown(QWidget *window);

} // namespace quillbox::platform
