/*
 * Shared drawing helpers for the generated pictures: outlined fills and rectangle paths.
 */
#include "Ink.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

void FillOutlined(QPainter &painter, const QPainterPath &shape, const QColor &fill, const QColor &outline, qreal width)
{
    painter.fillPath(shape, outline);
    QPainterPathStroker stroker;
    stroker.setWidth(2 * width);
    stroker.setJoinStyle(Qt::MiterJoin);
    // The stroke, twice the width and centred on the edge, is cut from the shape. That leaves the
    // outline colour as a band one width wide just inside the edge.
    painter.fillPath(shape.subtracted(stroker.createStroke(shape)), fill);
}

QPainterPath RectPath(qreal left, qreal top, qreal right, qreal bottom, qreal radius)
{
    QPainterPath path;
    const QRectF rect(QPointF(left, top), QPointF(right, bottom));
    if (radius > 0)
        path.addRoundedRect(rect, radius, radius);
    else
        path.addRect(rect);
    return path;
}
