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
    void paint(QPainter& painter, const QRectF& box, qreal radius) const;

    // The Gaussian deviation a blur radius stands for.
    static qreal sigmaFor(qreal blur);
};
