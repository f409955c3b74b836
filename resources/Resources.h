#pragma once

#include <QIcon>
#include <QPixmap>

namespace quillbox::resources {

// The program's pictures, compiled into the executable. Each is read on
// first use, at the size it is shown at, and shared from then on.

// The program icon: window icon and tray icon, sharp at every size.
QIcon ProgramIcon();

// The eight 16x16 menu icons, index 0 to 7: 0 the two list heads, 1 a folder
// entry, 2 a file entry, 3 Screen Saver, 4 Configuration, 5 About, 6 Hide,
// 7 Exit. An index outside 0..7 gives a null icon.
QIcon MenuIcon(int index);
inline constexpr int MenuIconCount = 8;

// Background bitmap 1, 2 or 3 of the popup menu (200x30, 200x30, 128x128),
// light enough for black and bold text on it; each tiles without a seam.
// Any other number gives a null pixmap.
QPixmap BackgroundPicture(int number);

// The About box's logo, 200x80 device-independent pixels; drawn at twice
// the detail for a screen with a device pixel ratio above 1.
QPixmap Logo(qreal devicePixelRatio = 1);

} // namespace quillbox::resources
