#pragma once

#include <QLatin1String>
#include <QRect>
#include <QWidget>

namespace quillbox::ui {

// The windows are designed in twips, at 15 twips to the pixel.
inline constexpr int TwipsPerPixel = 15;

constexpr int TwipsToPixels(int twips) { return twips / TwipsPerPixel; }

inline QRect TwipsRect(int left, int top, int width, int height)
{
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

// Names a new control and puts it where the design has it, in twips from
// its parent's corner.
template <typename Control>
Control *PlaceControl(Control *control, const char *objectName, int left, int top, int width, int height)
{
    control->setObjectName(QLatin1String(objectName));
    control->setGeometry(TwipsRect(left, top, width, height));
    return control;
}

} // namespace quillbox::ui
