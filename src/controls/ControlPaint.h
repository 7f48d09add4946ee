#pragma once

#include "theme/TextStyle.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// Small painting steps the controls share.
namespace controlPaint {

// Scales everything painted afterwards about the point.
void scaleAbout(QPainter& painter, QPointF centre, qreal scale);
// Advance width of the text in the style.
qreal textWidth(const TextStyle& style, const QString& text);
// Height of one line of the style (its line height, at least the font's own).
qreal lineHeight(const TextStyle& style);
// The text as it fits in the width: whole when it fits (with a pixel of rounding slack),
// else cut with an ellipsis.
QString elided(const TextStyle& style, const QString& text, qreal width);
void drawText(QPainter& painter, const QRectF& box, int flags, const QString& text,
              const TextStyle& style);
// A rounded box with a fill (may be transparent) and a 1-pixel border inside its edge.
void roundedBox(QPainter& painter, const QRectF& box, qreal radius, const QColor& fill,
                const QColor& border);

} // namespace controlPaint
