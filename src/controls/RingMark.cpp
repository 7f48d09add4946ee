/*
 * Draws a fixed-size, mouse-transparent ring: a faint full circle with a gradient three-quarter
 * arc over it, rotated by the progress. The static paint lets other code draw the same ring with
 * its own painter; paintEvent only passes the widget rect and stored progress.
 */
#include "controls/RingMark.h"

#include "theme/AppTheme.h"

#include <QConicalGradient>
#include <QPainter>

namespace {
constexpr qreal kStroke = 3;
}

RingMark::RingMark(int size, QWidget* parent)
    : QWidget(parent) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RingMark::setProgress(qreal t) {
    if (t == m_progress)
        return;
    m_progress = t;
    update();
}

void RingMark::paint(QPainter& painter, const QRectF& square, qreal t) {
    const Palette& pal = AppTheme::dark().palette;
    const qreal size = qMin(square.width(), square.height());
    // Inset by the stroke so the pen stays inside the square: a 20 px square gives radius 7. A
    // square too small for that draws nothing.
    const qreal radius = size / 2 - kStroke;
    if (radius <= 0)
        return;
    const QPointF c = square.center();
    const QRectF circle(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Palette::withOpacity(pal.light, 0.06), kStroke));
    painter.drawEllipse(circle);

    // Turn clockwise by t; the gradient turns with the arc.
    painter.translate(c);
    // Only the fractional part counts, so t = 2.25 turns 90° and a steadily rising t keeps
    // spinning.
    painter.rotate(360.0 * (t - std::floor(t)));
    painter.translate(-c);
    // Qt's conical gradient runs counter-clockwise, the arc clockwise from 3 o'clock.
    QConicalGradient sweep(c, 0);
    sweep.setStops({{0.0, pal.accent}, {0.5, pal.deepAccent}, {1.0, pal.accent}});
    painter.setPen(QPen(QBrush(sweep), kStroke, Qt::SolidLine, Qt::RoundCap));
    // Spans are in sixteenths of a degree; the negative span sweeps 270° clockwise.
    painter.drawArc(circle, 0, -270 * 16);
    painter.restore();
}

void RingMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, rect(), m_progress);
}
