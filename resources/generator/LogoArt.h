#pragma once

#include <QImage>

// The About box's logo, 200x80: the program icon beside the name, written
// as with a quill on light paper.
QImage LogoImage();
