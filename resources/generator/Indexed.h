#pragma once

#include <QImage>

// The image with a palette of at most 256 colours (alpha included), as the
// small icon images and the 8-bit background are stored. Images that already
// use 256 colours or fewer keep them exactly; others are reduced by median cut.
QImage ToIndexed8(const QImage &image);
