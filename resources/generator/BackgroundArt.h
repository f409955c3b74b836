#pragma once

#include <QImage>

// Popup-menu background number 1, 2 or 3 in its stored form: 1 and 2 are
// 200x30 true colour, 3 is 128x128 with a palette. Each tiles seamlessly in
// both directions and stays light, since menu text is drawn over it.
QImage BackgroundImage(int number);
