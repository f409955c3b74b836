#pragma once

#include <QImage>

// The About box's logo, 200x80 times scale: the program icon beside the
// name, written as with a quill on light paper.
QImage LogoImage(int scale = 1);
