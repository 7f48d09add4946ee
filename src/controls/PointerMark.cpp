/*
 * Fills a triangle with the panel colour, apex at the top centre and base along the bottom edge,
 * in a fixed-size widget that lets mouse events through.
 */
#include "controls/PointerMark.h"

#include "theme/AppTheme.h"

#include <QPainter>
#include <QPainterPath>

PointerMark::PointerMark(QSize size, QWidget* parent)
    : QWidget(parent) {
    setFixedSize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PointerMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(width() / 2.0, 0);
    path.lineTo(width(), height());
    path.lineTo(0, height());
    path.closeSubpath();
    p.fillPath(path, AppTheme::dark().palette.panel);
}
