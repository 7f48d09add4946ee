/*
 * Stateless painting helpers. Each changes the given painter's transform, font, pen or brush
 * without saving it, so callers see that state afterwards.
 */
#include "controls/ControlPaint.h"

#include <QFontMetricsF>
#include <QPainter>

namespace controlPaint {

void scaleAbout(QPainter& painter, QPointF centre, qreal scale) {
    // A scale of exactly 1 leaves the transform untouched.
    if (scale == 1)
        return;
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
}

qreal textWidth(const TextStyle& style, const QString& text) {
    return QFontMetricsF(style.font()).horizontalAdvance(text);
}

qreal lineHeight(const TextStyle& style) {
    return qMax(style.lineHeight(), QFontMetricsF(style.font()).height());
}

QString elided(const TextStyle& style, const QString& text, qreal width) {
    const QFontMetricsF fm(style.font());
    if (fm.horizontalAdvance(text) <= width + 1)
        return text;
    // A negative width, which a caller can compute for a very narrow box, is clamped to zero
    // before eliding.
    return fm.elidedText(text, Qt::ElideRight, qMax(0.0, width));
}

void drawText(QPainter& painter, const QRectF& box, int flags, const QString& text,
              const TextStyle& style) {
    painter.setFont(style.font());
    painter.setPen(style.color);
    painter.drawText(box, flags, text);
}

void roundedBox(QPainter& painter, const QRectF& box, qreal radius, const QColor& fill,
                const QColor& border) {
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel stroke inside the box. The radius is capped at half
    // the shorter side: a 30×20 box becomes 29×19, so the radius is at most 9.5.
    const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = qMin(radius, qMin(inner.width(), inner.height()) / 2);
    painter.setPen(border.isValid() && border.alpha() > 0 ? QPen(border, 1) : QPen(Qt::NoPen));
    painter.setBrush(fill.isValid() && fill.alpha() > 0 ? QBrush(fill) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(inner, r, r);
}

} // namespace controlPaint
