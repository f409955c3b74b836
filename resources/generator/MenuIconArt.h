#pragma once

#include <QImage>

inline constexpr int MenuIconArtCount = 8;

// Menu icon index (0 list head, 1 folder, 2 file, 3 screen saver,
// 4 configuration, 5 about, 6 hide, 7 exit) drawn at size x size pixels,
// designed on a 16-pixel grid.
QImage MenuIconImage(int index, int size);
