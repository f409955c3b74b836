#pragma once

#include <QColor>

class QPainter;
class QPainterPath;

// One small palette for every picture, so the program icon, the menu icons,
// the backgrounds and the logo read as one set. Each fill has a darker
// outline of its own hue rather than black, which keeps the outlines subtle
// on light menus while the fills still carry the shape on dark ones.
namespace Ink {
inline const QColor Kraft{0xDB, 0x9B, 0x58};
inline const QColor KraftInside{0x9A, 0x62, 0x30};
inline const QColor KraftLine{0x73, 0x46, 0x1D};
inline const QColor LabelCream{0xFF, 0xF3, 0xDC};

inline const QColor Feather{0x3B, 0x78, 0xD4};
inline const QColor FeatherLight{0x66, 0xA0, 0xEE};
inline const QColor FeatherLine{0x1D, 0x4A, 0x8F};
inline const QColor Quill{0xF4, 0xF7, 0xFC};

inline const QColor Gold{0xF8, 0xCB, 0x4F};
inline const QColor GoldBack{0xE9, 0xA8, 0x2B};
inline const QColor GoldLine{0xA0, 0x6C, 0x0C};

inline const QColor Paper{0xFF, 0xFF, 0xFF};
inline const QColor PaperFold{0xD9, 0xE2, 0xEE};
inline const QColor Slate{0x4E, 0x5D, 0x72};
inline const QColor SlateDark{0x2B, 0x37, 0x48};
inline const QColor Bezel{0xD3, 0xDB, 0xE6};
inline const QColor Night{0x24, 0x43, 0x75};
inline const QColor Moon{0xFF, 0xD6, 0x5C};

inline const QColor Steel{0x93, 0xA4, 0xBA};
inline const QColor SteelLine{0x44, 0x54, 0x69};

inline const QColor Signal{0xE2, 0x50, 0x48};
inline const QColor SignalLine{0x9E, 0x2C, 0x26};
} // namespace Ink

// Fills shape and draws its outline just inside its edge, so a shape whose
// edges lie on pixel boundaries stays crisp. width is in painter units.
void FillOutlined(QPainter &painter, const QPainterPath &shape, const QColor &fill, const QColor &outline, qreal width);

// A rectangle as a path, optionally with rounded corners.
QPainterPath RectPath(qreal left, qreal top, qreal right, qreal bottom, qreal radius = 0);
