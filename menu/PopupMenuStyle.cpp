/*
 * Paints and measures popup menu items for QMenu through QProxyStyle overrides, and passes every
 * other element to the base style. sizeFromContents and drawControl use the same horizontal layout
 * constants and the same captionLeft. Because of that, each item's painted caption, shortcut and
 * arrow land inside the width its size reserved. The setters only store values; PopupMenu repaints
 * or sends a style change after calling them. The stored background, selection mode and scroll
 * flag are read on each paint or hint query.
 */
#include "menu/PopupMenuStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionMenuItem>
#include <qdrawutil.h>

#include <algorithm>

namespace quillbox::menu {

namespace {

// The item layout, left to right: padding, icon column (only in a menu that
// shows icons), caption, shortcut text, submenu arrow column, padding.
constexpr int IconSize = 16;
constexpr int SidePadding = 6;
constexpr int IconColumn = 24;
constexpr int IconGap = 6;
constexpr int IndentWithoutIcons = 10;
constexpr int ShortcutGap = 24;
constexpr int ArrowColumn = 18;
constexpr int EndPadding = 6;
constexpr int VerticalPadding = 5;
// With 16-pixel icons this is 26, so an item is never shorter than an icon plus its padding.
constexpr int MinItemHeight = IconSize + 2 * VerticalPadding;
constexpr int SeparatorHeight = 9;
// Captions narrower than this still reserve 110 pixels, so a menu of short captions keeps a usable
// width.
constexpr int MinCaptionWidth = 110;
// Descriptions can be long; beyond this the caption is elided.
constexpr int MaxCaptionWidth = 480;

constexpr int ButtonFaceAlpha = 170;

constexpr int MenuFrameWidth = 1;
constexpr int MenuMargin = 3;

// A zero maxIconWidth means no icon column is laid out for the menu, so all its captions share one
// start.
bool showsIcons(const QStyleOptionMenuItem &item) { return item.maxIconWidth > 0; }

int captionLeft(const QStyleOptionMenuItem &item)
{
    // Caption start: 6 + 24 + 6 = 36 pixels in a menu with icons, and 6 + 10 = 16 without.
    return SidePadding + (showsIcons(item) ? IconColumn + IconGap : IndentWithoutIcons);
}

// "Caption\tShortcut" as QMenu hands it over.
QString captionOf(const QStyleOptionMenuItem &item) { return item.text.section(QLatin1Char('\t'), 0, 0); }

QString shortcutOf(const QStyleOptionMenuItem &item) { return item.text.section(QLatin1Char('\t'), 1); }

int captionWidth(const QStyleOptionMenuItem &item)
{
    const QFontMetrics metrics(item.font);
    // Measured with mnemonics shown, so a doubled && counts as one character, then clamped: 80
    // becomes 110, and 600 becomes 480, with the excess elided when drawn.
    const int width = metrics.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, captionOf(item)).width();
    return std::clamp(width, MinCaptionWidth, MaxCaptionWidth);
}

void drawArrow(QPainter *painter, const QRect &column, const QColor &color)
{
    const QPointF centre = QRectF(column).center();
    QPainterPath arrow;
    // A right-pointing triangle 4.5 wide and 8 tall around the column's centre, filled in the
    // caption's colour.
    arrow.moveTo(centre.x() - 2, centre.y() - 4);
    arrow.lineTo(centre.x() + 2.5, centre.y());
    arrow.lineTo(centre.x() - 2, centre.y() + 4);
    arrow.closeSubpath();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawPath(arrow);
    painter->restore();
}

void drawSeparator(QPainter *painter, const QStyleOptionMenuItem &item)
{
    const QRect &r = item.rect;
    // Two one-pixel lines, Mid over Light, at the middle of the 9-pixel separator row, inset by
    // the side padding.
    const int y = r.top() + r.height() / 2;
    const int left = r.left() + SidePadding;
    const int right = r.right() - SidePadding;
    painter->setPen(item.palette.color(QPalette::Mid));
    painter->drawLine(left, y, right, y);
    painter->setPen(item.palette.color(QPalette::Light));
    painter->drawLine(left, y + 1, right, y + 1);
}

} // namespace

void PopupMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    switch (element) {
    // Only the menu background and frame are replaced; every other primitive goes to the desktop
    // style.
    case PE_PanelMenu:
        drawPanel(option, painter);
        return;
    case PE_FrameMenu:
        drawFrame(option, painter);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void PopupMenuStyle::drawPanel(const QStyleOption *option, QPainter *painter) const
{
    painter->fillRect(option->rect, option->palette.base());
    // A null pixmap, as ClearBackground sets, leaves the plain base colour.
    if (!m_background.isNull())
        painter->drawTiledPixmap(option->rect, m_background);
}

void PopupMenuStyle::drawFrame(const QStyleOption *option, QPainter *painter) const
{
    painter->save();
    painter->setPen(option->palette.color(QPalette::Window).darker(150));
    painter->setBrush(Qt::NoBrush);
    // Shrunk by one so the one-pixel outline stays inside the rectangle, whose right and bottom
    // edges are inclusive.
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

void PopupMenuStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (element == CE_MenuEmptyArea)
        return; // the panel already lies under it
    if (element != CE_MenuItem || !item) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }

    painter->save();
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        drawSeparator(painter, *item);
        painter->restore();
        return;
    }

    const QRect &r = item->rect;
    const bool enabled = item->state & State_Enabled;
    const bool active = enabled && (item->state & State_Selected);
    // Under ButtonHighlight the item is active but not highlighted, so its text keeps the ordinary
    // Text colour on the translucent face.
    const bool highlighted = active && m_selection == OrdinaryHighlight;

    if (active && m_selection == ButtonHighlight) {
        // A button face that lets the background picture show through.
        QColor face = item->palette.color(QPalette::Button);
        face.setAlpha(ButtonFaceAlpha);
        const QBrush faceBrush(face);
        qDrawWinButton(painter, r.adjusted(1, 0, -1, 0), item->palette, item->state & State_Sunken, &faceBrush);
    } else if (highlighted) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(item->palette.highlight());
        painter->drawRoundedRect(QRectF(r.adjusted(1, 0, -1, 0)), 3, 3);
    }

    // Centred in the 24-pixel column; skipped for items without an icon and for menus that show
    // none.
    if (showsIcons(*item) && !item->icon.isNull()) {
        const QRect column(r.left() + SidePadding, r.top(), IconColumn, r.height());
        QRect icon(0, 0, IconSize, IconSize);
        icon.moveCenter(column.center());
        item->icon.paint(painter, icon, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
    }

    const QColor textColor = item->palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text);
    painter->setPen(textColor);
    painter->setFont(item->font);
    const QFontMetrics metrics(item->font);
    // The mnemonic flag follows the underline hint and is reused for elision, so the caption is
    // measured the way it is drawn.
    const int mnemonic = styleHint(SH_UnderlineShortcut, item, widget) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
    const int textFlags = Qt::AlignVCenter | Qt::TextSingleLine | mnemonic;

    // The arrow column sits at the right edge: for a rect from 0 to 199 it spans 176 to 193,
    // leaving the 6-pixel end padding. It is reserved on every item, so captions end at the same
    // place whether or not the item has a submenu.
    const QRect arrowColumn(r.right() - EndPadding - ArrowColumn + 1, r.top(), ArrowColumn, r.height());
    const QString shortcut = shortcutOf(*item);
    int textRight = arrowColumn.left();
    if (!shortcut.isEmpty()) {
        const int shortcutWidth = metrics.horizontalAdvance(shortcut);
        painter->drawText(QRect(textRight - shortcutWidth, r.top(), shortcutWidth, r.height()),
                          Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine, shortcut);
        // The caption then stops 24 pixels short of the shortcut text.
        textRight -= shortcutWidth + ShortcutGap;
    }
    const QRect captionRect(r.left() + captionLeft(*item), r.top(), textRight - r.left() - captionLeft(*item),
                            r.height());
    // Captions wider than the remaining room end in an ellipsis; with icons and no shortcut, a
    // 200-wide item leaves 176 - 36 = 140 pixels.
    const QString caption = metrics.elidedText(captionOf(*item), Qt::ElideRight, captionRect.width(), mnemonic);
    painter->drawText(captionRect, textFlags | Qt::AlignLeft, caption);

    if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
        drawArrow(painter, arrowColumn, textColor);
    painter->restore();
}

QSize PopupMenuStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                       const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (type != CT_MenuItem || !item)
        return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    // Separators ask for just the two side paddings and a 9-pixel row.
    if (item->menuItemType == QStyleOptionMenuItem::Separator)
        return {SidePadding * 2, SeparatorHeight};

    const QFontMetrics metrics(item->font);
    // QMenu adds the widest shortcut text to every item itself.
    const int shortcutGap = shortcutOf(*item).isEmpty() ? 0 : ShortcutGap;
    // For a menu with icons, a caption clamped to 110 and no shortcut: 36 + 110 + 0 + 18 + 6 =
    // 170.
    const int width = captionLeft(*item) + captionWidth(*item) + shortcutGap + ArrowColumn + EndPadding;
    // A 15-pixel font gives 25, raised to the 26-pixel minimum.
    const int height = std::max(metrics.height() + 2 * VerticalPadding, MinItemHeight);
    return {width, height};
}

int PopupMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    // A one-pixel panel matches the single outline drawFrame draws, with 3 pixels of margin inside
    // it.
    case PM_MenuPanelWidth:
        return MenuFrameWidth;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return MenuMargin;
    case PM_SmallIconSize:
        // Matches the 16-pixel square drawControl paints icons into.
        return IconSize;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int PopupMenuStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                              QStyleHintReturn *returnData) const
{
    // Scrolling also gives Home and End in QMenu: the first and last item.
    if (hint == SH_Menu_Scrollable)
        return m_scrollable ? 1 : 0;
    // m_scrollable is normally on; PopupMenu turns it off and on around a style change to reset a
    // hidden menu's scroll position.
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace quillbox::menu
