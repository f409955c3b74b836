#pragma once

#include <QPixmap>
#include <QProxyStyle>

namespace quillbox::menu {

// Draws the popup menu's items the way the menu's display options ask: an
// icon column, bold captions (the items' own fonts), a tiled background
// picture under the items, and either the ordinary highlight or a raised
// button around the active item. A menu taller than the screen is one
// column that scrolls, as the desktop's own menus do, rather than columns
// that run off the screen. Everything else is the desktop's style.
class PopupMenuStyle final : public QProxyStyle
{
public:
    enum Selection { OrdinaryHighlight = 0, ButtonHighlight = 1 };

    void setBackground(const QPixmap &picture) { m_background = picture; }
    void setSelection(Selection selection) { m_selection = selection; }
    void setScrollable(bool scrollable) { m_scrollable = scrollable; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

private:
    void drawPanel(const QStyleOption *option, QPainter *painter) const;
    void drawFrame(const QStyleOption *option, QPainter *painter) const;

    QPixmap m_background;
    Selection m_selection = OrdinaryHighlight;
    bool m_scrollable = true;
};

} // namespace quillbox::menu
