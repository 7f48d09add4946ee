/*
 * Paints the mark in a square: two bracket strokes in the accent gradient, with a light vertical
 * bar and a glow between them. Every position is a fraction of the square's shorter side, so the
 * static paint can draw the mark at any size. The widget paints it into its own fixed square.
 */
#include "controls/LogoMark.h"

#include "theme/AppTheme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

LogoMark::LogoMark(int size, QWidget* parent)
    : QWidget(parent) {
    setFixedSize(size, size);
    setAccessibleName(QStringLiteral("Vellaro"));
}

void LogoMark::paint(QPainter& painter, const QRectF& square) {
    const AppTheme& theme = AppTheme::dark();
    // Using the shorter side and centring keeps the mark square in any rectangle. A 40×30 box
    // draws a 30 px mark with 5 px spare on each side.
    const qreal s = qMin(square.width(), square.height());
    const QPointF origin = square.center() - QPointF(s / 2, s / 2);
    auto at = [&](qreal fx, qreal fy) { return origin + QPointF(fx * s, fy * s); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // Brackets: vertical strokes at 20 % and 80 % of the width, 62 % of the height tall,
    // with short arms turning inwards through rounded corners.
    const qreal top = 0.19, bottom = 0.81, arm = 0.13, bend = 0.07;
    QPainterPath left;
    left.moveTo(at(0.20 + arm, top));
    left.lineTo(at(0.20 + bend, top));
    left.quadTo(at(0.20, top), at(0.20, top + bend));
    left.lineTo(at(0.20, bottom - bend));
    left.quadTo(at(0.20, bottom), at(0.20 + bend, bottom));
    left.lineTo(at(0.20 + arm, bottom));
    QPainterPath right;
    right.moveTo(at(0.80 - arm, top));
    right.lineTo(at(0.80 - bend, top));
    right.quadTo(at(0.80, top), at(0.80, top + bend));
    right.lineTo(at(0.80, bottom - bend));
    right.quadTo(at(0.80, bottom), at(0.80 - bend, bottom));
    right.lineTo(at(0.80 - arm, bottom));

    QLinearGradient gradient(at(0.1, 0), at(0.9, 0));
    gradient.setStops(theme.accentGradient());
    // The stroke is 11 % of the side, with round caps and joins on the arm ends and bends.
    QPen pen(QBrush(gradient), 0.11 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(left);
    painter.drawPath(right);

    // The cursor: a short white bar with a soft glow.
    const qreal barWidth = qMax(1.5, 0.075 * s);
    // The bar starts a third of the way down and is 34 % of the side tall, centred on the vertical
    // middle line.
    const QRectF bar(at(0.5, 0.33) - QPointF(barWidth / 2, 0), QSizeF(barWidth, 0.34 * s));
    // The glow is painted first, so the solid bar lies over its middle.
    BoxShadow{Palette::withOpacity(theme.palette.light, 0.55), {0, 0}, qMax(2.0, 0.16 * s), 0}
        .paint(painter, bar, barWidth / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.palette.light);
    painter.drawRoundedRect(bar, barWidth / 2, barWidth / 2);
    painter.restore();
}

void LogoMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, rect());
}
