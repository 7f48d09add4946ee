/*
 * Paints a panel look and derives variants of it: shadows, then the gradient fill, then the
 * border, all inside save and restore. shadowExtent tells callers how much room to leave, and
 * withShadowsWithin shrinks the shadows to the room there is.
 */
#include "theme/Decoration.h"

#include <QLinearGradient>
#include <QPainter>

void Decoration::paint(QPainter& painter, const QRectF& box) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const BoxShadow& shadow : shadows)
        shadow.paint(painter, box, radius);

    // The unit ends map onto the box: from (0,0) to (1,1) on a 100×50 box at (10,10) runs from
    // (10,10) to (110,60).
    QLinearGradient gradient(
        box.left() + gradientFrom.x() * box.width(), box.top() + gradientFrom.y() * box.height(),
        box.left() + gradientTo.x() * box.width(), box.top() + gradientTo.y() * box.height());
    gradient.setStops(stops);
    painter.setPen(Qt::NoPen);
    painter.setBrush(stops.isEmpty() ? QBrush(Qt::NoBrush) : QBrush(gradient));
    painter.drawRoundedRect(box, radius, radius);

    if (border.isValid() && border.alpha() > 0 && borderWidth > 0) {
        // Inset by half the pen so the line stays inside the box, crisp on pixel edges.
        const qreal half = borderWidth / 2;
        painter.setPen(QPen(border, borderWidth));
        painter.setBrush(Qt::NoBrush);
        // The radius shrinks by the same half so the curve follows the outer edge: a radius of 16
        // with a 1 px pen gives 15.5.
        painter.drawRoundedRect(box.adjusted(half, half, -half, -half), qMax(0.0, radius - half),
                                qMax(0.0, radius - half));
    }
    painter.restore();
}

Decoration Decoration::withShadowsWithin(const QRectF& box, const QRectF& area) const {
    const QMarginsF room(box.left() - area.left(), box.top() - area.top(),
                         area.right() - box.right(), area.bottom() - box.bottom());
    Decoration fitted = *this;
    for (BoxShadow& shadow : fitted.shadows)
        shadow = shadow.fittedWithin(room);
    return fitted;
}

QMarginsF Decoration::shadowExtent() const {
    QMarginsF out;
    for (const BoxShadow& shadow : shadows) {
        const QMarginsF e = shadow.extent();
        // Takes the maximum on each side rather than a sum, since the shadows overlap; with no
        // shadows every margin is zero.
        out = QMarginsF(qMax(out.left(), e.left()), qMax(out.top(), e.top()),
                        qMax(out.right(), e.right()), qMax(out.bottom(), e.bottom()));
    }
    return out;
}

Decoration Decoration::withRadius(qreal r) const {
    Decoration d = *this;
    d.radius = r;
    return d;
}
