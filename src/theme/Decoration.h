#pragma once

#include "theme/BoxShadow.h"

#include <QColor>
#include <QGradientStops>
#include <QList>
#include <QPointF>
#include <QRectF>

class QPainter;

// A panel's look: rounded box, gradient fill, hairline border and soft shadows.
struct Decoration {
    qreal radius = 0;
    // Gradient ends in unit coordinates of the box (0,0 top left, 1,1 bottom right).
    QPointF gradientFrom{0, 0};
    QPointF gradientTo{0, 1};
    QGradientStops stops;
    QColor border; // invalid: no border
    qreal borderWidth = 1;
    QList<BoxShadow> shadows;

    // Paints shadows, fill and border for the box (the shadows fall outside it).
    void paint(QPainter& painter, const QRectF& box) const;
    // How far the shadows reach beyond the box, to reserve room around it.
    QMarginsF shadowExtent() const;
    // The same decoration with its shadows fitted to fade out inside `area` around `box`
    // (the widget it is painted on, a window of fixed size).
    Decoration withShadowsWithin(const QRectF& box, const QRectF& area) const;
    Decoration withRadius(qreal r) const;
};
