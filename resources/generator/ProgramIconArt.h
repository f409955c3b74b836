#pragma once

#include <QImage>

// The program icon, a quill standing in a box, drawn at size x size pixels.
// Below 32 pixels the feather loses its notches so it stays a clean shape.
QImage ProgramIconImage(int size);
