#pragma once

#include <QColor>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>

class QPainter;

// A soft shadow under a rounded box: the box grown by `spread`, moved by `offset`, blurred.
struct BoxShadow {
    QColor color;
    QPointF offset;
    qreal blur = 0;
    qreal spread = 0;

    // How far the shadow reaches beyond the box on each side (never negative).
    QMarginsF extent() const;
    // The same shadow, drawn smaller where needed (blur and offset scaled down together) so
    // that it has faded out within `room` around the box: a shadow cut off by the edge of what
    // it is painted on shows as a hard-edged rectangle.
    BoxShadow fittedWithin(const QMarginsF& room) const;
    void paint(QPainter& painter, const QRectF& box, qreal radius) const;

    // The Gaussian deviation a blur radius stands for.
    static qreal sigmaFor(qreal blur);
};
